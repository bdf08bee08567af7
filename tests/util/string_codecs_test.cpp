/*
 * Tests the text helpers of string_codecs: hex and base64 coding, conversion of byte-order-marked
 * and UTF-16 input to UTF-8, wide-string conversion, indenting, shortening and escaping text for
 * logs, rounding and SHA-512. Most tests are tables of input and expected output. Base64 and
 * SHA-512 are also compared with the base64 and sha512sum tools on seeded random data, passed
 * through a temporary folder. Decoding errors arrive either as a data_error, whose description
 * description_of_data_error extracts, or as the utf8 library's own exception types.
 */
#include "util/exception.h"
#include "util/logger.h"
#include "util/string_codecs.h"
#include "support/temp_folder.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/math/policies/error_handling.hpp>
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace std::string_literals;

std::string random_bytes(std::mt19937& rng, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(byte(rng));
    return data;
}

template <typename Function> std::string description_of_data_error(Function f) {
    try {
        f();
    } catch (const data_error& e) {
        const std::string* description = boost::get_error_info<error_description_info>(e);
        return description ? *description : "<no description>";
    }
    return "<no data_error>";
}

TEST(Hex, EncodesLowercaseHighNibbleFirst) {
    EXPECT_EQ(hex_encode("\x00\xAB\xFF"s), "00abff");
    EXPECT_EQ(hex_encode(""), "");
}

TEST(Hex, DecodesDigitsAndLookAlikes) {
    struct row {
        const char* text;
        std::string bytes;
    };
    const row rows[] = {
        {"00ABff", std::string("\x00\xAB\xFF", 3)},
        {"OO", std::string(1, '\0')},
        {"", ""},
        {"!|", "\x11"},
        {"lL", "\x11"},
        {"\u00B9\u2082", "\x12"},                 // superscript one, subscript two
        {"\u2079\u2089", "\x99"},                 // superscript and subscript nine
        {"\u2160\u2169", "\x1A"},                 // Roman numerals one and ten
        {"\u2178\u0424", "\x90"},                 // small Roman nine, Cyrillic EF
        {"\u249C\u24B7", "\xAB"},                 // parenthesised a, circled B
        {"\u24D2\u24B9", "\xCD"},                 // circled c, circled D
        {"\u0415\u24D5", "\xEF"},                 // Cyrillic IE, circled f
        {"\u03C2\u0392", "\xCB"},                 // Greek final sigma, capital beta
        {"\u00D8\u0456", std::string("\x01", 1)}, // slashed O, Cyrillic i
    };
    // Each pair of characters gives one byte, the first giving the high nibble: "lL" reads as 1
    // and 1, so 0x11.
    for (const row& r : rows)
        EXPECT_EQ(hex_decode(r.text), r.bytes) << r.text;
}

TEST(Hex, RejectsOtherCharacters) {
    // A blank, "x", capital I and the Cyrillic small es are no digits; the first digit
    // of a pair is checked before the second is read.
    for (const char* text : {"I0", "0I", " 0", "0x",
                             "\u0441"
                             "0",
                             "I", "0\u2071"})
        EXPECT_EQ(description_of_data_error([&] { hex_decode(text); }), "Illegal hex digit") << text;
}

TEST(Hex, PassesUtf8ErrorsThrough) {
    // Input is read as UTF-8 characters, so odd lengths and broken sequences raise the utf8
    // library's exceptions, not Illegal hex digit: in "abc" the reader runs out while fetching the
    // second digit of the last pair.
    EXPECT_THROW(hex_decode("abc"), utf8::not_enough_room);
    EXPECT_THROW(hex_decode("0\xC3"), utf8::not_enough_room);
    EXPECT_THROW(hex_decode("\xFF"
                            "0"),
                 utf8::invalid_utf8);
    EXPECT_THROW(hex_decode("\xED\xA0\x80"
                            "0"),
                 utf8::invalid_code_point);
}

TEST(Hex, RoundTripsRandomBytes) {
    std::mt19937 rng(11);
    for (std::size_t size : {1u, 2u, 17u, 256u}) {
        const std::string data = random_bytes(rng, size);
        EXPECT_EQ(hex_decode(hex_encode(data)), data);
    }
}

