#pragma once

#include "core/token.h"
#include "util/log.h"
#include "util/text_position.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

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

// A token as the reader hands it out: its text is not interned and stays valid only until
// the reader moves on (it lies in the lexed text or, for a string with escapes, in the
// reader's own buffer).
struct lexeme {
    token::token_type type = token::eof;
    std::string_view text;
    std::int32_t line = 0;
    std::int32_t column = 0;
};

// The lexer's rules, one token at a time: lexical problems are logged with their position
// and the offending input dropped. The text must outlive the reader.
class token_reader {
public:
    token_reader(const std::string& text, const qstring& file_name, const lexer_options& options);

    // The next token; false at the end of the text. Throws invalid_escaped_code_point for an
    // escaped code point that is no valid one.
    bool next(lexeme& out);
    // Whether the token's text lies in the reader's own buffer, which the next call to next
    // may overwrite or free.
    bool buffers(const lexeme& t) const { return t.text.data() == unescaped_.data(); }

private:
    using position = text_position;

    bool at_end() const { return pos_ >= text_.size(); }
    bool has_next() const { return pos_ + 1 < text_.size(); }
    char current() const { return text_[pos_]; }
    char next_char() const { return text_[pos_ + 1]; }
    void step();
    // Moves the cursor to last over bytes that each take one column (no line break, tab or CR).
    void advance_plain(std::size_t last);
    // The end of the bytes from the cursor that a string of quote q takes as they are.
    std::size_t plain_run_end(char q) const;

    void skip();
    void lex_word(lexeme& out);
    void lex_symbol(lexeme& out);
    bool lex_string(lexeme& out);
    bool lex_resource(lexeme& out);
    // Reads up to max_digits hex digits after the cursor, leaving it on the last one read.
    std::uint32_t read_hex(int max_digits);
    // Reads the digits of a \u escape and, when pairs are joined, a low surrogate's
    // \u escape right after a high surrogate.
    std::uint32_t read_utf16();
    void append_code_point(std::string& text, std::uint32_t code_point, const position& string_start) const;

    void set(lexeme& out, const position& at, token::token_type type, std::size_t first) const;
    void report(log_level level, const position& at, const char* pattern) const;
    std::string prefix(log_level level, const position& at) const;

    const std::string& text_;
    const qstring file_;
    const lexer_options options_;
    std::size_t pos_ = 0;
    position here_;
    // The text of the last string token that had escapes.
    std::string unescaped_;
};

} // namespace corvane
