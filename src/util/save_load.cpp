/*
 * Writes and reads fixed-width binary values, least significant byte first, over standard streams;
 * strings go as a four-byte length followed by their bytes. Each save overload narrows or
 * reinterprets its value as an unsigned integer and passes it to put_le. Each load reads the bytes
 * back through get_le or get_byte and casts them to the target type. Problems set the stream's
 * fail state instead of throwing, so a caller can write or read a run of values and check the
 * stream once. Loads must follow the same order and types as the saves.
 */
#include "util/save_load.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

namespace corvane {

namespace {

// Emits the given number of low-order bytes, lowest first: value 0x12345678 with 4 gives 78 56 34
// 12.
template <typename Unsigned> void put_le(std::ostream& out, Unsigned value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.put(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// The zeroed buffer holds four bytes, so bytes may be at most 4; callers pass 2 or 4. On a short
// read the missing bytes stay zero and the stream is left failed, so the value is partial and only
// the stream state tells.
template <typename Unsigned> Unsigned get_le(std::istream& in, int bytes) {
    unsigned char buffer[4] = {};
    in.read(reinterpret_cast<char*>(buffer), bytes);
    Unsigned value = 0;
    for (int k = 0; k < bytes; ++k)
        value |= static_cast<Unsigned>(buffer[k]) << (8 * k);
    return value;
}

// At end of input in.get() fails the stream, and the value becomes 0 rather than the EOF value
// cast to a byte.
void get_byte(std::istream& in, unsigned char& value) {
    const auto c = in.get();
    value = c == std::istream::traits_type::eof() ? 0 : static_cast<unsigned char>(c);
}

// A value above 2^32-1 fails the stream and writes nothing, so no partial field reaches the
// output.
void save_u32_checked(std::ostream& out, unsigned long value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        out.setstate(std::ios::failbit);
        return;
    }
    put_le(out, value, 4);
}

} // namespace

void save(std::ostream& out, const unsigned char& value) { out.put(static_cast<char>(value)); }
void save(std::ostream& out, const char& value) { out.put(value); }
void save(std::ostream& out, const signed char& value) { out.put(static_cast<char>(value)); }
void save(std::ostream& out, const unsigned short& value) { put_le<unsigned>(out, value, 2); }
// Two's-complement bytes via unsigned short: -2 is written as FE FF, and load reads 0xFFFE and
// casts it back to -2.
void save(std::ostream& out, const short& value) { put_le<unsigned>(out, static_cast<unsigned short>(value), 2); }
void save(std::ostream& out, const unsigned int& value) { put_le(out, value, 4); }
void save(std::ostream& out, const int& value) { put_le(out, static_cast<unsigned>(value), 4); }
void save(std::ostream& out, const unsigned long& value) { save_u32_checked(out, value); }

// Load zero-extends four bytes, so a negative long could not come back; it fails the stream
// instead.
void save(std::ostream& out, const long& value) {
    if (value < 0) {
        out.setstate(std::ios::failbit);
        return;
    }
    save_u32_checked(out, static_cast<unsigned long>(value));
}

void save(std::ostream& out, const bool& value) { out.put(value ? 1 : 0); }

// The length goes first. When it is refused, the bytes are skipped as well, so nothing of the
// string reaches the output.
void save(std::ostream& out, const std::string& value) {
    save_u32_checked(out, value.size());
    if (out)
        out.write(value.data(), static_cast<std::streamsize>(value.size()));
}

void load(std::istream& in, unsigned char& value) { get_byte(in, value); }

void load(std::istream& in, char& value) {
    unsigned char byte;
    get_byte(in, byte);
    value = static_cast<char>(byte);
}

void load(std::istream& in, signed char& value) {
    unsigned char byte;
    get_byte(in, byte);
    value = static_cast<signed char>(byte);
}

void load(std::istream& in, unsigned short& value) { value = get_le<unsigned short>(in, 2); }
void load(std::istream& in, short& value) { value = static_cast<short>(get_le<unsigned short>(in, 2)); }
void load(std::istream& in, unsigned int& value) { value = get_le<unsigned>(in, 4); }
void load(std::istream& in, int& value) { value = static_cast<int>(get_le<unsigned>(in, 4)); }
void load(std::istream& in, unsigned long& value) { value = get_le<unsigned long>(in, 4); }
void load(std::istream& in, long& value) { value = static_cast<long>(get_le<unsigned long>(in, 4)); }

void load(std::istream& in, bool& value) {
    unsigned char byte;
    get_byte(in, byte);
    value = byte != 0;
}

void load(std::istream& in, float& value) {
    const std::uint32_t bits = get_le<std::uint32_t>(in, 4);
    std::memcpy(&value, &bits, sizeof value);
}

void load(std::istream& in, std::string& value) {
    const std::uint32_t length = get_le<std::uint32_t>(in, 4);
    // Cleared before the stream check, so a failed length read leaves an empty string.
    value.clear();
    if (!in)
        return;
    // Read in bounded chunks: a damaged length must not allocate more than the stream holds.
    constexpr std::uint32_t chunk = 64 * 1024;
    char buffer[chunk];
    // Each pass appends only what was actually read (gcount). A short read fails the stream and
    // ends the loop, keeping the bytes that were there.
    for (std::uint32_t left = length; left > 0 && in;) {
        const std::uint32_t want = std::min(left, chunk);
        in.read(buffer, want);
        value.append(buffer, static_cast<std::size_t>(in.gcount()));
        left -= want;
    }
}

} // namespace corvane
