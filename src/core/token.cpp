/*
 * Formats a token for messages as its type name, then its quoted text for the types that carry
 * text, then its file, line and column in brackets.
 */
#include "core/token.h"

#include <ostream>

namespace corvane {

namespace {

const char* type_name(token::token_type type) {
    switch (type) {
    case token::symbol:
        return "SYMBOL";
    case token::word:
        return "WORD";
    case token::string:
        return "STRING";
    case token::resource:
        return "RESOURCE";
    case token::eof:
        return "EOF";
    default:
        return "<unkown>";
    }
}

bool prints_text(token::token_type type) {
    return type == token::symbol || type == token::word || type == token::string || type == token::resource;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const token& t) {
    os << type_name(t.type);
    if (prints_text(t.type))
        os << " ('" << t.text << "')";
    // The position is printed for every type, EOF included.
    return os << " [File: '" << t.file << "' Line: " << t.line << " Column: " << t.column << "]";
}

} // namespace corvane
