/*
 * Saves a string as the base object fields then its text, and the loading constructor reads them
 * in that order under the registered class id.
 */
#include "game/script/string_object.h"

#include "game/script/scripting_error.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

namespace corvane::tessera {

const serializable_class<string_object> string_object_class("string_object");

string_object::string_object(deserializer& d) : object(d) { d >> text_; }

void string_object::save(serializer& s) const {
    object::save(s);
    s << text_;
}

value string_object::add(value other) const {
    // Only a string_object on the right is accepted; the sum is a new object.
    const auto* right = dynamic_cast<const string_object*>(other.to_object_ptr().get());
    if (!right)
        throw scripting_error("Addition between string and other not defined");
    return value(ptr<object>(new string_object(text_ + right->text_)));
}

bool string_object::equals(value other) const {
    return text_ == other.to_string();
}

} // namespace corvane::tessera
