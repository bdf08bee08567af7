#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace corvane::tessera {

// One token of the game's text notation, with where it starts.
class token {
public:
    // Numeric values are part of the contract.
    enum token_type : std::int32_t {
        indent = 0,
        dedent = 1,
        newline = 2,
        symbol = 3,
        word = 4,
        string = 5,
        eof = 6,
    };

    token(const std::string& file, int line, int column, token_type type, const std::string& text)
        : type(type), text(text), file(file), line(line), column(column) {}

    token_type type;
    std::string text;
    std::string file;
    int line;
    int column;
};

// WORD ('speed') [File: 'items/x.txt' Line: 3 Column: 5]
std::ostream& operator<<(std::ostream& os, const token& t);

} // namespace corvane::tessera
