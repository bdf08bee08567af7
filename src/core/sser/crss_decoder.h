#pragma once

#include "core/sser/decoder.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <string>

namespace corvane::sser {

// Reads the binary crss form. Errors carry the byte position and, as their line, the
// number of elements consumed so far.
class crss_decoder : public decoder {
public:
    // Checks the signature at once.
    explicit crss_decoder(const std::string& data);

    element_type get_element_type() const override;
    long read_int() override;
    unsigned long read_uint() override;
    std::string read_string() override { return read_qstring().str(); }
    qstring read_qstring() override;
    bool read_bool() override;
    void begin_object() override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void skip_element() override;
    [[noreturn]] void fail(const std::string& message) const override;

    std::uint8_t read_byte();
    // The length nibble of a tag, or the unsigned integer element after an F nibble.
    unsigned long read_length(std::uint8_t tag);

protected:
    // The unsigned value after an integer tag.
    unsigned long read_uint(std::uint8_t tag);
    // The position after n more bytes; fails at the end position when fewer are left.
    std::uint64_t checked_advance(unsigned long n);
    void expect(std::uint8_t tag, const char* message);

    std::uint64_t position = 0;
    std::uint64_t element_count = 0;
    std::string data;
    boost::container::vector<qstring> string_table;
};

} // namespace corvane::sser
