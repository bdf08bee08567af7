#pragma once

#include "core/token.h"

#include <boost/container/vector.hpp>
#include <utf8.h>

#include <cstdint>

#include <string>

namespace corvane {

namespace fs {
class path;
}

struct lexer_options {
    bool hash_comments = false;
    // Joins a \u high surrogate directly followed by a \u low surrogate into the one
    // code point the pair stands for (as JSON writes code points above U+FFFF).
    bool join_surrogate_pairs = false;
};

// An escaped code point that is no valid one, with the place of its string.
class invalid_escaped_code_point : public utf8::invalid_code_point {
public:
    invalid_escaped_code_point(std::uint32_t code_point, int line, int column)
        : utf8::invalid_code_point(code_point), line(line), column(column) {}

    int line;
    int column;
};

// Lexes a whole text into tokens in source order. Lexical problems are logged with
// their position and the offending input dropped; lexing always goes on.
// Throws invalid_escaped_code_point (a utf8::invalid_code_point) for an escaped code point
// that is no valid one.
boost::container::vector<token> lex(const std::string& text, const qstring& file_name,
                                    const lexer_options& options);
// Lexes a file read as text; the path's text is the file name of its tokens and messages.
// Whatever reading the file throws leaves this call.
boost::container::vector<token> lex(const fs::path& path, const lexer_options& options);

} // namespace corvane
