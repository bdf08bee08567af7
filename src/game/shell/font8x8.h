#pragma once

#include "game/shell/font.h"

#include <array>
#include <string>

namespace corvane::tessera {

// The bytes of an 8x8 bitmap font file: glyph c at bytes 8c to 8c + 7, one byte per pixel
// row from the top, bit b (value 1 << b) the pixel in column b from the left.
using font8x8_data = std::array<unsigned char, 2048>;

// The data of a font file's bytes: bytes past 2048 are ignored, missing ones are blank rows.
font8x8_data make_font8x8_data(const std::string& file);

// A font drawn from 8x8 bitmap glyphs; the baseline is the top of the character cell.
class font8x8 : public font {
public:
    explicit font8x8(const font8x8_data& data) : data(data) {}

protected:
    // Whether pixel (x, y) of the glyph is set; false outside its 8 x 8 cell.
    bool is_set(int code, int x, int y) const;

private:
    font8x8_data data;
};

} // namespace corvane::tessera
