/*
 * Pins down the binary format of save and load. Integers are fixed-width little-endian, longs are
 * held in four unsigned bytes and bools in one byte. Floats keep their bit pattern, and strings
 * carry a four-byte length prefix. The saved and loaded helpers pass a value through string
 * streams and check the stream state. The later tests show that bad input sets failbit rather than
 * throwing, unless the stream's exception mask asks for it.
 */
#include "util/save_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace corvane {
namespace {

template <typename T> std::string saved(const T& value) {
    std::ostringstream out;
    save(out, value);
    EXPECT_TRUE(out.good());
    return out.str();
}

template <typename T> T loaded(const std::string& bytes) {
    std::istringstream in(bytes);
    // Value-initialised, so a load that fails leaves zero rather than garbage for the comparison.
    T value{};
    load(in, value);
    EXPECT_FALSE(in.fail());
    return value;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (const int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(SaveLoad, IntegersAreLittleEndianFixedWidth) {
    EXPECT_EQ(saved(-2), bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(saved(static_cast<unsigned short>(0x1234)), bytes({0x34, 0x12}));
    EXPECT_EQ(saved(static_cast<short>(-1)), bytes({0xFF, 0xFF}));
    EXPECT_EQ(saved(0x12345678u), bytes({0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(saved(static_cast<unsigned char>(0xAB)), bytes({0xAB}));
    EXPECT_EQ(saved(static_cast<signed char>(-1)), bytes({0xFF}));
    EXPECT_EQ(saved('z'), "z");
    EXPECT_EQ(saved(4294967295UL), bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    // A long is written as four bytes, whatever its native width.
    EXPECT_EQ(saved(7L), bytes({7, 0, 0, 0}));

    EXPECT_EQ(loaded<short>(bytes({0x34, 0x12})), 0x1234);
    EXPECT_EQ(loaded<short>(bytes({0xFE, 0xFF})), -2);
    EXPECT_EQ(loaded<int>(bytes({0xFE, 0xFF, 0xFF, 0xFF})), -2);
    EXPECT_EQ(loaded<unsigned>(bytes({0x78, 0x56, 0x34, 0x12})), 0x12345678u);
    EXPECT_EQ(loaded<signed char>(bytes({0xFF})), -1);
}

TEST(SaveLoad, LongsAreFourBytesZeroExtended) {
    // The four bytes are read zero-extended, so all-ones loads as 4294967295, not -1.
    EXPECT_EQ(loaded<long>(bytes({0xFF, 0xFF, 0xFF, 0xFF})), 4294967295L);
    EXPECT_EQ(loaded<unsigned long>(bytes({5, 0, 0, 0})), 5UL);
}

TEST(SaveLoad, LongsThatDoNotFitFailTheStream) {
    // One value above 2^32 - 1 and one negative: neither fits four unsigned bytes, so the stream
    // fails and nothing is written.
    for (const long value : {4294967301L, -1L}) {
        std::ostringstream out;
        save(out, value);
        EXPECT_TRUE(out.fail()) << value;
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out;
    save(out, 4294967296UL);
    EXPECT_TRUE(out.fail());
}

TEST(SaveLoad, BoolsAreOneByte) {
    EXPECT_EQ(saved(true), bytes({1}));
    EXPECT_EQ(saved(false), bytes({0}));
    // Any nonzero byte loads as true.
    EXPECT_TRUE(loaded<bool>(bytes({2})));
    EXPECT_FALSE(loaded<bool>(bytes({0})));
}

TEST(SaveLoad, FloatsLoadTheirBitsUnchanged) {
    EXPECT_EQ(loaded<float>(bytes({0, 0, 0x80, 0x3F})), 1.0f);
    const float nan = loaded<float>(bytes({0, 0, 0xC0, 0x7F}));
    std::uint32_t bits;
    std::memcpy(&bits, &nan, sizeof bits);
    EXPECT_TRUE(std::isnan(nan));
    // The NaN keeps its exact bits 0x7FC00000, showing the bytes are copied rather than converted
    // as a value.
    EXPECT_EQ(bits, 0x7FC00000u);
}

TEST(SaveLoad, StringsHaveALengthPrefix) {
    EXPECT_EQ(saved(std::string("abc")), bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(saved(std::string()), bytes({0, 0, 0, 0}));
    std::istringstream in(bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    // Loading replaces the old content rather than appending to it.
    std::string target = "old content";
    load(in, target);
    EXPECT_EQ(target, "abc");
    EXPECT_EQ(loaded<std::string>(bytes({0, 0, 0, 0})), "");
    const std::string binary("\0\xFF\n", 3);
    EXPECT_EQ(loaded<std::string>(saved(binary)), binary);
}

TEST(SaveLoad, ShortInputFailsTheStream) {
    const struct {
        const char* name;
        std::string input;
        void (*read)(std::istream&);
    } rows[] = {
        {"int from two bytes", bytes({1, 2}), [](std::istream& in) { int v; load(in, v); }},
        {"short from nothing", "", [](std::istream& in) { short v; load(in, v); }},
        {"bool from nothing", "", [](std::istream& in) { bool v; load(in, v); }},
        {"string length cut", bytes({3, 0}), [](std::istream& in) { std::string v; load(in, v); }},
        {"string bytes cut", bytes({3, 0, 0, 0, 'a'}), [](std::istream& in) { std::string v; load(in, v); }},
        {"huge claimed length", bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}),
         [](std::istream& in) { std::string v; load(in, v); }},
    };
    // Each reader gets too few bytes for what it needs, including a string that claims 0xFFFFFFFF
    // bytes with only one present; each must leave failbit set.
    for (const auto& r : rows) {
        std::istringstream in(r.input);
        r.read(in);
        EXPECT_TRUE(in.fail()) << r.name;
    }
}

TEST(SaveLoad, StreamWithExceptionMaskThrows) {
    std::istringstream in(bytes({1}));
    // With failbit in the exception mask, the one-byte input for a four-byte int throws
    // std::ios_base::failure instead.
    in.exceptions(std::ios::failbit);
    int v;
    EXPECT_THROW(load(in, v), std::ios_base::failure);
}

} // namespace
} // namespace corvane
