#pragma once

#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>
#include <string>

namespace corvane::serialization_detail {

// One form of object-graph document (text or crss): the serializer hands it every
// element. Its constructor writes the document header into its own buffer.
class encoder : public boost::intrusive_ref_counter<encoder, boost::thread_safe_counter> {
public:
    virtual ~encoder() = default;

    virtual void write_field_name(const qstring& name) = 0;
    virtual void write_string(const qstring& value) = 0;
    virtual void write_bool(bool value) = 0;
    virtual void write_double(double value) = 0;
    virtual void write_int(std::int64_t value) = 0;
    virtual void write_uint(std::uint64_t value) = 0;
    virtual void write_null() = 0;
    virtual void write_static_object(const qstring& name) = 0;
    virtual void write_object_reference(int number) = 0;
    virtual void begin_inline_object(int number, const qstring& class_id) = 0;
    virtual void end_inline_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    // Closes the document.
    virtual void finish() { end_array(); }
    virtual std::string get_result() const = 0;

    void write_byte(unsigned char value) { write_int(value); }
    void write_bytes(const unsigned char* bytes, int count) {
        for (int i = 0; i < count; ++i)
            write_byte(bytes[i]);
    }

protected:
    // The header: the caller's document opens as an array of the id and the version.
    void write_header(const qstring& serialization_id);
};

// The format version every document carries after its serialization id.
inline constexpr std::uint64_t format_version = 138;

inline void encoder::write_header(const qstring& serialization_id) {
    begin_array();
    write_string(serialization_id);
    write_uint(format_version);
}

} // namespace corvane::serialization_detail
