/*
 * Turns the lexer's tokens into decoder elements around one current token. peek lexes further
 * tokens into ahead_ on demand, and advance takes from there before lexing anew, so a multi-token
 * integer such as "- 5" can be inspected without being consumed. Escaped string texts, which the
 * lexer holds only until its next token, are copied into kept_texts_ and dropped once the current
 * token moves past them. Short decimal integers take a fast path, and the token scanner handles
 * every other number form and every error message. Each read ends by consuming one optional
 * separator.
 */
#include "core/sser/json_decoder.h"

#include "util/exception.h"

#include <cstdio>

namespace corvane::sser {

namespace {

const qstring& file_name() {
    static const qstring name("<string>");
    return name;
}

lexer_options json_options() {
    lexer_options options;
    options.hash_comments = true;
    options.join_surrogate_pairs = true;
    return options;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_symbol(const lexeme& t, std::string_view text) {
    return t.type == token::symbol && t.text == text;
}

bool is_sign(const lexeme& t) {
    return is_symbol(t, "-") || is_symbol(t, "+");
}

// The value of a word of at most 18 decimal digits, which always fits: the common case,
// read without the scanner's general number forms.
bool plain_decimal(const lexeme& t, long& value) {
    // More than 18 digits could overflow long, so such words are left to the scanner.
    if (t.type != token::word || t.text.empty() || t.text.size() > 18)
        return false;
    long v = 0;
    for (const char c : t.text) {
        if (!is_digit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

token scanner_token(const lexeme& t) {
    return token(file_name(), t.line, t.column, t.type, qstring(std::string(t.text)));
}

} // namespace

json_decoder::json_decoder(const std::string& text) : text_(text), reader_(text_, file_name(), json_options()) {
    advance();
}

bool json_decoder::lex_next(lexeme& out) const {
    try {
        if (!reader_.next(out))
            return false;
    } catch (const invalid_escaped_code_point& e) {
        char message[64];
        // The lexer's escape error becomes a parse_error at the escape's own line and column, with
        // the code point in hex.
        std::snprintf(message, sizeof message, "Invalid escaped code point 0x%x", e.code_point());
        BOOST_THROW_EXCEPTION(parse_error(file_name(), e.line, e.column, message));
    }
    if (reader_.buffers(out))
        out.text = kept_texts_.emplace_back(out.text);
    return true;
}

bool json_decoder::peek(std::size_t n, lexeme& out) const {
    // n counts from 1 for the token after current_, and ahead_ is filled up to it.
    while (ahead_.size() - ahead_first_ < n) {
        lexeme next;
        if (!lex_next(next))
            return false;
        ahead_.push_back(next);
    }
    out = ahead_[ahead_first_ + n - 1];
    return true;
}

void json_decoder::advance() {
    // A cached plain integer belongs to the token being left.
    plain_length_ = 0;
    lexeme next;
    if (ahead_first_ < ahead_.size()) {
        next = ahead_[ahead_first_++];
        // Once every read-ahead token is used, the buffer is emptied so it does not grow.
        if (ahead_first_ == ahead_.size()) {
            ahead_.clear();
            ahead_first_ = 0;
        }
    } else if (!lex_next(next)) {
        // current_ keeps the last token.
        at_end_ = true;
        return;
    }
    // Kept texts are in lexing order, so the oldest belongs to the outgoing current_ when their
    // data match. At the end, the return above leaves the last token's text in place.
    if (!kept_texts_.empty() && current_.text.data() == kept_texts_.front().data())
        kept_texts_.pop_front();
    current_ = next;
}

void json_decoder::advance(std::size_t n) {
    while (n-- > 0)
        advance();
}

void json_decoder::fail(const std::string& message) const {
    BOOST_THROW_EXCEPTION(parse_error(file_name(), current_.line, current_.column, message));
}

token_scanner json_decoder::scanner_here(boost::container::vector<token>& tokens) const {
    tokens.push_back(scanner_token(current_));
    if (at_end_)
        return token_scanner(tokens.cbegin(), tokens.cbegin(), true);
    // Each sign brings in the token after it, so "- - 7" gives three tokens; callers then advance
    // by that count.
    for (lexeme t = current_; is_sign(t) && peek(tokens.size(), t);)
        tokens.push_back(scanner_token(t));
    return token_scanner(tokens);
}

bool json_decoder::symbol_next(std::string_view text) const {
    return !at_end_ && is_symbol(current_, text);
}

bool json_decoder::word_next(std::string_view text) const {
    return !at_end_ && current_.type == token::word && current_.text == text;
}

void json_decoder::skip_separator() {
    if (symbol_next(",") || symbol_next(":"))
        advance();
}

element_type json_decoder::get_element_type() const {
    if (at_end_)
        return element_type::end;
    if (plain_length_ != 0)
        return element_type::integer;
    const lexeme& t = current_;
    bool maybe_integer = false;
    if (t.type == token::symbol) {
        if (t.text == "[")
            return element_type::array;
        if (t.text == "{")
            return element_type::object;
        if (t.text == "]" || t.text == "}")
            return element_type::end;
        maybe_integer = is_sign(t);
    } else if (t.type == token::word) {
        if (t.text == "null")
            return element_type::null;
        if (t.text == "true" || t.text == "false")
            return element_type::boolean;
        maybe_integer = is_digit(t.text[0]);
    } else if (t.type == token::string) {
        return element_type::string;
    }
    // A hit caches the value and length in the mutable members, so the following read_int need not
    // rescan.
    if (maybe_integer && plain_int_next(plain_value_, plain_length_))
        return element_type::integer;
    boost::container::vector<token> tokens;
    if (maybe_integer && scanner_here(tokens).token_is_int())
        return element_type::integer;
    // Any other token ends here, such as a word that is neither keyword nor number, or a sign that
    // leads to no integer.
    json_decoder::fail("Invalid json element");
}

bool json_decoder::plain_int_next(long& value, std::size_t& length) const {
    if (at_end_)
        return false;
    // Only "-" is handled here; "+" and the other forms go to the scanner. For "-42", the tokens
    // are "-" and "42", giving -42 and length 2.
    const bool negative = is_symbol(current_, "-");
    lexeme digits = current_;
    if (negative && !peek(1, digits))
        return false;
    if (!plain_decimal(digits, value))
        return false;
    if (negative)
        value = -value;
    length = negative ? 2 : 1;
    return true;
}

long json_decoder::read_int() {
    long v = plain_value_;
    std::size_t length = plain_length_;
    if (length == 0 && !plain_int_next(v, length)) {
        boost::container::vector<token> tokens;
        v = scanner_here(tokens).accept_int();
        // The scanner path consumes as many tokens as it was given.
        length = tokens.size();
    }
    advance(length);
    skip_separator();
    return v;
}

unsigned long json_decoder::read_uint() {
    boost::container::vector<token> tokens;
    const unsigned long v = scanner_here(tokens).accept_uint();
    advance(tokens.size());
    skip_separator();
    return v;
}

std::string json_decoder::read_string() {
    if (at_end_ || current_.type != token::string) {
        // For a token that is not a string, the scanner's accept_string is run on it so the
        // scanner's handling and message apply.
        boost::container::vector<token> tokens;
        scanner_here(tokens).accept_string();
    }
    std::string text(current_.text);
    advance();
    skip_separator();
    return text;
}

qstring json_decoder::read_qstring() {
    if (at_end_ || current_.type != token::string) {
        boost::container::vector<token> tokens;
        scanner_here(tokens).accept_string();
    }
    const qstring text = strings_.get(current_.text);
    advance();
    skip_separator();
    return text;
}

bool json_decoder::read_bool() {
    const bool b = word_next("true");
    // Anything but true or false is handed to the scanner as if false were expected.
    if (!b && !word_next("false")) {
        boost::container::vector<token> tokens;
        scanner_here(tokens).accept_keyword("false");
    }
    advance();
    skip_separator();
    return b;
}

void json_decoder::accept_bracket(std::string_view bracket) {
    if (!symbol_next(bracket)) {
        boost::container::vector<token> tokens;
        scanner_here(tokens).accept_symbol(std::string(bracket));
    }
    advance();
    skip_separator();
}

void json_decoder::begin_object() {
    // The depth is raised only when the bracket is there and before it is consumed, so too deep a
    // nesting fails at the bracket's position.
    if (symbol_next("{"))
        enter_level();
    accept_bracket("{");
}

void json_decoder::end_object() {
    accept_bracket("}");
    leave_level();
}

void json_decoder::begin_array() {
    if (symbol_next("["))
        enter_level();
    accept_bracket("[");
}

void json_decoder::end_array() {
    accept_bracket("]");
    leave_level();
}

void json_decoder::skip_element() {
    switch (get_element_type()) {
    case element_type::null:
        advance();
        skip_separator();
        return;
    case element_type::boolean:
        read_bool();
        return;
    case element_type::integer:
        read_int();
        return;
    case element_type::string:
        read_string();
        return;
    case element_type::array:
    case element_type::object: {
        // Containers are skipped by recursion, so nested ones are checked against the depth limit
        // by begin_object and begin_array.
        const bool is_object = get_element_type() == element_type::object;
        is_object ? begin_object() : begin_array();
        while (get_element_type() != element_type::end)
            skip_element();
        is_object ? end_object() : end_array();
        return;
    }
    case element_type::end:
        break;
    }
    fail("No element to skip.");
}

} // namespace corvane::sser
