/*
 * Tests the JSON encoder's layout and escaping and the lenient decoder, using trace to turn
 * whatever the decoder reads into a compact, comparable line. The encoder puts one item per line
 * with two-space indents, writes floats in their shortest round-tripping form and refuses nesting
 * past 1000 levels without writing. The decoder accepts extra syntax such as missing commas,
 * detached signs, hex and binary numbers, k and M suffixes and # comments. It reports failures
 * with a file name, line and column, and limits nesting to 1000 levels.
 */
#include "core/sser/json_decoder.h"
#include "core/sser/json_encoder.h"
#include "sser_support.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace corvane::sser {
namespace {

using test::message_of;

// Runs write on a fresh encoder and returns all it produced.
std::string written(const std::function<void(json_encoder&)>& write) {
    json_encoder e;
    write(e);
    return e.get_result();
}

TEST(json_encoder, writes_one_item_per_line) {
    // Keys are plain strings whose value follows on the same line after a colon; top-level values
    // are separated by a comma and newline; an empty container is {} or [] at the top but opens
    // and closes on separate lines when nested; a count of -1 is accepted.
    const struct {
        const char* name;
        std::function<void(json_encoder&)> write;
        const char* expected;
    } cases[] = {
        {"object with a nested array",
         [](json_encoder& e) {
             e.begin_object(2);
             e.write_string(qstring("a"));
             e.write_int(1);
             e.write_string(qstring("b"));
             e.begin_array(1);
             e.write_bool(true);
             e.end_array();
             e.end_object();
         },
         "{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}"},
        {"top-level values",
         [](json_encoder& e) {
             e.write_int(1);
             e.write_int(2);
         },
         "1,\n2"},
        {"array of strings",
         [](json_encoder& e) {
             e.begin_array(2);
             e.write_string(qstring("x"));
             e.write_string(qstring("y"));
             e.end_array();
         },
         "[\n  \"x\",\n  \"y\"\n]"},
        {"empty containers at the top",
         [](json_encoder& e) {
             e.begin_object(0);
             e.end_object();
             e.begin_array(0);
             e.end_array();
         },
         "{},\n[]"},
        {"empty object as a value",
         [](json_encoder& e) {
             e.begin_object(1);
             e.write_string(qstring("k"));
             e.begin_object(0);
             e.end_object();
             e.end_object();
         },
         "{\n  \"k\": {\n  }\n}"},
        {"nested empty arrays",
         [](json_encoder& e) {
             e.begin_array(1);
             e.begin_array(1);
             e.begin_array(0);
             e.end_array();
             e.end_array();
             e.write_null();
             e.end_array();
         },
         "[\n  [\n    [\n    ]\n  ],\n  null\n]"},
        {"numbers and constants",
         [](json_encoder& e) {
             e.begin_array(-1);
             e.write_int(std::numeric_limits<long>::min());
             e.write_uint(std::numeric_limits<unsigned long>::max());
             e.write_bool(false);
             e.write_null();
             e.end_array();
         },
         "[\n  -9223372036854775808,\n  18446744073709551615,\n  false,\n  null\n]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.expected) << c.name;
}

TEST(json_encoder, escapes_strings) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"\"\\\n\t\xF0\x9F\x98\x80", R"("\"\\\n\u0009\ud83d\ude00")"},
        {"caf\xC3\xA9 \x7F", R"("caf\u00e9 \u007f")"},
        {std::string("\0\r", 2), R"("\u0000\u000d")"},
        {"\xEF\xBF\xBF/'", R"("\uffff/'")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written([&](json_encoder& e) { e.write_string(qstring(c.text)); }), c.expected);
}

TEST(json_encoder, invalid_utf8_throws_the_iterators_error) {
    // Incomplete or impossible UTF-8 is not caught here; the utf8 library's exception reaches the
    // caller.
    EXPECT_THROW(written([](json_encoder& e) { e.write_string(qstring("a\xC3")); }), utf8::exception);
    EXPECT_THROW(written([](json_encoder& e) { e.write_string(qstring("\xFF")); }), utf8::exception);
}

TEST(json_encoder, floats_keep_the_fewest_digits_that_read_back) {
    // Exponents keep a sign and at least two digits, and 0 has no decimal point; the strtod check
    // shows each text reads back to the same double.
    const struct {
        double x;
        const char* expected;
    } cases[] = {
        {1.5, "1.5"},         {0.1, "0.1"},         {100, "100"},         {1e21, "1e+21"},
        {1.0 / 3, "0.3333333333333333"}, {123456.7, "123456.7"}, {-2.5e-7, "-2.5e-07"}, {0.0, "0"},
    };
    for (const auto& c : cases) {
        const std::string text = written([&](json_encoder& e) { e.write_float(c.x); });
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.x);
    }
}

TEST(json_encoder, nesting_deeper_than_the_limit_throws) {
    json_encoder e;
    for (int i = 0; i < 1000; ++i)
        e.begin(i % 2 == 0);
    const std::string before = e.get_result();
    EXPECT_THROW(e.begin_array(-1), error);
    EXPECT_EQ(e.get_result(), before);
}

// One element as a compact trace: containers in brackets, strings in single quotes.
std::string trace(json_decoder& d) {
    // Null is consumed with skip_element; object keys are traced as ordinary strings, so a pair
    // shows as key then value.
    switch (d.get_element_type()) {
    case element_type::null:
        d.skip_element();
        return "null";
    case element_type::boolean:
        return d.read_bool() ? "true" : "false";
    case element_type::integer:
        return std::to_string(d.read_int());
    case element_type::string:
        return "'" + d.read_string() + "'";
    case element_type::array: {
        d.begin_array();
        std::string out = "[";
        while (d.get_element_type() != element_type::end)
            out += " " + trace(d);
        d.end_array();
        return out + " ]";
    }
    case element_type::object: {
        d.begin_object();
        std::string out = "{";
        while (d.get_element_type() != element_type::end)
            out += " " + trace(d);
        d.end_object();
        return out + " }";
    }
    case element_type::end:
        break;
    }
    // Reached only for end, which the loops here stop before tracing.
    return "end";
}

std::string read_all(const std::string& text) {
    json_decoder d(text);
    std::string out;
    // Top-level values are traced one after another until the text runs out.
    while (d.get_element_type() != element_type::end)
        out += trace(d) + " ";
    return out;
}

TEST(json_decoder, reads_lenient_json) {
    // Commas are optional and one may stand where a colon would; a sign may be detached or
    // repeated, as in - 3 and + +5; 0x and 0b read hex and binary, k and M multiply by 1024 and
    // 1048576, and # starts a comment.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}", "{ 'a' 1 'b' [ true ] } "},
        {"1,\n2", "1 2 "},
        {"[1 2]", "[ 1 2 ] "},
        {"{\"k\", 5}", "{ 'k' 5 } "},
        {"[[[]],{}]", "[ [ [ ] ] { } ] "},
        {"[-5, +7, 0x10, 2k, - 3] # comment", "[ -5 7 16 2048 -3 ] "},
        {"[null, false] ", "[ null false ] "},
        {R"(["\"\\\n\u0009\ud83d\ude00"])", "[ '\"\\\n\t\xF0\x9F\x98\x80' ] "},
        {"  [\"x\"]", "[ 'x' ] "},
        {"[+ +5, 0b101, 1M, -0x10]", "[ 5 5 1048576 -16 ] "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_all(c.text), c.expected) << c.text;
}

