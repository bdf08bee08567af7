#include "game/script/string_object.h"

#include "game/script/scripting_error.h"

namespace corvane::tessera {

void string_object::save(serializer& s) const {
    object::save(s);
}

value string_object::add(value other) const {
    const auto* right = dynamic_cast<const string_object*>(other.to_object_ptr().get());
    if (!right)
        throw scripting_error("Addition between string and other not defined");
    return value(ptr<object>(new string_object(text_ + right->text_)));
}

bool string_object::equals(value other) const {
    return text_ == other.to_string();
}

} // namespace corvane::tessera
