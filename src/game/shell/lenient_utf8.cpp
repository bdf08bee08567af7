/*
 * Reads UTF-8 leniently with the utf8 library's validator; the two index helpers measure and
 * locate sequences by that same reading.
 */
#include "game/shell/lenient_utf8.h"

#include <utf8.h>

#include <cstdint>

namespace corvane::tessera {

namespace {

constexpr std::size_t longest_sequence = 4;

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

// p must not be at end; validation runs on a copy, so a failed sequence moves p by one byte only.
unsigned int next_code_point(std::string::const_iterator& p, std::string::const_iterator end) {
    auto probe = p;
    std::uint32_t code = 0;
    if (utf8::internal::validate_next(probe, end, code) == utf8::internal::UTF8_OK) {
        p = probe;
        return code;
    }
    return static_cast<unsigned char>(*p++);
}

std::size_t sequence_length(const std::string& text, std::size_t i) {
    auto p = text.begin() + std::ptrdiff_t(i);
    next_code_point(p, text.end());
    return std::size_t(p - text.begin()) - i;
}

std::size_t sequence_start(const std::string& text, std::size_t i) {
    if (i >= text.size() || !is_continuation(text[i]))
        return i;
    // Walks back at most three bytes, never before index 0. In C3 A9, index 1 gives 0, whose
    // sequence spans both bytes. In 61 A9, the sequence at 0 ends before 1, so 1 is returned.
    for (std::size_t back = 1; back < longest_sequence && back <= i; ++back) {
        const std::size_t start = i - back;
        if (!is_continuation(text[start]))
            return start + sequence_length(text, start) > i ? start : i;
    }
    return i;
}

} // namespace corvane::tessera
