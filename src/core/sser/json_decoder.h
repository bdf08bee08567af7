#pragma once

#include "core/sser/decoder.h"
#include "core/sser/string_cache.h"
#include "core/token.h"
#include "core/token_reader.h"
#include "core/token_scanner.h"

#include <boost/container/vector.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sser {

// Reads JSON text through the engine lexer, leniently: separators are optional, "," and
// ":" are interchangeable, "#" starts a comment, integers take the scanner's forms.
// Errors carry the file name "<string>" and the current token's line and column.
// Tokens are lexed as reading goes on, so a lexical error in the text surfaces where the
// reading reaches it.
class json_decoder : public decoder {
public:
    // Keeps its own copy of the text and lexes its first token.
    explicit json_decoder(const std::string& text);
    json_decoder(const json_decoder&) = delete;
    json_decoder& operator=(const json_decoder&) = delete;

    // Consumes one "," or ":" when one comes next.
    void skip_separator();

    element_type get_element_type() const override;
    long read_int() override;
    unsigned long read_uint() override;
    std::string read_string() override;
    qstring read_qstring() override;
    bool read_bool() override;
    void begin_object() override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void skip_element() override;
    [[noreturn]] void fail(const std::string& message) const override;

private:
    // The next token, its text kept apart when it lies in the reader's buffer.
    bool lex_next(lexeme& out) const;
    // The n-th token after the current one, lexed when first asked for; false past the end.
    bool peek(std::size_t n, lexeme& out) const;
    void advance();
    void advance(std::size_t n);

    bool symbol_next(std::string_view text) const;
    bool word_next(std::string_view text) const;
    // A decimal word of at most 18 digits, or a minus symbol and one: the integer and the
    // number of tokens it takes.
    bool plain_int_next(long& value, std::size_t& length) const;
    // A scanner over the current token, and the sign symbols from it on with the token after
    // them, as the scanner's own tokens: the number forms and the scanner's messages stay
    // the scanner's. At the end, a scanner at the end whose errors carry the end position.
    token_scanner scanner_here(boost::container::vector<token>& tokens) const;
    void accept_bracket(std::string_view bracket);

    const std::string text_;
    mutable token_reader reader_;
    // The tokens read ahead of the current one, from ahead_first_ on.
    mutable std::vector<lexeme> ahead_;
    mutable std::size_t ahead_first_ = 0;
    // The texts of the escaped strings among current_ and the tokens read ahead, oldest
    // first: the reader's buffer holds such a text only until its next token.
    mutable std::deque<std::string> kept_texts_;
    // At the end, the last token of the text (or none): where errors at the end point.
    lexeme current_;
    bool at_end_ = false;
    // The plain integer found at the current token while its type was asked for, and the
    // number of tokens it takes (0 when none was found yet).
    mutable long plain_value_ = 0;
    mutable std::size_t plain_length_ = 0;
    string_cache strings_;
};

} // namespace corvane::sser
