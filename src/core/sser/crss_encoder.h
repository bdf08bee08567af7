#pragma once

#include "core/sser/encoder.h"

#include <boost/unordered_map.hpp>

#include <string>

namespace corvane::sser {

// Writes the binary crss form: the signature, then the shortest tag of every element;
// a repeated string becomes a reference to its first occurrence.
class crss_encoder : public encoder {
public:
    crss_encoder();

    void write_string(const qstring& text) override;
    void write_string(const std::string& text) { write_string(qstring(text)); }
    void write_bool(bool b) override;
    void write_null() override;
    // crss has no floating-point element: throws data_error and writes nothing.
    void write_float(double x) override;
    void write_int(long v) override;
    void write_uint(unsigned long v) override { write_uint(v, false); }
    void write_uint(unsigned long v, bool negative);
    // The tag OR n for n up to 14, else the tag OR F followed by n as an unsigned integer.
    void write_packed(unsigned char tag, unsigned long n);
    void begin_object(int count) override;
    void end_object() override;
    void begin_array(int count) override;
    void end_array() override;
    std::string get_result() const override { return out; }

protected:
    void put(unsigned char byte) { out.push_back(static_cast<char>(byte)); }
    // The n low bytes of v, most significant first.
    void put_big_endian(unsigned long v, int n);

    std::string out;
    boost::unordered_map<qstring, unsigned long> string_table;
};

} // namespace corvane::sser
