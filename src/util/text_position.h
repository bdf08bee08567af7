#pragma once

namespace corvane {

// Where a lexer stands in a text, lines and columns counted from 1. "\r\n", a lone "\r"
// and "\n" each end a line; a tab moves the column to the next tab stop (every 4).
struct text_position {
    static constexpr int tab_width = 4;

    int line = 1;
    int column = 1;

    // Moves past c; next_is_newline tells whether the character after c is '\n'.
    void pass(char c, bool next_is_newline) {
        if (c == '\n' || (c == '\r' && !next_is_newline)) {
            ++line;
            column = 1;
        } else if (c == '\t') {
            column += tab_width - (column - 1) % tab_width;
        } else if (c != '\r') {
            ++column;
        }
    }
};

} // namespace corvane