TEST(Base64, EncodesBlocksAndLines) {
    // Each line of at most 64 characters ends with a newline, and a short last group is padded
    // with =.
    EXPECT_EQ(base64_encode("Man"), "TWFu\n");
    EXPECT_EQ(base64_encode("Ma"), "TWE=\n");
    EXPECT_EQ(base64_encode("M"), "TQ==\n");
    EXPECT_EQ(base64_encode(""), "");
    const std::string line(64, 'A');
    EXPECT_EQ(base64_encode(std::string(48, '\0')), line + "\n");
    // 48 bytes fill exactly one 64-character line, so a 49th byte starts a new line holding one
    // padded group.
    EXPECT_EQ(base64_encode(std::string(49, '\0')), line + "\nAA==\n");
    EXPECT_EQ(base64_encode(std::string(96, '\0')), line + "\n" + line + "\n");
}

TEST(Base64, DecodesPaddedUnpaddedAndSplitText) {
    struct row {
        const char* text;
        const char* bytes;
    };
    const row rows[] = {
        {"TWE=", "Ma"}, {"TWE", "Ma"}, {"TW\nFu", "Man"},        {"TQ==\n=\n", "M"},       {"TWFuA", "Man"},
        {"", ""},       {"\n", ""},    {"-_-_", "\xFB\xFF\xBF"}, {"+/+/", "\xFB\xFF\xBF"}, {"TWFu\n", "Man"},
    };
    // Padding is optional and newlines are skipped. The URL-safe - and _ decode like + and /, and
    // = may still come after a newline. A lone leftover character, such as the A in TWFuA, adds no
    // byte.
    for (const row& r : rows)
        EXPECT_EQ(base64_decode(r.text), r.bytes) << r.text;
}

TEST(Base64, RejectsCharactersOutsideTheAlphabetAndAfterPadding) {
    // A carriage return, anything after padding, a blank or a character outside both alphabets is
    // refused.
    for (const char* text : {"TWFu\r\n", "TQ==A", "TQ==\nA", "TW Fu", "TW*u", "TQ=\r"})
        EXPECT_EQ(description_of_data_error([&] { base64_decode(text); }), "Illegal base64 character")
            << text;
}

TEST(Base64, AgreesWithTheBase64Tool) {
    corvane::test::temp_folder folder;
    std::mt19937 rng(7);
    for (std::size_t size : {0u, 1u, 2u, 3u, 47u, 48u, 49u, 95u, 96u, 97u, 1000u, 4099u}) {
        const std::string data = random_bytes(rng, size);
        folder.put("in", data);
        // -w 64 makes the tool wrap at 64 columns like base64_encode; the sizes sit on either side
        // of the 3-byte group and 48-byte line boundaries.
        ASSERT_TRUE(corvane::test::run("base64 -w 64 " + folder.quoted("in") + " > " + folder.quoted("out")));
        const std::string expected = folder.get("out");
        EXPECT_EQ(base64_encode(data), expected) << size;
        EXPECT_EQ(base64_decode(expected), data) << size;
    }
}

TEST(AsUtf8, NormalisesByteOrderMarksUtf16AndLineEnds) {
    struct row {
        std::string in;
        std::string out;
    };
    const row rows[] = {
        {"\xEF\xBB\xBF"
         "a"s,
         "a"},
        {"a\r\nb\rc\r"s, "a\nb\nc\n"},
        {"\r\r\n\n"s, "\n\n\n"},
        {"\xFF\xFE"
         "A\0B\0"s,
         "AB"},
        {"\xFE\xFF\0A"s, "A"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"}, // surrogate pair
        {"\xFF\xFE"
         "A\0\r\0"s,
         "A\n"}, // line end after conversion
        {"\xFF\xFE"
         "A\0B"s,
         "A"}, // odd final byte dropped
        {""s, ""},
    };
    corvane::test::log_capture logger;
    // The byte-order mark chooses little- or big-endian UTF-16 and is removed, and CR or CRLF turn
    // into LF after any conversion; the empty log shows none of these inputs counts as an error.
    for (const row& r : rows)
        EXPECT_EQ(as_utf8(r.in), r.out);
    EXPECT_TRUE(logger.lines.empty());
}

TEST(AsUtf8, LogsInvalidUtf8OnceAndKeepsIt) {
    corvane::test::log_capture logger;
    // Bytes that are not valid UTF-8 come back unchanged, with one error line quoting the text.
    EXPECT_EQ(as_utf8("a\xFF"
                      "b"),
              "a\xFF"
              "b");
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, log_level::error);
    EXPECT_EQ(logger.lines[0].second, "Invalid utf8: a\xFF"
                                      "b");
}

