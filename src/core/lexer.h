#pragma once

#include "core/token.h"
#include "core/token_reader.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane {

namespace fs {
class path;
}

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
