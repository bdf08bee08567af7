#pragma once

#include "core/sser/decoder.h"
#include "core/token.h"
#include "core/token_scanner.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::sser {

// Reads JSON text through the engine lexer, leniently: separators are optional, "," and
// ":" are interchangeable, "#" starts a comment, integers take the scanner's forms.
// Errors carry the file name "<string>" and the current token's line and column.
class json_decoder : public decoder {
public:
    // Lexes the whole text at once.
    explicit json_decoder(const std::string& text);
    json_decoder(const json_decoder&) = delete;
    json_decoder& operator=(const json_decoder&) = delete;

    // Consumes one "," or ":" when one comes next.
    void skip_separator();

    element_type get_element_type() const override;
    long read_int() override;
    unsigned long read_uint() override;
    std::string read_string() override { return read_qstring().str(); }
    qstring read_qstring() override;
    bool read_bool() override;
    void begin_object() override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void skip_element() override;
    [[noreturn]] void fail(const std::string& message) const override;

private:
    bool symbol_next(const qstring& text) const;
    // A decimal word of at most 18 digits, or a minus symbol and one: the integer and the
    // number of tokens it takes.
    bool plain_int_next(long& value, int& length) const;
    void accept_bracket(const qstring& bracket);

    boost::container::vector<token> tokens;
    token_scanner scanner;
};

} // namespace corvane::sser
