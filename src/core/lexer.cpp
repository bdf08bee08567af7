#include "core/lexer.h"

#include "util/fs/path.h"
#include "util/log.h"

#include <boost/format.hpp>
#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace corvane {

namespace {

constexpr int tab_width = 4;

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_word_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_';
}
bool is_symbol_char(char c) {
    return std::string_view("!%&()*+,-./:;<=>?@[]^{|}~").find(c) != std::string_view::npos;
}
bool doubles(char c) {
    return std::string_view("&*+-:<>?|").find(c) != std::string_view::npos;
}
bool takes_equals(char c) {
    return std::string_view("!%&*+-/:<=>^|").find(c) != std::string_view::npos;
}

int hex_value(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct position {
    int line = 1;
    int column = 1;
};

class lexer {
public:
    lexer(const std::string& text, const qstring& file_name, const lexer_options& options)
        : text_(text), file_(file_name), options_(options) {}

    boost::container::vector<token> run();

private:
    bool at_end() const { return pos_ >= text_.size(); }
    bool has_next() const { return pos_ + 1 < text_.size(); }
    char current() const { return text_[pos_]; }
    char next() const { return text_[pos_ + 1]; }
    void step();
    // Moves the cursor to last over bytes that each take one column (no line break, tab or CR).
    void advance_plain(std::size_t last);
    // The end of the bytes from the cursor that a string of quote q takes as they are.
    std::size_t plain_run_end(char q) const;

    void skip();
    void lex_word();
    void lex_symbol();
    void lex_string();
    void lex_resource();
    // Reads up to max_digits hex digits after the cursor, leaving it on the last one read.
    std::uint32_t read_hex(int max_digits);
    // Reads the digits of a \u escape and, when pairs are joined, a low surrogate's
    // \u escape right after a high surrogate.
    std::uint32_t read_utf16();
    void append_code_point(std::string& text, std::uint32_t code_point, const position& string_start) const;

    void add(const position& at, token::token_type type, std::string_view text);
    // Interns a token text; recent texts come from a small cache without a registry lookup.
    qstring interned(std::string_view text);
    void report(log_level level, const position& at, const char* pattern) const;
    std::string prefix(log_level level, const position& at) const;

    const std::string& text_;
    const qstring file_;
    const lexer_options& options_;
    std::size_t pos_ = 0;
    position here_;
    boost::container::vector<token> tokens_;
    std::vector<qstring> recent_;
};

void lexer::step() {
    const char c = current();
    if (c == '\n' || (c == '\r' && !(has_next() && next() == '\n'))) {
        ++here_.line;
        here_.column = 1;
    } else if (c == '\t') {
        here_.column += tab_width - (here_.column - 1) % tab_width;
    } else if (c != '\r') {
        ++here_.column;
    }
    ++pos_;
}

void lexer::advance_plain(std::size_t last) {
    here_.column += static_cast<int>(last - pos_);
    pos_ = last;
}

std::size_t lexer::plain_run_end(char q) const {
    std::size_t last = pos_;
    while (last < text_.size()) {
        const char c = text_[last];
        if (c == q || c == '\\' || c == '\n' || c == '\r' || c == '\t')
            break;
        ++last;
    }
    return last;
}

std::string lexer::prefix(log_level level, const position& at) const {
    const char* pattern = level == log_level::warning ? "Lexer warning in file \"%s\" at line %s, column %s"
                                                      : "Lexer error in file \"%s\" at line %s, column %s";
    return (boost::format(pattern) % file_.str() % at.line % at.column).str();
}

void lexer::report(log_level level, const position& at, const char* pattern) const {
    log(level, pattern, prefix(level, at));
}

qstring lexer::interned(std::string_view text) {
    constexpr std::size_t cache_size = 1024;
    constexpr std::size_t longest_cached = 32;
    if (text.size() > longest_cached)
        return qstring(std::string(text));
    if (recent_.empty())
        recent_.resize(cache_size);
    std::size_t h = 14695981039346656037u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    qstring& slot = recent_[(h ^ (h >> 29)) & (cache_size - 1)];
    if (slot.str() != text)
        slot = qstring(std::string(text));
    return slot;
}

void lexer::add(const position& at, token::token_type type, std::string_view text) {
    tokens_.emplace_back(file_, at.line, at.column, type, interned(text));
}

void lexer::skip() {
    while (!at_end()) {
        const char c = current();
        if (c == ' ') {
            std::size_t last = pos_ + 1;
            while (last < text_.size() && text_[last] == ' ')
                ++last;
            advance_plain(last);
        } else if (c == '/' && has_next() && next() == '*') {
            step();
            step();
            while (!at_end() && !(current() == '*' && has_next() && next() == '/'))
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

void lexer::lex_word() {
    const position start = here_;
    const std::size_t first = pos_;
    const bool number = is_digit(current());
    std::size_t last = first + 1;
    while (last < text_.size()) {
        const char c = text_[last];
        const bool more =
            is_word_char(c) || (number && (c == '.' || ((c == '+' || c == '-') && text_[last - 1] == 'e')));
        if (!more)
            break;
        ++last;
    }
    advance_plain(last);
    add(start, token::word, std::string_view(text_).substr(first, pos_ - first));
}

void lexer::lex_symbol() {
    const position start = here_;
    const char c = current();
    std::string text(1, c);
    step();
    if (doubles(c) && !at_end() && current() == c) {
        text += c;
        step();
    }
    if (takes_equals(c) && !at_end() && current() == '=') {
        text += '=';
        step();
    }
    add(start, token::symbol, text);
}

std::uint32_t lexer::read_hex(int max_digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < max_digits && has_next() && hex_value(next()) >= 0; ++i) {
        step();
        value = value * 16 + static_cast<std::uint32_t>(hex_value(current()));
    }
    return value;
}

std::uint32_t lexer::read_utf16() {
    const std::uint32_t high = read_hex(4);
    if (!options_.join_surrogate_pairs || high < 0xD800 || high > 0xDBFF)
        return high;
    if (!(pos_ + 2 < text_.size() && text_[pos_ + 1] == '\\' && text_[pos_ + 2] == 'u'))
        return high;
    const std::size_t saved_pos = pos_;
    const position saved_here = here_;
    step();
    step();
    const std::uint32_t low = read_hex(4);
    if (low >= 0xDC00 && low <= 0xDFFF)
        return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    pos_ = saved_pos;
    here_ = saved_here;
    return high;
}

void lexer::append_code_point(std::string& text, std::uint32_t code_point, const position& string_start) const {
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        throw invalid_escaped_code_point(code_point, string_start.line, string_start.column);
    utf8::append(code_point, std::back_inserter(text));
}

void lexer::lex_string() {
    const position start = here_;
    const char q = current();
    std::string text;
    step();
    for (;;) {
        if (at_end()) {
            report(log_level::error, start, "%s: Unterminated string");
            return;
        }
        const char c = current();
        if (c == q) {
            step();
            add(start, q == '"' ? token::string : token::single_quote_string, text);
            return;
        }
        if (c == '\n') {
            report(log_level::warning, start, "%s: String with embedded line break");
            text += c;
            step();
            continue;
        }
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
            return;
        }
        // The cursor stays on the escape's last byte until the step below.
        const char e = current();
        switch (e) {
        case '\n':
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
        case 'x':
            append_code_point(text, read_hex(2), start);
            break;
        case 'X':
            text += static_cast<char>(read_hex(2));
            break;
        default:
            if (e != q)
                text += '\\';
            text += e;
            break;
        }
        step();
    }
}

void lexer::lex_resource() {
    const position start = here_;
    step();
    if (at_end() || current() != '(') {
        report(log_level::error, here_, "%s: Malformed resource name");
        if (!at_end())
            step();
        return;
    }
    step();
    const std::size_t first = pos_;
    while (!at_end() && current() != ')')
        step();
    if (at_end()) {
        report(log_level::error, here_, "%s: Unexpected end of file while parsing resource name");
        return;
    }
    const std::size_t last = pos_;
    step();
    add(start, token::resource, std::string_view(text_).substr(first, last - first));
}

boost::container::vector<token> lexer::run() {
    // Room for a typical density of tokens at once: regrowing a large vector touches fresh
    // memory again and again, and untouched reserved pages cost nothing.
    tokens_.reserve(text_.size() / 8);
    for (;;) {
        skip();
        if (at_end())
            break;
        const char c = current();
        if (c == '\n') {
            step();
        } else if (c == '"' || c == '\'') {
            lex_string();
        } else if (c == '$') {
            lex_resource();
        } else if (c == '_' || is_letter(c) || is_digit(c)) {
            lex_word();
        } else if (is_symbol_char(c)) {
            lex_symbol();
        } else {
            log(log_level::error, "%s: Unrecognized character: %s (0x%02x)", prefix(log_level::error, here_),
                c, static_cast<int>(static_cast<unsigned char>(c)));
            step();
        }
    }
    return std::move(tokens_);
}

} // namespace

boost::container::vector<token> lex(const std::string& text, const qstring& file_name,
                                    const lexer_options& options) {
    return lexer(text, file_name, options).run();
}

boost::container::vector<token> lex(const fs::path& path, const lexer_options& options) {
    return lex(path.read_text(), qstring(path.str()), options);
}

} // namespace corvane
