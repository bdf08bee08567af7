/*
 * Splits script text into tokens line by line, keeping a stack of indentation widths to emit
 * indent and dedent tokens, and a bracket depth so that newlines inside brackets are skipped. run
 * calls start_line on each physical line, which drops blank and comment lines and settles the
 * indentation, then read_line reads words, symbols and strings up to the newline token. Errors are
 * logged with file, line and column, and lexing goes on. finish closes the open indents and adds
 * EOF.
 */
#include "game/script/lexer.h"

#include "util/log.h"
#include "util/text_position.h"

#include <boost/container/small_vector.hpp>
#include <boost/format.hpp>

#include <string_view>

namespace corvane::tessera {

namespace {

bool is_word_char(char c) {
    // '@' and '$' count as word characters, so names holding them lex as one word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '@' || c == '$';
}

bool is_symbol_char(char c) {
    return c != '\0' && std::string_view("!%&()*+,-./:;<=>?[]^{|}~").find(c) != std::string_view::npos;
}

bool takes_equals(char c) {
    return c == '!' || c == '<' || c == '=' || c == '>';
}

using position = text_position;

class lexer {
public:
    lexer(const std::string& text, boost::container::vector<token>& tokens, const std::string& file)
        : text_(text), tokens_(tokens), file_(file) {}

    void run();

private:
    bool at_end() const { return pos_ >= text_.size(); }
    char current() const { return text_[pos_]; }
    bool next_is(char c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }
    void step();

    // Reads the indentation of a physical line; false when the line holds no tokens.
    bool start_line();
    void read_line();
    void skip_between_tokens();
    void read_word();
    void read_symbol();
    void read_string();
    void end_line();
    void finish();

    void add(const position& at, token::token_type type, const std::string& text = {});
    void report(const position& at, const char* pattern) const;
    std::string prefix(const position& at) const;

    const std::string& text_;
    boost::container::vector<token>& tokens_;
    const std::string& file_;
    std::size_t pos_ = 0;
    position here_;
    // The stack starts at width 0, so column-0 lines pop every indent, and finish leaves that base
    // level alone.
    boost::container::small_vector<int, 16> indents_{0};
    int depth_ = 0;
};

void lexer::step() {
    here_.pass(current(), next_is('\n'));
    ++pos_;
}

std::string lexer::prefix(const position& at) const {
    return (boost::format("Lexer error in file \"%s\" at line %s, column %s") % file_ % at.line % at.column)
        .str();
}

void lexer::report(const position& at, const char* pattern) const {
    log(log_level::error, pattern, prefix(at));
}

void lexer::add(const position& at, token::token_type type, const std::string& text) {
    tokens_.emplace_back(file_, at.line, at.column, type, text);
}

bool lexer::start_line() {
    int spaces = 0;
    while (!at_end() && current() == ' ') {
        step();
        ++spaces;
    }
    if (at_end())
        return false;
    // A blank or comment-only line gives no tokens, not even a newline, and leaves the indentation
    // unchanged.
    if (current() == '#' || current() == '\n') {
        while (!at_end() && current() != '\n')
            step();
        if (!at_end())
            step();
        return false;
    }
    // A deeper line pushes one level; a shallower one pops until the top is not above it. For
    // example, with 0, 4, 8 a line at 2 pops twice, emits two dedents, and is reported as matching
    // no level.
    if (spaces > indents_.back()) {
        add(here_, token::indent);
        indents_.push_back(spaces);
    }
    while (spaces < indents_.back()) {
        add(here_, token::dedent);
        indents_.pop_back();
    }
    if (spaces != indents_.back())
        report(here_, "%s: Indentation error");
    // Each logical line starts with no open brackets.
    depth_ = 0;
    return true;
}

void lexer::skip_between_tokens() {
    while (!at_end()) {
        const char c = current();
        // Inside brackets a newline counts as a space, so a bracketed expression spans lines with
        // no newline token and no indentation check.
        if (c == ' ' || (c == '\n' && depth_ > 0)) {
            step();
        } else if (c == '\\') {
            // A backslash joins lines only when the newline follows it at once.
            step();
            if (!at_end() && current() == '\n')
                step();
            else
                report(here_, "%s: '\\' at position other than end of line");
        } else if (c == '#') {
            while (!at_end() && current() != '\n')
                step();
        } else {
            return;
        }
    }
}

void lexer::read_word() {
    const position start = here_;
    const std::size_t first = pos_;
    while (!at_end() && is_word_char(current()))
        step();
    add(start, token::word, text_.substr(first, pos_ - first));
}

void lexer::read_symbol() {
    const position start = here_;
    const char c = current();
    step();
    // Only '!', '<', '=' and '>' pair with a following '=', giving "!=", "<=", "==" and ">=".
    if (takes_equals(c) && !at_end() && current() == '=') {
        step();
        add(start, token::symbol, std::string{c, '='});
        return;
    }
    if (c == '(' || c == '[' || c == '{') {
        ++depth_;
    } else if (c == ')' || c == ']' || c == '}') {
        // A closer with no opener is reported and leaves the depth at 0.
        if (depth_ == 0)
            report(start, "%s: Unmatched bracket");
        else
            --depth_;
    }
    add(start, token::symbol, std::string(1, c));
}

void lexer::read_string() {
    const position start = here_;
    std::string text;
    step();
    while (!at_end()) {
        const char c = current();
        step();
        if (c == '"') {
            add(start, token::string, text);
            return;
        }
        // A backslash that is the last character of the text is kept as a literal.
        if (c != '\\' || at_end()) {
            text += c;
            continue;
        }
        const char e = current();
        step();
        // An escaped quote or backslash gives that character, \n gives a newline,
        // backslash-newline joins lines, and any other pair is kept as written; for example, \t
        // stays as two characters.
        if (e == '"' || e == '\\')
            text += e;
        else if (e == 'n')
            text += '\n';
        else if (e != '\n')
            text.append({'\\', e});
    }
    // An unterminated string adds no token.
    report(here_, "%s: Unterminated string");
}

void lexer::end_line() {
    if (!at_end())
        step();
    // Brackets still open when the line ends are reported, and the newline token is added either
    // way.
    if (depth_ > 0)
        report(here_, "%s: Unmatched bracket");
    add(here_, token::newline);
}

void lexer::read_line() {
    while (!at_end() && current() != '\n') {
        const char c = current();
        if (c == '"') {
            read_string();
        } else if (is_word_char(c)) {
            read_word();
        } else if (is_symbol_char(c)) {
            read_symbol();
        } else {
            // An unknown character is logged and skipped on its own.
            log(log_level::error, "%s: Unrecognized character: %s (0x%02x)", prefix(here_), c,
                static_cast<int>(static_cast<signed char>(c)));
            step();
        }
        skip_between_tokens();
    }
    end_line();
}

void lexer::finish() {
    // Index 0 is the base level, so there is one dedent for each deeper level still open; for
    // example, 0, 4, 8 gives two dedents before EOF.
    for (std::size_t i = 1; i < indents_.size(); ++i)
        add(here_, token::dedent);
    add(here_, token::eof);
}

void lexer::run() {
    while (!at_end()) {
        // When start_line gives false, the line has been consumed through its newline or the text
        // has ended.
        if (start_line())
            read_line();
    }
    finish();
}

} // namespace

void lex(const std::string& text, boost::container::vector<token>& tokens, const std::string& file) {
    // The lexer is a temporary that appends straight into the caller's vector.
    lexer(text, tokens, file).run();
}

} // namespace corvane::tessera
