#pragma once

#include "game/shell/font8x8.h"

#include <string>

namespace corvane::test {

// 8x8 font files: every glyph the same 8 rows.
inline std::string uniform_fnt(unsigned char row0, unsigned char other_rows) {
    std::string file;
    for (int c = 0; c < 256; ++c) {
        file += char(row0);
        file.append(7, char(other_rows));
    }
    return file;
}

// Every glyph one pixel, at row 0, column 0.
inline std::string single_pixel_fnt() {
    return uniform_fnt(0x01, 0x00);
}

// Every glyph all 64 pixels.
inline std::string full_block_fnt() {
    return uniform_fnt(0xFF, 0xFF);
}

// Glyph c shows the bits of c in its top row, so a drawing tells which glyph it is.
inline std::string numbered_fnt() {
    std::string file;
    for (int c = 0; c < 256; ++c) {
        file += char(c);
        file.append(7, '\0');
    }
    return file;
}

inline tessera::font8x8_data data_of(const std::string& file) {
    return tessera::make_font8x8_data(file);
}

} // namespace corvane::test