TEST(json_decoder, failures) {
    // Lines and columns count from 1 and point at the offending token, so the second comma of
    // [1,,2] is at column 4, while an empty text reports 0, 0; decimals, single quotes and unknown
    // words are not elements, 2^63 overflows a long, and a text that runs out, as in [1 or [+, is
    // reported at its last token.
    const struct {
        const char* text;
        std::function<void(json_decoder&)> read;
        const char* message;
        int line;
        int column;
    } cases[] = {
        {"[1,,2]", [](json_decoder& d) { trace(d); }, "Invalid json element", 1, 4},
        {"1.5", [](json_decoder& d) { d.get_element_type(); }, "Invalid json element", 1, 1},
        {"'x'", [](json_decoder& d) { d.get_element_type(); }, "Invalid json element", 1, 1},
        {"nil", [](json_decoder& d) { d.get_element_type(); }, "Invalid json element", 1, 1},
        {"- x", [](json_decoder& d) { d.get_element_type(); }, "Invalid json element", 1, 1},
        {"", [](json_decoder& d) { d.skip_element(); }, "No element to skip.", 0, 0},
        {"]", [](json_decoder& d) { d.skip_element(); }, "No element to skip.", 1, 1},
        {"[}", [](json_decoder& d) { d.begin_array(); d.end_array(); }, "expected symbol ']'", 1, 2},
        {"{", [](json_decoder& d) { d.begin_array(); }, "expected symbol '['", 1, 1},
        {"5", [](json_decoder& d) { d.read_string(); }, "expected string", 1, 1},
        {"5", [](json_decoder& d) { d.read_bool(); }, "expected keyword 'false'", 1, 1},
        {"\n  9223372036854775808 ", [](json_decoder& d) { d.read_int(); }, "Positive integer out of range.", 2, 3},
        {"[- -1]", [](json_decoder& d) { trace(d); }, "Invalid json element", 1, 2},
        {"[1\n", [](json_decoder& d) { trace(d); }, "expected symbol ']'", 1, 2},
        {"  -", [](json_decoder& d) { d.read_int(); }, "expected number", 1, 3},
        {"[+", [](json_decoder& d) { d.begin_array(); d.read_uint(); }, "expected number", 1, 2},
    };
    for (const auto& c : cases) {
        json_decoder d(c.text);
        const auto f = test::failure_of([&] { c.read(d); });
        EXPECT_EQ(f.message, c.message) << c.text;
        EXPECT_EQ(f.file, "<string>") << c.text;
        EXPECT_EQ(f.line, c.line) << c.text;
        EXPECT_EQ(f.column, c.column) << c.text;
    }
}

