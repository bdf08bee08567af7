#pragma once

#include "util/qstring.h"

#include <cstdint>
#include <iosfwd>

namespace corvane {

// One lexed token with the place where it starts.
class token {
public:
    // Numeric values are part of the contract.
    enum token_type : std::int32_t {
        symbol = 0,
        word = 1,
        string = 2,
        single_quote_string = 3,
        resource = 4,
        eof = 5,
    };

    token(const qstring& file, int line, int column, token_type type, const qstring& text)
        : type(type), text(text), file(file), line(line), column(column) {}

    token_type type;
    qstring text;
    qstring file;
    std::int32_t line;
    std::int32_t column;
};

std::ostream& operator<<(std::ostream& os, const token& t);

} // namespace corvane
