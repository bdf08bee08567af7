/*
 * Draws the large font's 16x16 glyphs from an 8x8 font. Each source pixel becomes a 2x2 block, and
 * the gaps where two blocks meet only at a corner are filled. Each filled pixel is then shaded by
 * its neighbours, and each empty pixel may take the shadow; anything outside the square counts as
 * empty.
 */
#include "game/shell/large_font.h"

#include "game/shell/glyph_pixels.h"

namespace corvane::tessera {

namespace {

constexpr int size = 16;

bool inside(int x, int y) {
    return x >= 0 && x < size && y >= 0 && y < size;
}

} // namespace

bool large_font::doubled(int code, int x, int y) const {
    return inside(x, y) && is_set(code, x / 2, y / 2);
}

bool large_font::smoothed(int code, int x, int y) const {
    if (!inside(x, y))
        return false;
    if (doubled(code, x, y))
        return true;
    // Example: source pixels (0,0) and (1,1) fill (0..1,0..1) and (2..3,2..3), so (2,1) has (2,2)
    // below and (1,1) left set, two neighbours, and is filled.
    const int neighbours =
        doubled(code, x + 1, y) + doubled(code, x, y + 1) + doubled(code, x - 1, y) + doubled(code, x, y - 1);
    return neighbours >= 2;
}

void large_font::render_glyph(int code, glyph& out) {
    out.x_offset = out.y_offset = 0;
    out.advance = size;
    out.image = bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        unsigned int* row = out.image[y];
        for (int x = 0; x < size; ++x) {
            if (smoothed(code, x, y)) {
                const int n = smoothed(code, x + 1, y) + smoothed(code, x, y + 1) - smoothed(code, x - 1, y) -
                              smoothed(code, x, y - 1);
                row[x] = n > 0 ? glyph_pixels::white : n == 0 ? glyph_pixels::light_grey : glyph_pixels::grey;
            } else {
                row[x] = smoothed(code, x - 2, y - 2) ? glyph_pixels::black : glyph_pixels::transparent;
            }
        }
    }
}

} // namespace corvane::tessera
