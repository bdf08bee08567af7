#include "core/token_reader.h"

#include <boost/format.hpp>

#include <array>
#include <iterator>

namespace corvane {

namespace {

constexpr bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What each byte can do in a token, looked up once per byte.
enum char_class : unsigned char {
    word_char = 1,
    symbol_char = 2,
    // A symbol that may come twice in a row, as in "&&".
    doubling = 4,
    // A symbol that may take "=" after it, as in "<=".
    takes_equals = 8,
    // Where a run of a string's bytes taken as they are ends, by quote.
    ends_double_quoted = 16,
    ends_single_quoted = 32,
};

// A byte may carry several classes; for example, '&' is a symbol that can double and can take '='.
// Space, quotes, '$', '#', the backslash and every byte above 127 carry none.
constexpr std::array<unsigned char, 256> char_classes = [] {
    std::array<unsigned char, 256> classes{};
    const auto mark = [&](std::string_view chars, char_class c) {
        for (const char ch : chars)
            classes[static_cast<unsigned char>(ch)] |= c;
    };
    for (int ch = 0; ch < 256; ++ch) {
        if (is_letter(static_cast<char>(ch)) || is_digit(static_cast<char>(ch)) || ch == '_')
            classes[static_cast<std::size_t>(ch)] |= word_char;
    }
    mark("!%&()*+,-./:;<=>?@[]^{|}~", symbol_char);
    mark("&*+-:<>?|", doubling);
    mark("!%&*+-/:<=>^|", takes_equals);
    // Tabs, CR and line breaks also end a plain run, because advance_plain counts exactly one
    // column per byte.
    mark("\"\\\n\r\t", ends_double_quoted);
    mark("'\\\n\r\t", ends_single_quoted);
    return classes;
}();

bool has(char c, unsigned char wanted) {
    return (char_classes[static_cast<unsigned char>(c)] & wanted) != 0;
}

// -1 marks a byte that is not a hex digit; read_hex uses it as its stopping test.
int hex_value(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

token_reader::token_reader(const std::string& text, const qstring& file_name, const lexer_options& options)
    : text_(text), file_(file_name), options_(options) {}

// The position is updated from the byte being left, before the cursor moves past it.
void token_reader::step() {
    here_.pass(current(), has_next() && next_char() == '\n');
    ++pos_;
}

// Precondition: every byte in [pos_, last) takes one column. For example, moving from 4 to 9 adds
// 5 to the column.
void token_reader::advance_plain(std::size_t last) {
    here_.column += static_cast<int>(last - pos_);
    pos_ = last;
}

// Scans without moving the cursor. It returns pos_ itself when the current byte already stops the
// run, and the text's size when nothing stops it.
std::size_t token_reader::plain_run_end(char q) const {
    const unsigned char stop = q == '"' ? ends_double_quoted : ends_single_quoted;
    std::size_t last = pos_;
    while (last < text_.size() && !has(text_[last], stop))
        ++last;
    return last;
}

std::string token_reader::prefix(log_level level, const position& at) const {
    const char* pattern = level == log_level::warning ? "Lexer warning in file \"%s\" at line %s, column %s"
                                                      : "Lexer error in file \"%s\" at line %s, column %s";
    return (boost::format(pattern) % file_.str() % at.line % at.column).str();
}

void token_reader::report(log_level level, const position& at, const char* pattern) const {
    log(level, pattern, prefix(level, at));
}

// The text runs from first up to the cursor, so this must be called after the cursor has passed
// the token's last byte.
void token_reader::set(lexeme& out, const position& at, token::token_type type, std::size_t first) const {
    out.type = type;
    out.text = std::string_view(text_).substr(first, pos_ - first);
    out.line = at.line;
    out.column = at.column;
}

void token_reader::skip() {
    while (!at_end()) {
        const char c = current();
        // A whole run of spaces is passed in one move.
        if (c == ' ') {
            std::size_t last = pos_ + 1;
            while (last < text_.size() && text_[last] == ' ')
                ++last;
            advance_plain(last);
        } else if (c == '\n') {
            ++here_.line;
            here_.column = 1;
            ++pos_;
        } else if (c == '/' && has_next() && next_char() == '*') {
            step();
            step();
            while (!at_end() && !(current() == '*' && has_next() && next_char() == '/'))
                step();
            if (!at_end()) {
                step();
                step();
            }
        } else if (c == '#' && options_.hash_comments) {
            while (!at_end() && current() != '\n')
                step();
        } else if (c == '\\') {
            step();
            if (!at_end() && current() == '\n')
                step();
            else
                report(log_level::error, here_, "%s: '\\' at position other than end of line");
        } else {
            return;
        }
    }
}

// A word that starts with a digit is a number and may also take '.', and '+' or '-' right after
// 'e', so "1.5e-3" is one token. A word that starts with a letter or '_' stops at any of these.
void token_reader::lex_word(lexeme& out) {
    const position start = here_;
    const std::size_t first = pos_;
    const bool number = is_digit(current());
    std::size_t last = first + 1;
    while (last < text_.size()) {
        const char c = text_[last];
        const bool more =
            has(c, word_char) || (number && (c == '.' || ((c == '+' || c == '-') && text_[last - 1] == 'e')));
        if (!more)
            break;
        ++last;
    }
    advance_plain(last);
    set(out, start, token::word, first);
}

// Takes at most three bytes: the symbol, then the same symbol again if it can double, then '=' if
// it can take one. So "<<=" and "==" are single tokens, while "===" becomes "==" followed by "=".
void token_reader::lex_symbol(lexeme& out) {
    const position start = here_;
    const std::size_t first = pos_;
    const char c = current();
    std::size_t last = first + 1;
    if (has(c, doubling) && last < text_.size() && text_[last] == c)
        ++last;
    if (has(c, takes_equals) && last < text_.size() && text_[last] == '=')
        ++last;
    advance_plain(last);
    set(out, start, token::symbol, first);
}

// Consumes digits only while the byte after the cursor is hex, so it stops early without an error.
// With no digits it returns 0 and leaves the cursor on the escape letter. For example, "\x4g"
// reads one digit, value 4.
std::uint32_t token_reader::read_hex(int max_digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < max_digits && has_next() && hex_value(next_char()) >= 0; ++i) {
        step();
        value = value * 16 + static_cast<std::uint32_t>(hex_value(current()));
    }
    return value;
}

std::uint32_t token_reader::read_utf16() {
    const std::uint32_t high = read_hex(4);
    if (!options_.join_surrogate_pairs || high < 0xD800 || high > 0xDBFF)
        return high;
    // The cursor sits on the high surrogate's last digit, so the next two bytes must be the
    // backslash and 'u' of the following escape.
    if (!(pos_ + 2 < text_.size() && text_[pos_ + 1] == '\\' && text_[pos_ + 2] == 'u'))
        return high;
    const std::size_t saved_pos = pos_;
    const position saved_here = here_;
    step();
    step();
    const std::uint32_t low = read_hex(4);
    if (low >= 0xDC00 && low <= 0xDFFF)
        return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    // If the second escape is no low surrogate, the cursor and position are restored so that
    // escape is lexed on its own. The lone high surrogate is then rejected by append_code_point.
    pos_ = saved_pos;
    here_ = saved_here;
    return high;
}

void token_reader::append_code_point(std::string& text, std::uint32_t code_point,
                                     const position& string_start) const {
    // Any surrogate that was not merged into a pair is rejected. The exception carries the
    // string's start, not the escape's position.
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        throw invalid_escaped_code_point(code_point, string_start.line, string_start.column);
    utf8::append(code_point, std::back_inserter(text));
}

bool token_reader::lex_string(lexeme& out) {
    const position start = here_;
    const char q = current();
    const token::token_type type = q == '"' ? token::string : token::single_quote_string;
    step();
    // A string without escapes or line breaks is its own bytes in the text.
    const std::size_t plain_end = plain_run_end(q);
    // Fast path: the plain run ends exactly at the closing quote, so the token is a view into the
    // source and nothing is copied.
    if (plain_end < text_.size() && text_[plain_end] == q) {
        const std::size_t first = pos_;
        advance_plain(plain_end);
        set(out, start, type, first);
        step();
        return true;
    }
    // Otherwise the string is rebuilt in the shared buffer, which discards the text of any earlier
    // token kept there.
    std::string& text = unescaped_;
    text.clear();
    for (;;) {
        // On an error the string's start is reported and false is returned. Because the cursor is
        // at the end, the caller's next also ends with false.
        if (at_end()) {
            report(log_level::error, start, "%s: Unterminated string");
            return false;
        }
        const char c = current();
        if (c == q) {
            step();
            out.type = type;
            out.text = text;
            out.line = start.line;
            out.column = start.column;
            return true;
        }
        // A raw line break is kept in the text, and lexing goes on after the warning.
        if (c == '\n') {
            report(log_level::warning, start, "%s: String with embedded line break");
            text += c;
            step();
            continue;
        }
        // The longest plain run is copied at once. A tab or CR stops a run without being special,
        // so it is copied alone with a single step.
        if (c != '\\') {
            const std::size_t last = plain_run_end(q);
            if (last == pos_) {
                text += c;
                step();
            } else {
                text.append(text_, pos_, last - pos_);
                advance_plain(last);
            }
            continue;
        }
        step();
        if (at_end()) {
            report(log_level::error, start, "%s: Unterminated string");
            return false;
        }
        // The cursor stays on the escape's last byte until the step below.
        const char e = current();
        switch (e) {
        case '\n':
            // A backslash followed by a line break inside a string joins the lines and adds
            // nothing.
            break;
        case '/':
        case '\\':
            text += e;
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'u':
            append_code_point(text, read_utf16(), start);
            break;
        case 'U':
            append_code_point(text, read_hex(8), start);
            break;
        // \x encodes its value as a code point in UTF-8, so \xE9 adds two bytes. \X adds the value
        // as one raw byte.
        case 'x':
            append_code_point(text, read_hex(2), start);
            break;
        case 'X':
            text += static_cast<char>(read_hex(2));
            break;
        // Any other escaped byte keeps its backslash, except the string's own quote, which is
        // added alone. So \q stays "\q", and \" inside a double-quoted string becomes '"'.
        default:
            if (e != q)
                text += '\\';
            text += e;
            break;
        }
        // Moves off the escape's last byte.
        step();
    }
}

// The token's text is the raw bytes between the parentheses, and its position is that of the '$'.
bool token_reader::lex_resource(lexeme& out) {
    const position start = here_;
    step();
    // Without a '(' the '$' is dropped, together with the byte after it.
    if (at_end() || current() != '(') {
        report(log_level::error, here_, "%s: Malformed resource name");
        if (!at_end())
            step();
        return false;
    }
    step();
    const std::size_t first = pos_;
    while (!at_end() && current() != ')')
        step();
    // A missing ')' consumes the rest of the text.
    if (at_end()) {
        report(log_level::error, here_, "%s: Unexpected end of file while parsing resource name");
        return false;
    }
    set(out, start, token::resource, first);
    step();
    return true;
}

// Loops so that a failed string or resource, or an unrecognized byte, is logged and skipped before
// the next token is tried. It returns false only at the end of the text.
bool token_reader::next(lexeme& out) {
    for (;;) {
        skip();
        if (at_end())
            return false;
        const char c = current();
        if (has(c, word_char)) {
            lex_word(out);
            return true;
        }
        if (has(c, symbol_char)) {
            lex_symbol(out);
            return true;
        }
        if (c == '"' || c == '\'') {
            if (lex_string(out))
                return true;
        } else if (c == '$') {
            if (lex_resource(out))
                return true;
        } else {
            log(log_level::error, "%s: Unrecognized character: %s (0x%02x)", prefix(log_level::error, here_),
                c, static_cast<int>(static_cast<unsigned char>(c)));
            step();
        }
    }
}

} // namespace corvane
