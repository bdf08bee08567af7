/*
 * Draws each glyph of the 8x8 font into its own 8x8 image, with an 8-pixel advance and no offsets.
 */
#include "game/shell/small_font.h"

#include "game/shell/glyph_pixels.h"

namespace corvane::tessera {

void small_font::render_glyph(int code, glyph& out) {
    out.x_offset = out.y_offset = 0;
    out.advance = 8;
    out.image = bitmap(8, 8);
    for (int y = 0; y < 8; ++y) {
        unsigned int* row = out.image[y];
        for (int x = 0; x < 8; ++x) {
            // An unlit pixel turns black when the pixel above and left of it is lit; any shadow
            // that would fall past the image's edge is lost.
            if (is_set(code, x, y))
                row[x] = glyph_pixels::white;
            else if (x >= 1 && y >= 1 && is_set(code, x - 1, y - 1))
                row[x] = glyph_pixels::black;
            else
                row[x] = glyph_pixels::transparent;
        }
    }
}

} // namespace corvane::tessera
