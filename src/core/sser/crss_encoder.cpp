/*
 * Builds the crss bytes in one string that starts with the signature. Each write appends one
 * element's tag and payload, and integers use the fewest big-endian bytes. A string seen before is
 * written as a reference to the index of its first occurrence. Containers are bracketed by a begin
 * tag and the end tag, with the depth checked by the encoder base.
 */
#include "core/sser/crss_encoder.h"

#include "core/sser/crss_format.h"
#include "util/exception.h"

namespace corvane::sser {

namespace {

// The fewest bytes that hold v: 0 for 0.
int byte_count(unsigned long v) {
    int n = 0;
    for (; v != 0; v >>= 8)
        ++n;
    return n;
}

} // namespace

crss_encoder::crss_encoder() : out(crss::signature) {}

void crss_encoder::put_big_endian(unsigned long v, int n) {
    for (int shift = 8 * (n - 1); shift >= 0; shift -= 8)
        put(static_cast<unsigned char>(v >> shift));
}

void crss_encoder::write_string(const qstring& text) {
    // The index is the table size before insertion, so the first distinct string gets 0 and the
    // next 1; a repeat finds its entry and is not added.
    const auto [entry, added] = string_table.try_emplace(text, string_table.size());
    if (!added) {
        put(crss::tag_string_ref);
        write_int(static_cast<long>(entry->second));
        return;
    }
    write_packed(crss::tag_string, text.size());
    out += text.str();
}

void crss_encoder::write_bool(bool b) {
    put(b ? crss::tag_true : crss::tag_false);
}

void crss_encoder::write_null() {
    put(crss::tag_null);
}

void crss_encoder::write_float(double) {
    BOOST_THROW_EXCEPTION(data_error("crss streams have no floating-point element"));
}

void crss_encoder::write_int(long v) {
    if (v >= 0) {
        write_uint(static_cast<unsigned long>(v), false);
        return;
    }
    // A negative value stores its bit complement: -1 gives 0 and the lone byte 0x90, while -300
    // gives 299 and the bytes 0x92 0x01 0x2B.
    const unsigned long complement = ~static_cast<unsigned long>(v);
    const int n = byte_count(complement);
    put(static_cast<unsigned char>(crss::tag_negative + n));
    put_big_endian(complement, n);
}

void crss_encoder::write_uint(unsigned long v, bool negative) {
    // Values 0 to 127 are their own single byte; 200 becomes 0x81 0xC8.
    if (v <= 127 && !negative) {
        put(static_cast<unsigned char>(v));
        return;
    }
    const int n = byte_count(v);
    put(static_cast<unsigned char>(crss::tag_uint + (negative ? 16 : 0) + n));
    put_big_endian(v, n);
}

void crss_encoder::write_packed(unsigned char tag, unsigned long n) {
    if (n <= crss::max_inline_length) {
        // A length of 5 under the string tag is 0xA5; a length of 20 is 0xAF followed by the byte
        // 0x14.
        put(static_cast<unsigned char>(tag | n));
        return;
    }
    put(static_cast<unsigned char>(tag | crss::long_form));
    write_uint(n);
}

void crss_encoder::begin_object(int) {
    enter_level();
    put(crss::tag_object);
}

void crss_encoder::end_object() {
    leave_level();
    put(crss::tag_end);
}

void crss_encoder::begin_array(int) {
    enter_level();
    put(crss::tag_array);
}

void crss_encoder::end_array() {
    leave_level();
    put(crss::tag_end);
}

} // namespace corvane::sser
