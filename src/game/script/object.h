#pragma once

#include "game/script/ptr.h"
#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <string>

namespace corvane::tessera {

class serializer;
class deserializer;
class value;

using value_vector = boost::container::vector<value>;

// Base of everything a script or a save stream holds by reference. The count starts at 0;
// the first ptr makes it 1 and the last one released deletes the object.
class object {
public:
    object() = default;
    // Loading from a save stream: registers the new object with the stream before any
    // field is read, so fields that refer back to it resolve.
    explicit object(deserializer& d);
    object(const object&) = delete;
    object& operator=(const object&) = delete;
    virtual ~object() = default;

    // Writes the class id; every override calls this first, then writes its own fields.
    virtual void save(serializer& s) const;
    virtual value call_method(qstring name, const value_vector& args);
    virtual void set_attribute(qstring name, value v);
    virtual value get_item(value index) const;
    virtual std::string to_string() const;
    virtual value add(value other) const;
    virtual bool equals(value other) const;

    void incr_ref_count() noexcept { ++ref_count_; }
    std::int32_t decr_ref_count() noexcept { return --ref_count_; }
    std::int32_t ref_count() const noexcept { return ref_count_; }

private:
    // A failed load leaves a tombstone whose count can never reach 0.
    friend class deserializer;

    std::int32_t ref_count_ = 0;
};

} // namespace corvane::tessera
