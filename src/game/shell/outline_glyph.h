#pragma once

#include "game/shell/bitmap.h"

#include <vector>

struct FT_Bitmap_;

namespace corvane::tessera {

// A rendered outline glyph's coverage, 0 to 255 per pixel; 0 outside it.
struct glyph_coverage {
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> values;

    int at(int x, int y) const;
};

// FreeType's rendered bitmap as coverage: 8-bit grey as it is, 1-bit mono as 0 or 255,
// anything else (or rows shorter than the width needs) as no coverage at all. Reads only
// the rows x |pitch| bytes of the buffer.
glyph_coverage read_coverage(const FT_Bitmap_& rendered);

// The glyph bitmap of a coverage: one column and one row larger for a black shadow one
// pixel right and down; a base grey of 192 brightened on edges facing up and left and
// darkened on edges facing down and right. Empty for an empty coverage.
bitmap shade_outline_glyph(const glyph_coverage& coverage);

} // namespace corvane::tessera