TEST(AsUtf8, RejectsUnpairedSurrogatesInUtf16) {
    // A high surrogate followed by a letter, and a lone low surrogate, both throw
    // utf8::invalid_utf16.
    EXPECT_THROW(as_utf8("\xFF\xFE\x00\xD8"
                         "A\0"s),
                 utf8::invalid_utf16);
    EXPECT_THROW(as_utf8("\xFE\xFF\xDC\x00"s), utf8::invalid_utf16);
}

TEST(WideText, ConvertsBothWays) {
    const std::wstring wide = L"a\u00E9\u20AC\U0001F600";
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(as_utf8(wide), utf8);
    EXPECT_EQ(utf8_to_wstring(utf8), wide);
    EXPECT_EQ(as_utf8(std::wstring()), "");
    EXPECT_EQ(utf8_to_wstring(""), L"");
}

TEST(WideText, RejectsInvalidCodePointsAndSequences) {
    // A surrogate, a value beyond 0x10FFFF and -1 have no UTF-8 form; the UTF-8 rows cover an
    // overlong NUL, a stray continuation byte, a cut sequence, an encoded surrogate and U+110000.
    EXPECT_THROW(as_utf8(std::wstring(1, wchar_t(0xD800))), utf8::invalid_code_point);
    EXPECT_THROW(as_utf8(std::wstring(1, wchar_t(0x110000))), utf8::invalid_code_point);
    EXPECT_THROW(as_utf8(std::wstring(1, wchar_t(-1))), utf8::invalid_code_point);
    EXPECT_THROW(utf8_to_wstring("\xC0\x80"), utf8::invalid_utf8);
    EXPECT_THROW(utf8_to_wstring("a\x80"), utf8::invalid_utf8);
    EXPECT_THROW(utf8_to_wstring("\xE2\x82"), utf8::not_enough_room);
    EXPECT_THROW(utf8_to_wstring("\xED\xA0\x80"), utf8::invalid_code_point);
    EXPECT_THROW(utf8_to_wstring("\xF4\x90\x80\x80"), utf8::invalid_code_point);
}

TEST(Indent, PrefixesEveryLine) {
    struct row {
        const char* text;
        int n;
        const char* out;
    };
    const row rows[] = {
        {"a\nb", 2, "  a\n  b"}, {"a\n", 2, "  a\n"}, {"", 3, "   "},
        {"\n\n", 1, " \n \n"},   {"a\nb", 0, "a\nb"}, {"a\nb", -4, "a\nb"},
    };
    // A prefix of n blanks starts the text and every line after a newline. None follows a final
    // newline, empty text still gets one, and n of zero or less changes nothing.
    for (const row& r : rows)
        EXPECT_EQ(indent(r.text, r.n), r.out) << r.text << " " << r.n;
}

TEST(QuotedForLog, CutsTextsLongerThanTheLimitAndMarksTheCut) {
    const std::string two_megabytes_of_nul(2 << 20, '\0');
    std::string nul_quoted;
    for (int i = 0; i < 49; ++i)
        nul_quoted += "\\x00";
    std::string e_acute_100;
    for (int i = 0; i < 100; ++i)
        e_acute_100 += "\xC3\xA9";
    // The limit is 200 bytes including the three dots, so 201 letters keep 197. Escapes are never
    // split: NUL's four-byte \x00 fits 49 times, 196 bytes, and 198 letters plus one escape keep
    // 197 letters. Whole characters are kept too, so 202 bytes of two-byte e-acute keep 98
    // characters.
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(200, 'a') + "b", std::string(197, 'a') + "..."},
        {two_megabytes_of_nul, nul_quoted + "..."},
        // Two-byte characters: 200 bytes of them whole; one more is cut between characters.
        {e_acute_100, e_acute_100},
        {e_acute_100 + "\xC3\xA9", e_acute_100.substr(0, 196) + "..."},
        {std::string(198, 'a') + "\x01", std::string(197, 'a') + "..."},
    };
    for (const auto& [text, quoted] : rows) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(quoted_for_log(text), quoted);
    }
}

