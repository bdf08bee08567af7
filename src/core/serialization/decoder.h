#pragma once

#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>

namespace corvane::serialization_detail {

// One form of object-graph document (text or crss) read back: the deserializer and the
// objects' reading constructors take every element from it in writing order. Its
// constructor reads and checks the document header.
class decoder : public boost::intrusive_ref_counter<decoder, boost::thread_safe_counter> {
public:
    virtual ~decoder() = default;

    virtual void expect_field_name(const qstring& name) = 0;
    virtual qstring read_field_name() = 0;
    // The next field name without consuming it.
    virtual qstring peek_field_name() = 0;
    virtual qstring read_string() = 0;
    virtual bool read_bool() = 0;
    virtual std::int64_t read_int() = 0;
    virtual std::uint64_t read_uint() = 0;
    virtual double read_double() = 0;
    // Closes the document.
    virtual void finish() { end_array(); }
    [[noreturn]] virtual void fail(const std::string& message) const = 0;
    virtual void read_null() = 0;
    virtual qstring read_static_object() = 0;
    // The number of the object referred to, as written (not yet checked against anything).
    virtual std::int64_t read_object_reference() = 0;
    // The class id of the inline object that begins here, numbered expected_number.
    virtual qstring begin_inline_object(int expected_number) = 0;
    virtual void end_inline_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    int get_version() const { return version; }

    virtual bool is_null() const = 0;
    virtual bool is_static_object() const = 0;
    virtual bool is_object_reference() const = 0;
    virtual bool is_inline_object() const = 0;
    virtual bool is_array() const = 0;
    virtual bool is_field_name() const = 0;
    virtual bool is_string() const = 0;
    virtual bool is_int() const = 0;
    virtual bool is_bool() const = 0;
    virtual bool is_double() const = 0;
    virtual bool is_end() const = 0;

protected:
    // The header: an array opened by the serialization id and the version.
    void read_header(const qstring& serialization_id) {
        begin_array();
        if (read_string() != serialization_id)
            fail("serialization id mismatch");
        version = static_cast<int>(read_int());
    }

private:
    int version = 0;
};

} // namespace corvane::serialization_detail
