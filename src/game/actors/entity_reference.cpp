/*
 * Reads one object reference from a save stream and accepts it only if it is an entity.
 */
#include "game/actors/entity_reference.h"

#include "game/script/deserializer.h"
#include "game/world/entity.h"

namespace corvane::tessera {

ptr<entity> read_entity_reference(deserializer& d) {
    const ptr<object> read = d.read_object_ptr();
    if (!read)
        return nullptr;
    auto* const e = dynamic_cast<entity*>(read.get());
    // Any other object type stops the load with the deserializer's error.
    if (!e)
        throw deserializer::error("object is not an entity");
    return ptr<entity>(e);
}

} // namespace corvane::tessera
