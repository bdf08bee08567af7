/*
 * Builds indented JSON text with two spaces per level of nesting. kinds holds 1 for each open
 * object and 0 for each open array. in_object, key_next and first describe the innermost
 * container. write_separator runs before every element: after a key it writes ": ", and otherwise
 * it writes a comma after a previous sibling and a line break. An object with key "a" and value 1
 * thus becomes {, a line break, two spaces, "a": 1, a line break and }.
 */
#include "core/sser/json_encoder.h"

#include <utf8.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace corvane::sser {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

} // namespace

void json_encoder::write_line_break() {
    text += '\n';
    text.append(2 * kinds.size(), ' ');
}

void json_encoder::write_indentation() {
    if (first && kinds.empty())
        return;
    write_line_break();
}

void json_encoder::write_separator() {
    // A value after a key gets ": " and stays on the key's line; the next string is then a key.
    if (in_object && !key_next) {
        text += ": ";
        first = false;
        key_next = true;
        return;
    }
    if (!first)
        text += ',';
    write_indentation();
    first = false;
    if (in_object)
        key_next = false;
}

void json_encoder::write_code_point(std::uint32_t code_point) {
    switch (code_point) {
    case '"':
        text += "\\\"";
        return;
    case '\\':
        text += "\\\\";
        return;
    case '\n':
        text += "\\n";
        return;
    default:
        break;
    }
    if (code_point >= 0x20 && code_point <= 0x7E) {
        text += static_cast<char>(code_point);
        return;
    }
    if (code_point > 0xFFFF) {
        const std::uint32_t offset = code_point - 0x10000;
        write_code_point(0xD800 + (offset >> 10));
        write_code_point(0xDC00 + (offset & 0x3FF));
        return;
    }
    const char escape[] = {'\\',
                           'u',
                           hex_digits[code_point >> 12 & 0xF],
                           hex_digits[code_point >> 8 & 0xF],
                           hex_digits[code_point >> 4 & 0xF],
                           hex_digits[code_point & 0xF]};
    text.append(escape, sizeof escape);
}

void json_encoder::write_string(const qstring& s) {
    write_separator();
    text += '"';
    const std::string& bytes = s.str();
    auto it = bytes.begin();
    while (it != bytes.end()) {
        const auto byte = static_cast<unsigned char>(*it);
        // Printable ASCII other than quote and backslash is copied byte by byte; anything else is
        // decoded as one UTF-8 code point and escaped.
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
            ++it;
        } else {
            write_code_point(utf8::next(it, bytes.end()));
        }
    }
    text += '"';
}

void json_encoder::write_bool(bool b) {
    write_separator();
    text += b ? "true" : "false";
}

void json_encoder::write_null() {
    write_separator();
    text += "null";
}

void json_encoder::write_float(double x) {
    write_separator();
    char digits[32];
    // Tries precisions from 6 upward until the text reads back as the same double, stopping at 17
    // in any case; 0.1 stops at 6.
    for (int precision = 6;; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, x);
        if (precision == 17 || std::strtod(digits, nullptr) == x)
            break;
    }
    text += digits;
}

void json_encoder::write_int(long v) {
    write_separator();
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void json_encoder::write_uint(unsigned long v) {
    write_separator();
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void json_encoder::begin(bool is_object) {
    enter_level();
    write_separator();
    text += is_object ? '{' : '[';
    kinds.push_back(is_object ? 1 : 0);
    in_object = is_object;
    key_next = is_object;
    first = true;
}

void json_encoder::end(bool is_object) {
    leave_level();
    if (!kinds.empty())
        kinds.pop_back();
    in_object = !kinds.empty() && kinds.back() == 1;
    // The closing bracket goes on its own line at the enclosing level, except that an empty
    // outermost container closes at once as {} or [].
    if (!(first && kinds.empty()))
        write_line_break();
    text += is_object ? '}' : ']';
    // An enclosing object expects a key after this value, and a following sibling gets a comma.
    key_next = in_object;
    first = false;
}

} // namespace corvane::sser
