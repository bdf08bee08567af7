/*
 * Tests the crss byte-stream encoder and decoder against hex dumps; every stream starts with a
 * 12-byte signature, which body strips and crss_bytes prepends. Encoder tests cover the shortest
 * integer forms, strings with back-references for repeats, one-byte constants and container
 * markers, the refusal of floats and the depth limit. Decoder tests read those forms back,
 * classify every first byte and check error texts and reported positions. They also skip whole
 * elements of each tag and hold every kind of nesting to 1000 levels.
 */
#include "core/sser/crss_decoder.h"
#include "core/sser/crss_encoder.h"
#include "sser_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace corvane::sser {
namespace {

using test::bytes;
using test::crss_bytes;
using test::hex;
using test::message_of;

// The bytes after the signature.
std::string body(const crss_encoder& e) {
    // Fails the calling test unless the first 12 bytes are the signature, then returns the rest in
    // hex.
    const std::string all = e.get_result();
    EXPECT_EQ(all.substr(0, 12), std::string(crss::signature));
    return hex(all.substr(12));
}

TEST(crss_encoder, fresh_stream_is_the_signature) {
    EXPECT_EQ(hex(crss_encoder().get_result()), "63 72 73 73 00 0D 0A 1A 0A FF 71 3D");
}

TEST(crss_encoder, integers_take_the_shortest_form) {
    // As the cases show, 0 to 127 take one byte; larger values take 0x80 plus the count of
    // big-endian bytes that follow, so 256 is 82 01 00; a negative v stores -v-1 after 0x90 plus
    // its byte count, so -1 needs no bytes and -257 stores 256 as 92 01 00.
    const struct {
        long v;
        const char* expected;
    } cases[] = {
        {0, "00"},
        {127, "7F"},
        {128, "81 80"},
        {255, "81 FF"},
        {256, "82 01 00"},
        {std::numeric_limits<long>::max(), "88 7F FF FF FF FF FF FF FF"},
        {-1, "90"},
        {-2, "91 01"},
        {-256, "91 FF"},
        {-257, "92 01 00"},
        {std::numeric_limits<long>::min(), "98 7F FF FF FF FF FF FF FF"},
    };
    for (const auto& c : cases) {
        crss_encoder e;
        e.write_int(c.v);
        EXPECT_EQ(body(e), c.expected) << c.v;
    }
}

TEST(crss_encoder, unsigned_and_packed_forms) {
    crss_encoder e;
    e.write_uint(std::numeric_limits<unsigned long>::max());
    e.write_uint(5, true);
    // A value below 15 goes into the tag's low bits, so A0 with 3 gives A3; 15 sets them to F and
    // follows with the value, giving AF 0F.
    e.write_packed(0xA0, 3);
    e.write_packed(0xA0, 15);
    EXPECT_EQ(body(e), "88 FF FF FF FF FF FF FF FF 91 05 A3 AF 0F");
}

TEST(crss_encoder, strings_repeat_by_reference) {
    crss_encoder e;
    // Strings are numbered in order of first write; a repeat writes E0 and that number, so the
    // second "ab" is E0 00 and the second empty string, the third distinct one, is E0 02.
    e.write_string(qstring("ab"));
    e.write_string(qstring("cd"));
    e.write_string(std::string("ab"));
    e.write_string(qstring(""));
    e.write_string(qstring(""));
    EXPECT_EQ(body(e), "A2 61 62 A2 63 64 E0 00 A0 E0 02");

    crss_encoder longer;
    // Fifteen bytes no longer fit in the tag, so AF is followed by the length 0F.
    longer.write_string(qstring("fifteen bytes!!"));
    EXPECT_EQ(body(longer), "AF 0F 66 69 66 74 65 65 6E 20 62 79 74 65 73 21 21");
}

TEST(crss_encoder, containers_and_constants) {
    crss_encoder e;
    e.begin_object(1);
    e.write_string(qstring("k"));
    e.write_bool(true);
    e.end_object();
    e.begin_array(-1);
    e.write_null();
    e.write_bool(false);
    e.end_array();
    // Objects open with F4 and arrays with F3, both close with FF, and the counts passed to begin
    // are not written; null, false and true are F0, F1 and F2.
    EXPECT_EQ(body(e), "F4 A1 6B F2 FF F3 F0 F1 FF");
}

TEST(crss_encoder, float_throws_and_writes_nothing) {
    crss_encoder e;
    e.write_int(1);
    const std::string before = e.get_result();
    try {
        e.write_float(1.5);
        FAIL() << "no exception";
    } catch (const data_error& error) {
        EXPECT_EQ(*boost::get_error_info<error_description_info>(error),
                  "crss streams have no floating-point element");
    }
    EXPECT_EQ(e.get_result(), before);
}

TEST(crss_encoder, nesting_deeper_than_the_limit_throws) {
    crss_encoder e;
    for (int i = 0; i < 1000; ++i)
        e.begin_array(-1);
    // The 1001st open container throws; closing one makes room again.
    EXPECT_THROW(e.begin_object(-1), error);
    e.end_array();
    EXPECT_NO_THROW(e.begin_object(-1));
}

TEST(crss_decoder, reads_integers) {
    // 80 also reads as 0, and a low nibble of F means the byte count is itself an integer: 8F 01
    // 05 is 5, 8F 8F 01 01 09 nests the count once more, and 9F 02 00 01 stores 1 in two bytes,
    // giving -2.
    const struct {
        const char* data;
        long expected;
    } cases[] = {
        {"00", 0},
        {"7F", 127},
        {"80", 0},
        {"81 80", 128},
        {"82 01 00", 256},
        {"90", -1},
        {"91 FF", -256},
        {"92 01 00", -257},
        {"98 7F FF FF FF FF FF FF FF", std::numeric_limits<long>::min()},
        {"8F 01 05", 5},
        {"8F 8F 01 01 09", 9},
        {"9F 02 00 01", -2},
    };
    for (const auto& c : cases) {
        crss_decoder d(crss_bytes(c.data));
        EXPECT_EQ(d.get_element_type(), element_type::integer) << c.data;
        EXPECT_EQ(d.read_int(), c.expected) << c.data;
        EXPECT_EQ(d.get_element_type(), element_type::end) << c.data;
    }
}

TEST(crss_decoder, integer_failures) {
    // 88 FF.. fits only unsigned, as the check after the loop shows; 88 80 00.. is one past the
    // largest long and 98 80 00.. one below the smallest; counts above eight fail as out of range
    // even with no bytes after them.
    const struct {
        const char* data;
        bool as_unsigned;
        const char* message;
    } cases[] = {
        {"88 FF FF FF FF FF FF FF FF", false, "Positive integer out of range."},
        {"88 80 00 00 00 00 00 00 00", false, "Positive integer out of range."},
        {"98 80 00 00 00 00 00 00 00", false, "Negative integer out of range."},
        {"89 00 00 00 00 00 00 00 00 00", false, "Integer out of range."},
        {"8E", false, "Integer out of range."},
        {"99", false, "Integer out of range."},
        {"8F 09", false, "Integer out of range."},
        {"C0", false, "Not an integer."},
        {"CF", true, "Not an integer."},
        {"A1 61", false, "Not an integer."},
        {"90", true, "Negative integer in unsigned context."},
        {"82 01", false, "Attempt to read past end of stream."},
        {"", false, "Attempt to read past end of stream."},
    };
    for (const auto& c : cases) {
        crss_decoder d(crss_bytes(c.data));
        EXPECT_EQ(message_of([&] { c.as_unsigned ? void(d.read_uint()) : void(d.read_int()); }), c.message)
            << c.data;
    }
    crss_decoder max(crss_bytes("88 FF FF FF FF FF FF FF FF"));
    EXPECT_EQ(max.read_uint(), std::numeric_limits<unsigned long>::max());
}

TEST(crss_decoder, element_types_by_first_byte) {
    // Only these first bytes name an element; get_element_type throws on every other byte, and the
    // final count of 199 shows each listed byte was reached.
    const struct {
        int first;
        int last;
        element_type type;
    } ranges[] = {
        {0x00, 0x9F, element_type::integer}, {0xA0, 0xAF, element_type::string},
        {0xC0, 0xCF, element_type::integer}, {0xE0, 0xE0, element_type::string},
        {0xF0, 0xF0, element_type::null},    {0xF1, 0xF2, element_type::boolean},
        {0xF3, 0xF3, element_type::array},   {0xF4, 0xF4, element_type::object},
        {0xFF, 0xFF, element_type::end},
    };
    int checked = 0;
    for (int b = 0; b < 256; ++b) {
        crss_decoder d(crss_bytes("") + static_cast<char>(b));
        const auto* range = std::find_if(std::begin(ranges), std::end(ranges),
                                         [&](const auto& r) { return b >= r.first && b <= r.last; });
        if (range == std::end(ranges)) {
            EXPECT_EQ(message_of([&] { d.get_element_type(); }), "Invalid crss element") << b;
        } else {
            EXPECT_EQ(d.get_element_type(), range->type) << b;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 160 + 16 + 16 + 1 + 6);
}

TEST(crss_decoder, strings_and_references) {
    // The encoder's stream from above plus the long form, so references resolve by order of first
    // read.
    crss_decoder d(crss_bytes("A2 61 62 A2 63 64 E0 00 A0 E0 02 AF 0F 66 69 66 74 65 65 6E 20 62 79 74 65 73 21 21"));
    EXPECT_EQ(d.read_string(), "ab");
    EXPECT_EQ(d.read_string(), "cd");
    EXPECT_EQ(d.read_qstring(), qstring("ab"));
    EXPECT_EQ(d.read_string(), "");
    EXPECT_EQ(d.read_string(), "");
    EXPECT_EQ(d.read_string(), "fifteen bytes!!");

    const struct {
        const char* data;
        const char* message;
    } failures[] = {
        {"A1 61 A1 62 E0 05", "Invalid string reference."},
        {"E0 00", "Invalid string reference."},
        {"F0", "Not a string."},
        {"B0", "Not a string."},
        {"A3 61", "Attempt to read past end of stream."},
    };
    // Each stream is read string by string until it fails, so every case must fail somewhere; E0
    // 05 names a string never read, and A3 61 promises three bytes but has one.
    for (const auto& f : failures) {
        crss_decoder e(crss_bytes(f.data));
        EXPECT_EQ(message_of([&] {
                      while (true)
                          e.read_string();
                  }),
                  f.message)
            << f.data;
    }
}

TEST(crss_decoder, constants_and_containers) {
    crss_decoder d(crss_bytes("F4 A1 6B F2 FF F3 F1 FF"));
    EXPECT_EQ(d.get_element_type(), element_type::object);
    d.begin_object();
    EXPECT_EQ(d.read_string(), "k");
    EXPECT_TRUE(d.read_bool());
    EXPECT_EQ(d.get_element_type(), element_type::end);
    d.end_object();
    d.begin_array();
    EXPECT_FALSE(d.read_bool());
    d.end_array();
    EXPECT_EQ(d.get_element_type(), element_type::end);
    // No bytes remain, so there is no end marker to match.
    EXPECT_EQ(message_of([&] { d.end_array(); }), "Attempt to read past end of stream.");

    const struct {
        const char* data;
        std::function<void(crss_decoder&)> read;
        const char* message;
    } failures[] = {
        {"F3", [](crss_decoder& x) { x.begin_object(); }, "Not an object."},
        {"F4", [](crss_decoder& x) { x.begin_array(); }, "Not an array."},
        {"F0", [](crss_decoder& x) { x.end_array(); }, "Not an end marker."},
        {"F0", [](crss_decoder& x) { x.end_object(); }, "Not an end marker."},
        {"F0", [](crss_decoder& x) { x.read_bool(); }, "Not a boolean."},
    };
    for (const auto& f : failures) {
        crss_decoder e(crss_bytes(f.data));
        EXPECT_EQ(message_of([&] { f.read(e); }), f.message) << f.data;
    }
}

TEST(crss_decoder, errors_carry_position_and_element_count) {
    // Positions count from the start of the signature, so F5 after F3, 01 and A1 78 sits at 16;
    // the line carries the element count, 3 here.
    crss_decoder d(crss_bytes("F3 01 A1 78 F5"));
    d.begin_array();
    d.read_int();
    d.read_string();
    const auto f = test::failure_of([&] { d.get_element_type(); });
    EXPECT_EQ(f.message, "Invalid crss element");
    EXPECT_EQ(f.stream_pos, 16);
    EXPECT_EQ(f.line, 3);
}

TEST(crss_decoder, signature_is_checked) {
    std::string edited = crss_bytes("");
    // A changed byte is reported one past itself; a true prefix runs out instead, while "json",
    // wrong from its first byte, gets the signature error.
    edited[4] = 1;
    const auto f = test::failure_of([&] { crss_decoder d(edited); });
    EXPECT_EQ(f.message, "Failed to find crss signature");
    EXPECT_EQ(f.stream_pos, 5);
    EXPECT_EQ(message_of([] { crss_decoder d(std::string(crss::signature.substr(0, 7))); }),
              "Attempt to read past end of stream.");
    EXPECT_EQ(message_of([] { crss_decoder d("json"); }), "Failed to find crss signature");
}

TEST(crss_decoder, skip_element_passes_over_every_tag) {
    // Each stream is padded with zeros to the expected end and followed by 07, so reading 7 proves
    // skip_element stopped there; B2 is followed by two bytes, CF and DF by a count (01, or 81 80
    // for 128) and that many bytes, and each E tag by one more element.
    const struct {
        const char* data;
        int position_after;
    } cases[] = {
        {"05", 13},
        {"82 01 02", 15},
        {"8F 02 00 01", 16},
        {"B2 00 00", 15},
        {"CF 01 00", 15},
        {"DF 81 80", 15 + 128},
        {"E3 F0", 14},
        {"E0 E0 A1 61", 16},
        {"F3 00 A1 78 FF", 17},
        {"F4 A1 6B F3 FF FF", 18},
    };
    for (const auto& c : cases) {
        std::string data = crss_bytes(c.data);
        if (c.position_after > static_cast<int>(data.size()))
            data.resize(c.position_after, '\0');
        data += bytes("07");
        crss_decoder d(data);
        d.skip_element();
        EXPECT_EQ(d.read_int(), 7) << c.data;
    }

    // An array without FF runs out; F5 is refused by the element check inside an array but as a
    // raw byte at the top, and a lone FF cannot be skipped.
    const struct {
        const char* data;
        const char* message;
    } failures[] = {
        {"F3 00", "Attempt to read past end of stream."},
        {"F3 F5", "Invalid crss element"},
        {"F5", "Invalid byte in stream."},
        {"FF", "Invalid byte in stream."},
        {"83 01", "Attempt to read past end of stream."},
        {"AF 88 FF FF FF FF FF FF FF FF", "Attempt to read past end of stream."},
    };
    for (const auto& f : failures) {
        crss_decoder d(crss_bytes(f.data));
        EXPECT_EQ(message_of([&] { d.skip_element(); }), f.message) << f.data;
    }
}

TEST(crss_decoder, huge_lengths_fail_at_the_end_without_allocating) {
    // The claimed length is the largest unsigned value; reading and skipping both fail at the
    // stream's end position.
    const std::string data = crss_bytes("AF 88 FF FF FF FF FF FF FF FF 61 62");
    crss_decoder reader(data);
    const auto read = test::failure_of([&] { reader.read_string(); });
    EXPECT_EQ(read.message, "Attempt to read past end of stream.");
    EXPECT_EQ(read.stream_pos, static_cast<int>(data.size()));

    crss_decoder skipper(crss_bytes("BF 88 FF FF FF FF FF FF FF FF 61 62"));
    const auto skipped = test::failure_of([&] { skipper.skip_element(); });
    EXPECT_EQ(skipped.message, "Attempt to read past end of stream.");
    EXPECT_EQ(skipped.stream_pos, static_cast<int>(data.size()));
}

// n copies of one hex byte, as raw bytes.
std::string repeated(const std::string& hex_byte, int n) {
    std::string result;
    for (int i = 0; i < n; ++i)
        result += bytes(hex_byte);
    return result;
}

TEST(crss_decoder, nesting_is_limited_to_a_thousand_levels) {
    for (const int levels : {1000, 1001}) {
        const bool fits = levels <= 1000;
        const std::string expected = fits ? "no failure" : "Maximum nesting depth exceeded.";
        const std::string header(crss::signature);

        // Long-form counts whose count is long-form again, read and skipped.
        const std::string chain = header + repeated("8F", levels) + repeated("01", levels) + bytes("05");
        // For 2 levels this is 8F 8F 01 01 05: the inner 8F 01 gives the outer a count of 1, and
        // that one byte is 05.
        crss_decoder reader(chain);
        EXPECT_EQ(message_of([&] { EXPECT_EQ(reader.read_int(), 5); }), expected) << levels;
        crss_decoder skipper(chain);
        EXPECT_EQ(message_of([&] { skipper.skip_element(); }), expected) << levels;

        // Prefixes before one element.
        crss_decoder prefixes(header + repeated("E0", levels) + bytes("00"));
        // Each E0 prefix adds a level before the final 00.
        EXPECT_EQ(message_of([&] { prefixes.skip_element(); }), expected) << levels;

        // Arrays in arrays.
        const std::string arrays = header + repeated("F3", levels) + repeated("FF", levels);
        crss_decoder nested(arrays);
        EXPECT_EQ(message_of([&] { nested.skip_element(); }), expected) << levels;
        crss_decoder opened(arrays);
        // Opening the arrays one by one meets the same limit as skipping them whole.
        EXPECT_EQ(message_of([&] {
                      for (int i = 0; i < levels; ++i)
                          opened.begin_array();
                  }),
                  expected)
            << levels;
    }
}

} // namespace
} // namespace corvane::sser
