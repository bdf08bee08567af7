/*
 * Gives serializable its stream constructor, which registers the new object with the deserializer
 * before any field is read, and empty default hooks for writing and finishing.
 */
#include "core/serialization/serializable.h"

#include "core/serialization/deserializer.h"

namespace corvane {

serializable::serializable(deserializer& in) {
    in.register_object(gc_ptr<serializable>(this));
}

void serializable::serialize(serializer&) const {}

void serializable::finish_deserialization(deserializer&) {}

} // namespace corvane
