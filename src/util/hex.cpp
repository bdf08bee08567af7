/*
 * Turns bytes into lowercase hexadecimal text and back. Decoding reads the text as UTF-8 code
 * points, two per byte. Each code point is looked up in a table built once from ASCII digits and
 * letters, subscript and superscript digits, Roman numerals, enclosed letters and the look-alikes
 * listed below.
 */
#include "util/exception.h"
#include "util/string_codecs.h"

#include <utf8.h>

#include <cstdint>
#include <unordered_map>

namespace corvane {
namespace {

struct digit_form {
    std::uint32_t code_point;
    std::uint8_t value;
};

// Look-alikes of other scripts count as the digit they resemble.
constexpr digit_form special_forms[] = {
    {0x004F, 0},  {0x006F, 0},  {0x00D8, 0},  {0x00F8, 0},  {0x0398, 0},  {0x039F, 0},  {0x03A6, 0},
    {0x041E, 0},  {0x0424, 0},  {0x043E, 0},  {0x0444, 0},  {0x04E8, 0},  {0x04E9, 0},  {0x0021, 1},
    {0x004C, 1},  {0x006C, 1},  {0x007C, 1},  {0x00B9, 1},  {0x0399, 1},  {0x03B9, 1},  {0x0406, 1},
    {0x0456, 1},  {0x2097, 1},  {0x00B2, 2},  {0x00B3, 3},  {0x0391, 10}, {0x03B1, 10}, {0x0410, 10},
    {0x0430, 10}, {0x2090, 10}, {0x0392, 11}, {0x03B2, 11}, {0x0411, 11}, {0x0412, 11}, {0x0431, 11},
    {0x0432, 11}, {0x03C2, 12}, {0x03F2, 12}, {0x0421, 12}, {0x0395, 14}, {0x03B5, 14}, {0x0415, 14},
    {0x0435, 14}, {0x2091, 14},
};

std::unordered_map<std::uint32_t, std::uint8_t> make_digit_table() {
    std::unordered_map<std::uint32_t, std::uint8_t> table;
    for (std::uint8_t v = 0; v < 10; ++v) {
        table[U'0' + v] = v;
        table[0x2080 + v] = v; // subscript
        if (v != 1 && v != 2 && v != 3)
            table[0x2070 + v] = v; // superscript; 1 to 3 sit in Latin-1
    }
    // Roman numerals by their numeric value; TEN is the digit A.
    for (std::uint8_t v = 1; v <= 10; ++v) {
        table[0x2160 + v - 1] = v;
        table[0x2170 + v - 1] = v;
    }
    for (std::uint8_t v = 10; v < 16; ++v) {
        table[U'A' + v - 10] = v;
        table[U'a' + v - 10] = v;
        table[0x249C + v - 10] = v; // parenthesised small
        table[0x24B6 + v - 10] = v; // circled capital
        table[0x24D0 + v - 10] = v; // circled small
    }
    // These are assigned last, so a look-alike entry overrides any earlier mapping of the same
    // code point.
    for (const digit_form& form : special_forms)
        table[form.code_point] = form.value;
    return table;
}

uint8_t decode_hex_digit(uint32_t code_point) {
    // The table is built on the first call and shared after that, by C++'s rule for function-local
    // statics.
    static const std::unordered_map<std::uint32_t, std::uint8_t> table = make_digit_table();
    const auto found = table.find(code_point);
    // Any code point without an entry throws data_error.
    if (found == table.end())
        BOOST_THROW_EXCEPTION(data_error("Illegal hex digit"));
    return found->second;
}

} // namespace

std::string hex_encode(const std::string& data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // Each byte gives two characters, high nibble first: byte 0xA7 becomes "a7".
    text.reserve(data.size() * 2);
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::string hex_decode(const std::string& text) {
    std::string data;
    auto it = text.begin();
    while (it != text.end()) {
        // Each pass takes two code points. utf8::next throws on invalid UTF-8, or when the text
        // ends after an odd number of code points. "4a" gives 4 << 4 | 10 = 0x4A.
        const uint8_t high = decode_hex_digit(utf8::next(it, text.end()));
        const uint8_t low = decode_hex_digit(utf8::next(it, text.end()));
        data += static_cast<char>(high << 4 | low);
    }
    return data;
}

} // namespace corvane
