/*
 * Converts raw file bytes and wide strings to and from UTF-8, and renders text for log lines.
 * as_utf8 picks an encoding from a leading byte-order mark, converts UTF-16 through utf16_to_utf8,
 * logs bad UTF-8 rather than rejecting it, and finishes with with_unix_line_ends. quoted_for_log
 * builds its output piece by piece from next_quoted_piece and cuts it to max_quoted_bytes.
 */
#include "util/log.h"
#include "util/string_codecs.h"

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace corvane {
namespace {

// Bytes are compared as unsigned char, so values of 0x80 and above match whether char is signed or
// not.
bool starts_with_bytes(const std::string& text, std::initializer_list<unsigned char> bytes) {
    if (text.size() < bytes.size())
        return false;
    auto it = text.begin();
    for (const unsigned char b : bytes)
        if (static_cast<unsigned char>(*it++) != b)
            return false;
    return true;
}

// An odd byte after the last whole code unit cannot be part of any character and is dropped.
std::string utf16_to_utf8(const std::string& bytes, bool little_endian) {
    std::vector<std::uint16_t> units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Pairs bytes into 16-bit units in the stated order: bytes 41 00 make 0x0041 little-endian
        // and 0x4100 big-endian.
        units.push_back(little_endian ? static_cast<std::uint16_t>(second << 8 | first)
                                      : static_cast<std::uint16_t>(first << 8 | second));
    }
    std::string text;
    utf8::utf16to8(units.begin(), units.end(), std::back_inserter(text));
    return text;
}

bool is_control(std::uint32_t code_point) {
    // C0 controls, DEL and the C1 range count as control characters.
    return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

// The next piece of a quote, taken from the text at it: a printable character whole, or
// else its first byte written as \xNN.
std::string next_quoted_piece(std::string::const_iterator& it, std::string::const_iterator end) {
    std::uint32_t code_point = 0;
    auto next = it;
    // A valid, printable character is copied whole and it moves past it. Anything else escapes
    // only its first byte, so the next call restarts at the following byte; a tab, for example,
    // becomes \x09.
    if (utf8::internal::validate_next(next, end, code_point) == utf8::internal::UTF8_OK && !is_control(code_point)) {
        std::string piece(it, next);
        it = next;
        return piece;
    }
    return "\\x" + hex_encode(std::string(1, *it++));
}

} // namespace

std::string quoted_for_log(const std::string& text) {
    static const std::string cut_mark = "...";
    std::string quoted;
    // Where the quote ends should the next piece not fit: the last piece boundary that
    // leaves room for the mark.
    std::size_t cut = 0;
    for (auto it = text.cbegin(); it != text.cend();) {
        const std::string piece = next_quoted_piece(it, text.cend());
        // cut moves only while the mark still fits after it. With 250 'a' bytes, cut stops at 197,
        // the 201st byte overflows, and the result is 197 a's plus the mark, 200 bytes. Text that
        // fits whole comes back without the mark.
        if (quoted.size() + piece.size() > max_quoted_bytes)
            return quoted.substr(0, cut) + cut_mark;
        quoted += piece;
        if (quoted.size() + cut_mark.size() <= max_quoted_bytes)
            cut = quoted.size();
    }
    return quoted;
}

std::string with_unix_line_ends(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    // A CR before an LF is dropped so that the LF alone remains, and any other CR becomes LF:
    // "a\r\r\nb" gives "a\n\nb".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

std::string as_utf8(const std::string& text) {
    std::string result;
    // The UTF-8 mark is tested first; the two UTF-16 marks differ only in byte order.
    if (starts_with_bytes(text, {0xEF, 0xBB, 0xBF}))
        result = text.substr(3);
    else if (starts_with_bytes(text, {0xFF, 0xFE}))
        result = utf16_to_utf8(text.substr(2), true);
    else if (starts_with_bytes(text, {0xFE, 0xFF}))
        result = utf16_to_utf8(text.substr(2), false);
    else
        result = text;
    // Invalid sequences are logged but kept. Line ends are normalised after conversion, so UTF-16
    // input gets the same treatment.
    if (utf8::find_invalid(result.begin(), result.end()) != result.end())
        log_error("Invalid utf8: %s", result);
    return with_unix_line_ends(result);
}

std::string as_utf8(const std::wstring& text) {
    std::string result;
    for (const wchar_t c : text)
        utf8::append(static_cast<std::uint32_t>(c), std::back_inserter(result));
    return result;
}

std::wstring utf8_to_wstring(const std::string& text) {
    std::wstring result;
    auto it = text.begin();
    while (it != text.end())
        result += static_cast<wchar_t>(utf8::next(it, text.end()));
    return result;
}

} // namespace corvane