// What is not printable text is written as \xNN: control bytes, NUL, DEL, C1 controls
// and bytes of no valid character (a lone lead or trail byte, an overlong form, a
// surrogate, 0xFF); printable characters of any length stay as they are.
TEST(QuotedForLog, WritesBytesThatAreNoPrintableTextAsEscapes) {
    const std::pair<std::string, std::string> rows[] = {
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"\x7F\x1B[31m", "\\x7f\\x1b[31m"},
        {"\xC2\x85", "\\xc2\\x85"},
        {"\xFF\xFE", "\\xff\\xfe"},
        {"\xC3", "\\xc3"},
        {"\xA9x", "\\xa9x"},
        {"\xC0\xAF", "\\xc0\\xaf"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x99\x82 \\x", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x99\x82 \\x"},
    };
    // Escaping ESC turns a terminal colour sequence into plain text, and a literal backslash-x in
    // the input is left as it is.
    for (const auto& [text, quoted] : rows)
        EXPECT_EQ(quoted_for_log(text), quoted) << quoted;
}

TEST(Lround, RoundsHalvesAwayFromZero) {
    struct row {
        double x;
        long out;
    };
    const row rows[] = {
        {2.5, 3},
        {-2.5, -3},
        {-0.5, -1},
        {0.5, 1},
        {0.49999999999999994, 0},
        {-0.49999999999999994, 0},
        {1.4999999999999998, 1},
        {4503599627370497.0, 4503599627370497},
        {-9223372036854775808.0, std::numeric_limits<long>::min()},
        {9223372036854774784.0, 9223372036854774784},
    };
    // 0.49999999999999994 is the largest double below 0.5 and must give 0, and 4503599627370497 is
    // 2^52 + 1, exact in a double. The last two rows are -2^63, which is
    // std::numeric_limits<long>::min() here, and the largest double below 2^63.
    for (const row& r : rows)
        EXPECT_EQ(lround(r.x), r.out) << r.x;
}

TEST(Lround, RaisesTheRoundingErrorForValuesWithoutAnInteger) {
    // NaN, the infinities, 2^63, the next double below -2^63 and 1e300 fit no long, so
    // boost::math::rounding_error is thrown.
    for (double x :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          9223372036854775808.0, -9223372036854777856.0, 1e300})
        EXPECT_THROW(lround(x), boost::math::rounding_error) << x;
    try {
        lround(std::nan(""));
    } catch (const boost::math::rounding_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("boost::math::round<double>(double)"), std::string::npos) << what;
        EXPECT_NE(what.find("can not be represented in the target integer type."), std::string::npos) << what;
    }
}

TEST(Sha512, DigestsTheEmptyStringAndConcatenations) {
    const sha512_digest empty = sha512("");
    // cf83e135 is the start of the well-known SHA-512 digest of the empty string.
    EXPECT_EQ(hex_encode(std::string(empty.begin(), empty.begin() + 4)), "cf83e135");
    EXPECT_EQ(sha512("ab", "c"), sha512("abc"));
    EXPECT_EQ(sha512("", ""), empty);
}

TEST(Sha512, AgreesWithSha512sum) {
    corvane::test::temp_folder folder;
    std::mt19937 rng(3);
    // SHA-512 works on 128-byte blocks and its padding needs 17 bytes, so 111 bytes fit in one
    // block, 112 need a second, and 128 and 129 cross a block boundary.
    for (std::size_t size : {0u, 1u, 111u, 112u, 127u, 128u, 129u, 5000u}) {
        const std::string data = random_bytes(rng, size);
        folder.put("in", data);
        ASSERT_TRUE(corvane::test::run("sha512sum " + folder.quoted("in") + " > " + folder.quoted("out")));
        const sha512_digest digest = sha512(data);
        EXPECT_EQ(hex_encode(std::string(digest.begin(), digest.end())), folder.get("out").substr(0, 128))
            << size;
        // Splitting at a third exercises the two-part form, with an empty first part when size is
        // 0 or 1.
        EXPECT_EQ(sha512(data.substr(0, size / 3), data.substr(size / 3)), digest) << size;
    }
}

} // namespace
} // namespace corvane