// The last token stands for the end once the text runs out; an escaped string's text must
// outlive the lexing of a longer, unterminated string after it.
TEST(json_decoder, reads_at_the_end_after_an_escaped_string_and_an_unterminated_one) {
    // A 20-character string with an escape, then 100 b's in a string that never closes; the first
    // string starts at column 2.
    const std::string text = "[\"" + std::string(20, 'a') + "\\n\" \"" + std::string(100, 'b');
    const struct {
        std::function<void(json_decoder&)> read;
        const char* message;
    } cases[] = {
        {[](json_decoder& d) { d.end_array(); }, "expected symbol ']'"},
        {[](json_decoder& d) { d.read_string(); }, "expected string"},
        {[](json_decoder& d) { d.read_qstring(); }, "expected string"},
        {[](json_decoder& d) { d.read_bool(); }, "expected keyword 'false'"},
        {[](json_decoder& d) { d.read_int(); }, "expected number"},
        {[](json_decoder& d) { d.read_uint(); }, "expected number"},
    };
    for (const auto& c : cases) {
        json_decoder d(text);
        d.begin_array();
        EXPECT_EQ(d.read_string(), std::string(20, 'a') + "\n");
        // The unterminated string is not an element, so the decoder reports the end here.
        EXPECT_EQ(d.get_element_type(), element_type::end);
        const auto f = test::failure_of([&] { c.read(d); });
        EXPECT_EQ(f.message, c.message);
        EXPECT_EQ(f.line, 1) << c.message;
        // Each failure points at the escaped string, the last complete token.
        EXPECT_EQ(f.column, 2) << c.message;
    }
}

TEST(json_decoder, lone_surrogates_are_parse_errors_where_reading_reaches_them) {
    // A surrogate that is unpaired, reversed or followed by a non-surrogate fails; the column is
    // where its string starts, 7 for the second array item.
    const struct {
        const char* text;
        int column;
    } cases[] = {
        {R"("\ud83d")", 1},
        {R"("\ude00\ud83d")", 1},
        {R"("\ud83d\u0041")", 1},
        {R"(["a", "\udc00"])", 7},
    };
    for (const auto& c : cases) {
        const auto f = test::failure_of([&] { read_all(c.text); });
        EXPECT_EQ(f.file, "<string>") << c.text;
        EXPECT_EQ(f.line, 1) << c.text;
        EXPECT_EQ(f.column, c.column) << c.text;
        EXPECT_NE(f.message.find("Invalid escaped code point"), std::string::npos) << c.text;
    }
}

TEST(json_decoder, skip_element_consumes_whole_elements) {
    // - 5 is skipped as one negative number, and the object as one element together with its
    // nested array and object.
    json_decoder d("[null, 1] - 5, {\"a\": [true, {}], \"b\": \"c\"} 7");
    d.begin_array();
    d.skip_element();
    EXPECT_EQ(d.read_int(), 1);
    d.end_array();
    d.skip_element();
    d.skip_element();
    EXPECT_EQ(d.read_int(), 7);
    EXPECT_EQ(d.get_element_type(), element_type::end);
}

TEST(json_decoder, nesting_is_limited_to_a_thousand_levels) {
    for (const int levels : {1000, 1001}) {
        // For 3 levels the text is [[[]]]; 1000 levels pass and 1001 fail, whether skipped whole
        // or opened one by one.
        const std::string text = std::string(levels, '[') + std::string(levels, ']');
        const std::string expected = levels <= 1000 ? "no failure" : "Maximum nesting depth exceeded.";
        json_decoder skipper(text);
        EXPECT_EQ(message_of([&] { skipper.skip_element(); }), expected) << levels;
        json_decoder opener(text);
        EXPECT_EQ(message_of([&] {
                      for (int i = 0; i < levels; ++i)
                          opener.begin_array();
                  }),
                  expected)
            << levels;
    }
}

} // namespace
} // namespace corvane::sser
