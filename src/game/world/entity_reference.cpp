/*
 * Sends entity pointers through the script serializer as generic object pointers, and on reading
 * casts the object back to an entity.
 */
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/entity.h"

namespace corvane::tessera {

serializer& operator<<(serializer& s, const ptr<entity>& e) {
    s.write_object_ptr(e);
    return s;
}

deserializer& operator>>(deserializer& d, ptr<entity>& e) {
    const ptr<object> read = d.read_object_ptr();
    ptr<entity> loaded = ptr_cast<entity>(read);
    // A null pointer reads back as null without error.
    if (read && !loaded)
        throw deserializer::error("deserialized object has incorrect type");
    e = std::move(loaded);
    return d;
}

} // namespace corvane::tessera
