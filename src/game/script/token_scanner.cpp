/*
 * Moves a cursor over tokens for the parser: tests look at the current token, and acceptors check
 * and consume it or throw parse_error at it. Blocks are found by counting INDENT and DEDENT
 * tokens, which accept_block uses to hand back a sub-range another scanner can walk and
 * skip_rest_of_line uses to recover after an error.
 */
#include "game/script/token_scanner.h"

#include "game/script/parse_error.h"
#include "util/log.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <sstream>

namespace corvane::tessera {

// The last token is the end, so the vector must not be empty.
token_scanner::token_scanner(const boost::container::vector<token>& tokens)
    : current_(&tokens.front()), end_(&tokens.back()) {}

const token& token_scanner::operator*() const {
    if (at_end())
        log(log_level::error, "Warning: Token '%s' beyond the end of token stream accessed.", *current_);
    return *current_;
}

bool token_scanner::token_is_symbol(const std::string& s) const {
    return token_is(token::symbol) && current_->text == s;
}

bool token_scanner::token_is_keyword(const std::string& s) const {
    return token_is(token::word) && current_->text == s;
}

void token_scanner::raise(const std::string& message) const {
    throw parse_error(*current_, message);
}

void token_scanner::accept_type(token::token_type type, const char* message) {
    if (!token_is(type))
        raise(message);
    ++current_;
}

std::string token_scanner::accept_name() {
    if (!token_is(token::word))
        raise("expected word");
    return (current_++)->text;
}

std::string token_scanner::accept_string() {
    if (!token_is(token::string))
        raise("expected string");
    return (current_++)->text;
}

void token_scanner::accept_symbol(const std::string& s) {
    if (!token_is_symbol(s))
        raise("expected symbol '" + s + "'");
    ++current_;
}

void token_scanner::accept_keyword(const std::string& s) {
    if (!token_is_keyword(s))
        raise("expected keyword '" + s + "'");
    ++current_;
}

void token_scanner::accept_newline() {
    accept_type(token::newline, "expected newline");
}

void token_scanner::accept_indent() {
    accept_type(token::indent, "expected indent");
}

void token_scanner::accept_dedent() {
    accept_type(token::dedent, "expected dedent");
}

// A stream read fails on no digits or a number beyond int, e.g. "ff" reads as 255.
bool read_hex_literal(const std::string& digits, int& result) {
    std::istringstream in(digits);
    in >> std::hex >> result;
    return !in.fail();
}

int token_scanner::accept_int() {
    bool negative = false;
    // Each "-" flips the sign: two give a positive number, three a negative one.
    while (token_is_symbol("-")) {
        ++current_;
        negative = !negative;
    }
    // Kept to name the word in errors, since accept_name moves past it.
    const token& word = *current_;
    const std::string text = accept_name();
    int n = 0;
    // Hex needs a digit after "0x"; the bare "0x" goes to decimal parsing and fails there.
    if (text.size() >= 3 && text.compare(0, 2, "0x") == 0) {
        if (!read_hex_literal(text.substr(2), n))
            throw parse_error(word, "Illegal hex literal");
    } else if (!boost::conversion::try_lexical_convert(text, n)) {
        throw parse_error(word, "Expected numeric literal");
    }
    return negative ? -n : n;
}

// Example with depth 1 over B INDENT C DEDENT DEDENT: the INDENT raises it to 2, the dedents bring
// it to 0, and it stops past the second.
void token_scanner::skip_block(int depth) {
    for (;;) {
        if (at_end())
            raise("indent unmatched by dedent");
        const token::token_type type = (current_++)->type;
        if (type == token::indent)
            ++depth;
        else if (type == token::dedent && --depth == 0)
            return;
    }
}

token_range token_scanner::accept_block() {
    if (at_end())
        raise("block expected");
    if (current_->type == token::newline) {
        ++current_;
        if (!token_is(token::indent))
            raise("block expected");
        const token_iterator first = ++current_;
        skip_block(1);
        // The range stops at the closing DEDENT, a real token, as the scanner requires.
        return {first, current_ - 1};
    }
    const token_iterator first = current_;
    while (!token_is(token::newline)) {
        // token_is is false at the end, so this check is what stops the loop there.
        if (at_end())
            raise("unterminated line");
        ++current_;
    }
    ++current_;
    // The NEWLINE is inside the range; its end is the token after it.
    return {first, current_};
}

void token_scanner::skip_rest_of_line() {
    const bool started_on_indent = token_is(token::indent);
    while (!at_end()) {
        if ((current_++)->type == token::newline)
            break;
    }
    // When both apply, the block that the line opened lies inside the one it started.
    int depth = started_on_indent ? 1 : 0;
    // Example INDENT a NEWLINE INDENT b DEDENT DEDENT: depth becomes 2 here and skip_block stops
    // after both dedents.
    if (token_is(token::indent)) {
        ++current_;
        ++depth;
    }
    if (depth > 0)
        skip_block(depth);
}

} // namespace corvane::tessera
