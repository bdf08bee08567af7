/*
 * Builds the save stream byte by byte in the caller's string. Integers use little-endian seven-bit
 * groups, with the high bit meaning more follows; strings are their length and then the raw bytes.
 * Objects are reference numbers counted from 1, with 0 for null: a number seen before refers back,
 * and a new one is followed at once by the object's save output, so an object that reaches itself
 * finds its number already recorded. A value is an object reference, plus a signed integer only
 * when that reference is 0.
 */
#include "game/script/serializer.h"

#include "game/script/object.h"
#include "game/script/save_stream_format.h"
#include "game/script/value.h"
#include "util/log.h"

#include <stdexcept>

namespace corvane::tessera {

serializer::serializer(std::string& out, const std::string& id) : out_(out) {
    out_.assign(save_stream_format::tag);
    // Four version bytes, most significant first.
    for (int shift = 24; shift >= 0; shift -= 8)
        write_byte(static_cast<unsigned char>(save_stream_format::version >> shift));
    write_string(id);
}

serializer::~serializer() = default;

void serializer::write_bytes(const unsigned char* p, int n) {
    out_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// Signed LEB128 in its shortest form: bit 6 of the last byte is the sign.
void serializer::write_signed(std::int64_t v) {
    if (v >= 0) {
        write_unsigned(static_cast<std::uint64_t>(v));
        return;
    }
    // Example -65: the loop writes 0xBF and shifts to -1, then 0x7F ends it; anything from -64 to
    // -1 fits in one byte.
    for (; v < -64; v >>= 7)
        write_byte(static_cast<unsigned char>((v & 0x7F) | 0x80));
    write_byte(static_cast<unsigned char>((v & 0x3F) | 0x40));
}

// The signed form of a value that is never negative: 64 to 127 take two bytes.
void serializer::write_unsigned(std::uint64_t v) {
    // Example 200: 0xC8, then 0x01.
    for (; v > 63; v >>= 7)
        write_byte(static_cast<unsigned char>((v & 0x7F) | 0x80));
    write_byte(static_cast<unsigned char>(v));
}

void serializer::write_string(const std::string& text) {
    write_unsigned(text.size());
    out_ += text;
}

void serializer::write_object_ptr(const ptr<object>& p) {
    if (!p) {
        // Same byte as write_unsigned(0).
        write_byte(0);
        return;
    }
    const auto found = numbers_.find(p.get());
    if (found != numbers_.end()) {
        write_unsigned(found->second);
        return;
    }
    write_new_object(p);
}

void serializer::write_new_object(const ptr<object>& p) {
    // save may recurse through write_object_ptr, so this bounds the nesting, not the total.
    if (open_objects_ >= max_open_objects)
        throw std::runtime_error("object nesting too deep");
    written_.push_back(p);
    // Recorded before saving, so nested references back to p, cycles included, write its number
    // instead of recursing.
    numbers_.emplace(p.get(), written_.size());
    write_unsigned(written_.size());
    ++open_objects_;
    try {
        p->save(*this);
    } catch (...) {
        --open_objects_;
        log_error("Error occurred while serializing object %s", p->to_string());
        throw;
    }
    --open_objects_;
}

void serializer::write_value(const value& v) {
    try {
        write_object_ptr(v.to_object_ptr());
        if (v.is_int())
            write_signed(v.number());
    } catch (...) {
        log_error("Error occurered while serializing value %s", v.to_string());
        throw;
    }
}

serializer& operator<<(serializer& s, bool v) {
    s.write_byte(v ? 1 : 0);
    return s;
}

// chars are written as their raw byte, not as integers.
serializer& operator<<(serializer& s, char v) {
    s.write_byte(static_cast<unsigned char>(v));
    return s;
}

serializer& operator<<(serializer& s, unsigned char v) {
    s.write_byte(v);
    return s;
}

serializer& operator<<(serializer& s, short v) {
    s.write_signed(v);
    return s;
}

serializer& operator<<(serializer& s, unsigned short v) {
    s.write_unsigned(v);
    return s;
}

serializer& operator<<(serializer& s, int v) {
    s.write_signed(v);
    return s;
}

serializer& operator<<(serializer& s, unsigned int v) {
    s.write_unsigned(v);
    return s;
}

serializer& operator<<(serializer& s, long v) {
    s.write_signed(v);
    return s;
}

serializer& operator<<(serializer& s, unsigned long v) {
    s.write_unsigned(v);
    return s;
}

serializer& operator<<(serializer& s, long long v) {
    s.write_signed(v);
    return s;
}

serializer& operator<<(serializer& s, unsigned long long v) {
    s.write_unsigned(v);
    return s;
}

serializer& operator<<(serializer& s, const std::string& v) {
    s.write_string(v);
    return s;
}

serializer& operator<<(serializer& s, const char* v) {
    s.write_string(v);
    return s;
}

serializer& operator<<(serializer& s, const value& v) {
    s.write_value(v);
    return s;
}

} // namespace corvane::tessera
