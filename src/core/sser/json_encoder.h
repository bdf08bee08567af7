#pragma once

#include "core/sser/encoder.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::sser {

// Writes indented JSON: one item per line, two spaces per nesting level, a key's value
// on the key's line after ": ".
class json_encoder : public encoder {
public:
    void write_separator();
    void write_indentation();

    // Throws the UTF-8 iterator's error for text that is not valid UTF-8.
    void write_string(const qstring& text) override;
    void write_bool(bool b) override;
    void write_null() override;
    // The fewest significant digits, from 6 up to 17, that read back the same double.
    void write_float(double x) override;
    void write_int(long v) override;
    void write_uint(unsigned long v) override;
    void begin_object(int) override { begin(true); }
    void end_object() override { end(true); }
    void begin_array(int) override { begin(false); }
    void end_array() override { end(false); }
    void begin(bool is_object);
    void end(bool is_object);
    std::string get_result() const override { return text; }

private:
    void write_line_break();
    void write_code_point(std::uint32_t code_point);

    // The open containers, innermost last: 1 for an object, 0 for an array.
    boost::container::vector<unsigned char> kinds;
    bool in_object = false;
    // Nothing written yet in the innermost container (at the top level: at all).
    bool first = true;
    // Inside an object: a key comes next, not the value of the key just written.
    bool key_next = false;
    std::string text;
};

} // namespace corvane::sser
