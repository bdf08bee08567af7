/*
 * Walks a span of tokens as a parser's cursor. The accept methods check the current token's type
 * or text, return it or its parsed value and advance. Otherwise they throw parse_error at that
 * token's place or, past the end, at the place recorded for end of input. Lines follow
 * indentation: begin_line pushes the current token's column, and any later token at or left of
 * that column ends the line until end_line pops it. accept_line and accept_block cut the following
 * indented tokens into a sub-scanner, and the token_is predicates try an accept on a copy.
 */
#include "core/token_scanner.h"

#include "util/exception.h"
#include "util/float_codec.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <limits>

namespace corvane {

namespace {

// 2^63 is the magnitude of the smallest int64 and one more than the largest.
constexpr std::uint64_t int64_limit = std::uint64_t(1) << 63;

bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

// 0-9 and a-z (or A-Z) as 0 to 35; every other byte is no digit in any base.
unsigned digit_value(char c) {
    if (is_decimal_digit(c))
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned>(c - 'A' + 10);
    // This value compares no less than any base, so it stops every digit loop.
    return std::numeric_limits<unsigned>::max();
}

} // namespace

token_scanner::token_scanner(const boost::container::vector<token>& tokens)
    : cur(tokens.data()), end(tokens.empty() ? tokens.data() : tokens.data() + tokens.size()) {
    // No larger span surrounds this one, so end of input is placed at the last token.
    set_file_pos(false);
}

token_scanner::token_scanner(const_iterator first, const_iterator last, bool end_inside)
    : token_scanner(first.get_ptr(), last.get_ptr(), end_inside) {}

token_scanner::token_scanner(const token* first, const token* last, bool end_inside) : cur(first), end(last) {
    set_file_pos(end_inside);
}

// With end_inside the span was cut from a larger one, and *end is the first token after it, so
// errors at the end point there. Otherwise they point at the last token, or at an empty place for
// an empty span.
void token_scanner::set_file_pos(bool end_inside) {
    if (end_inside) {
        eof_file = end->file;
        eof_line = end->line;
        eof_column = end->column;
    } else if (cur != end) {
        const token& last = end[-1];
        eof_file = last.file;
        eof_line = last.line;
        eof_column = last.column;
    } else {
        eof_file = qstring();
        eof_line = 0;
        eof_column = 0;
    }
}

bool token_scanner::past_line_end() const {
    // at_line_start exempts the token that begin_line just recorded. For a line begun at column 5,
    // any later token at column 5 or less ends the line, while one at column 9 continues it.
    return cur != end && !line_columns.empty() && !at_line_start && cur->column <= line_columns.back();
}

bool token_scanner::at_end() const {
    return cur == end || past_line_end();
}

const token& token_scanner::operator*() const {
    if (!available())
        fail("Access past end of line");
    return *cur;
}

const token* token_scanner::operator->() const {
    return &**this;
}

token_scanner& token_scanner::operator++() {
    ++cur;
    // Moving past any token clears the flag, so the line's first token exempts only itself.
    at_line_start = false;
    return *this;
}

token token_scanner::accept_token() {
    if (!available())
        fail("At end of line");
    const token t = *cur;
    ++*this;
    return t;
}

// Must be called inside a catch block. It steps back over the sign taken before a failed nested
// accept, restores at_line_start if that sign began the line, and rethrows, so a failed accept
// leaves the scanner where it was.
void token_scanner::revert() {
    --cur;
    if (!line_columns.empty() && cur->column == line_columns.back())
        at_line_start = true;
    throw;
}

void token_scanner::fail(const std::string& message) const {
    // At the end of the span, the recorded end-of-input place is used.
    if (cur == end)
        BOOST_THROW_EXCEPTION(parse_error(eof_file, eof_line, eof_column, message));
    BOOST_THROW_EXCEPTION(parse_error(cur->file, cur->line, cur->column, message));
}

qstring token_scanner::accept_typed(token::token_type type, const char* message) {
    if (!available_of(type))
        fail(message);
    const qstring text = cur->text;
    ++*this;
    return text;
}

qstring token_scanner::accept_name() {
    return accept_typed(token::word, "expected word");
}
qstring token_scanner::accept_resource_name() {
    return accept_typed(token::resource, "expected resource");
}
qstring token_scanner::accept_string() {
    return accept_typed(token::string, "expected string");
}
qstring token_scanner::accept_single_quote_string() {
    return accept_typed(token::single_quote_string, "expected single quote string");
}

// Equal texts are one interned entry, so comparing the bytes gives what comparing
// entries would, without interning the wanted text on every call.
bool token_scanner::token_is_symbol(const std::string& text) const {
    // Word tokens also match, as long as their text equals the sign.
    return available_sign(text);
}

bool token_scanner::token_is_keyword(const std::string& text) const {
    return available_of(token::word) && cur->text.str() == text;
}

void token_scanner::accept_symbol(const std::string& text) {
    if (!token_is_symbol(text))
        fail("expected symbol '" + text + "'");
    ++*this;
}

void token_scanner::accept_keyword(const std::string& text) {
    if (!token_is_keyword(text))
        fail("expected keyword '" + text + "'");
    ++*this;
}

bool token_scanner::available_sign(std::string_view sign) const {
    return available() && (cur->type == token::symbol || cur->type == token::word) && cur->text.str() == sign;
}

// Accepts decimal, or, when the text has at least three characters, a 0x, 0o or 0b prefix,
// followed by an optional M (times 2^20) or k (times 2^10). For example, "0x1k" is 1 << 10 = 1024
// and "4M" is 4194304. Anything after the suffix is illegal.
std::uint64_t token_scanner::parse_uint_text(const std::string& text) const {
    if (text.empty() || !is_decimal_digit(text[0]))
        fail("expected number");
    unsigned base = 10;
    std::size_t i = 0;
    if (text.size() >= 3 && text[0] == '0') {
        const char prefix = text[1];
        // Any other second character keeps base 10 from the first digit, so "012" is twelve.
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        i = base == 10 ? 0 : 2;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && digit_value(text[i]) < base; ++i) {
        // Each step is checked for overflow, so 2^64 written in full fails instead of wrapping.
        if (__builtin_mul_overflow(value, base, &value) ||
            __builtin_add_overflow(value, digit_value(text[i]), &value))
            fail("Illegal numeric literal");
    }
    if (i < text.size() && (text[i] == 'M' || text[i] == 'k')) {
        const int shift = text[i] == 'M' ? 20 : 10;
        // The shift is checked for overflow before it is applied.
        if (value > std::numeric_limits<std::uint64_t>::max() >> shift)
            fail("Illegal numeric literal");
        value <<= shift;
        ++i;
    }
    if (i < text.size())
        fail("Illegal numeric literal");
    return value;
}

std::uint64_t token_scanner::accept_uint() {
    // Each leading '+' token is consumed and the rest is parsed recursively. On failure, revert
    // puts the '+' back before the error propagates.
    if (available_sign("+")) {
        ++*this;
        try {
            return accept_uint();
        } catch (...) {
            revert();
        }
    }
    // The lexer hands numbers out as word tokens.
    if (!available_of(token::word))
        fail("expected number");
    const std::uint64_t value = parse_uint_text(cur->text);
    ++*this;
    return value;
}

std::int64_t token_scanner::accept_int() {
    if (available_sign("-")) {
        ++*this;
        std::uint64_t magnitude = 0;
        try {
            magnitude = accept_uint();
        } catch (...) {
            revert();
        }
        // A '-' allows magnitudes up to 2^63, so the smallest int64 can be written. The unsigned
        // negation then becomes the negative value.
        if (magnitude > int64_limit)
            fail("Negative integer out of range.");
        return static_cast<std::int64_t>(0 - magnitude);
    }
    const std::uint64_t value = accept_uint();
    // Without a sign, the largest accepted value is 2^63 - 1.
    if (value >= int64_limit)
        fail("Positive integer out of range.");
    return static_cast<std::int64_t>(value);
}

double token_scanner::accept_double() {
    // Each leading '-' token negates the value once.
    if (available_sign("-")) {
        ++*this;
        try {
            return -accept_double();
        } catch (...) {
            revert();
        }
    }
    if (!available_of(token::word))
        fail("expected floating-point number");
    const qstring text = cur->text;
    ++*this;
    try {
        // A lexical_cast failure from decode_double is turned into a parse_error.
        return decode_double(text.str());
    } catch (const boost::bad_lexical_cast&) {
        fail("expected floating-point number");
    }
}

bool token_scanner::token_is_int() const {
    // The accept runs on a copy, so this scanner never moves. Only parse_error counts as no; other
    // exceptions propagate.
    token_scanner copy(*this);
    try {
        copy.accept_int();
        return true;
    } catch (const parse_error&) {
        return false;
    }
}

bool token_scanner::token_is_double() const {
    token_scanner copy(*this);
    try {
        copy.accept_double();
        return true;
    } catch (const parse_error&) {
        return false;
    }
}

void token_scanner::begin_line() {
    if (available()) {
        line_columns.push_back(cur->column);
        // Set so that the line's own first token does not end the line.
        at_line_start = true;
    } else {
        // With no token available, the enclosing column is repeated, so the matching end_line
        // still has an entry to pop.
        line_columns.push_back(line_columns.empty() ? 0 : line_columns.back());
    }
}

void token_scanner::end_line() {
    line_columns.pop_back();
}

void token_scanner::accept_end() {
    // Passes at the end of the span, or when the next token lies at or left of the current line's
    // column.
    if (!at_end())
        fail("Unexpected token at end of line");
}

token_scanner token_scanner::accept_line() {
    return cut(false);
}

token_scanner token_scanner::accept_block() {
    return cut(true);
}

// Takes the current token and each following one that is deeper than it (with siblings, also at
// its own column) and deeper than the enclosing line's column. For example, at column 5 in a line
// begun at 1, tokens at 9 and 7 belong; with siblings a token at 5 also belongs, and one at 3 ends
// the cut.
token_scanner token_scanner::cut(bool siblings) {
    if (cur == end)
        return token_scanner(cur, cur, false);
    // Past the line's end, an empty part is returned that keeps the next token as its end-of-input
    // place.
    if (past_line_end())
        return token_scanner(cur, cur, true);
    const int column = cur->column;
    const auto belongs = [&](const token& t) {
        const bool deeper = t.column > column || (siblings && t.column == column);
        return deeper && (line_columns.empty() || t.column > line_columns.back());
    };
    const token* last = cur + 1;
    while (last != end && belongs(*last))
        ++last;
    // The part's errors at its end point at the first token left over, when there is one.
    token_scanner part(cur, last, last != end);
    cur = last;
    // The cut always covers the current token, so the line's first token is no longer current.
    at_line_start = false;
    return part;
}

} // namespace corvane
