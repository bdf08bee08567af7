#pragma once

#include "core/serialization/gc_ptr.h"

namespace corvane {

class serializer;
class deserializer;

// Base of every object that travels in an object-graph stream. A class that registers
// (serializable_class) writes its fields in serialize and reads them, in the same order,
// in a constructor that takes the deserializer and passes it on to this base.
class serializable : public managed_object {
public:
    serializable() = default;
    // Registers the object under the number the deserializer reserved for it before any
    // field is read, so references back to it (cycles) resolve.
    explicit serializable(deserializer& in);

    virtual void serialize(serializer& out) const;
    // Runs once for every object of a stream after the whole stream has been read.
    virtual void finish_deserialization(deserializer& in);
};

} // namespace corvane
