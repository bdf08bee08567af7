/*
 * Formats tokens for diagnostics: the kind's name, the text only for symbols, words and strings,
 * then file, line and column.
 */
#include "game/script/token.h"

#include <ostream>

namespace corvane::tessera {

namespace {

const char* type_name(token::token_type type) {
    switch (type) {
    case token::indent:
        return "INDENT";
    case token::dedent:
        return "DEDENT";
    case token::newline:
        return "NEWLINE";
    case token::symbol:
        return "SYMBOL";
    case token::word:
        return "WORD";
    case token::string:
        return "STRING";
    case token::eof:
        return "EOF";
    // Reached only by a type value outside the enum.
    default:
        return "<unkown>";
    }
}

// Indents, dedents, newlines and EOF are printed by kind alone, with no text.
bool prints_text(token::token_type type) {
    return type == token::symbol || type == token::word || type == token::string;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const token& t) {
    os << type_name(t.type);
    if (prints_text(t.type))
        os << " ('" << t.text << "')";
    return os << " [File: '" << t.file << "' Line: " << t.line << " Column: " << t.column << "]";
}

} // namespace corvane::tessera
