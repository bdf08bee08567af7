/*
 * Turns FreeType's rendered glyph bitmap into coverage and then into the shaded glyph image.
 * read_coverage copies grey or mono rows, top row first, into a plain array. shade_outline_glyph
 * reads that array through at(), which returns 0 out of range. It lights each pixel by its
 * neighbours and adds the shadow.
 */
#include "game/shell/outline_glyph.h"

#include "game/shell/glyph_pixels.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace corvane::tessera {

namespace {

unsigned char mono_value(const unsigned char* row, unsigned int x) {
    // Bits run from the high bit down: x = 10 is bit 5 of byte 1.
    return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
}

// Bytes of one row that the pixel mode needs; 0 for modes read as no coverage.
std::size_t row_bytes(const FT_Bitmap& rendered) {
    switch (rendered.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        return rendered.width;
    case FT_PIXEL_MODE_MONO:
        // Example: a width of 10 needs (10 + 7) / 8 = 2 bytes.
        return (std::size_t(rendered.width) + 7) / 8;
    default:
        return 0;
    }
}

} // namespace

int glyph_coverage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= rows)
        return 0;
    return values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

glyph_coverage read_coverage(const FT_Bitmap_& rendered) {
    glyph_coverage coverage;
    const std::size_t needed = row_bytes(rendered);
    const std::size_t pitch = std::size_t(std::abs(rendered.pitch));
    if (rendered.width == 0 || rendered.rows == 0 || needed == 0 || needed > pitch || !rendered.buffer)
        return coverage;
    coverage.width = int(rendered.width);
    coverage.rows = int(rendered.rows);
    coverage.values.resize(std::size_t(rendered.width) * rendered.rows);
    // With a negative pitch the buffer starts at the bottom row.
    const unsigned char* top = rendered.buffer;
    if (rendered.pitch < 0)
        top += pitch * (rendered.rows - 1);
    for (unsigned int y = 0; y < rendered.rows; ++y) {
        // With pitch -4 and 3 rows, top is buffer + 8, and rows 1 and 2 start at buffer + 4 and
        // buffer.
        const unsigned char* row = top + std::ptrdiff_t(y) * rendered.pitch;
        unsigned char* out = coverage.values.data() + std::size_t(y) * rendered.width;
        for (unsigned int x = 0; x < rendered.width; ++x)
            out[x] = rendered.pixel_mode == FT_PIXEL_MODE_MONO ? mono_value(row, x) : row[x];
    }
    return coverage;
}

bitmap shade_outline_glyph(const glyph_coverage& coverage) {
    if (coverage.width == 0 || coverage.rows == 0)
        return bitmap();
    bitmap image(unsigned(coverage.width + 1), unsigned(coverage.rows + 1));
    for (int l = 0; l <= coverage.rows; ++l) {
        unsigned int* row = image[l];
        for (int i = 0; i <= coverage.width; ++i) {
            const int c = coverage.at(i, l);
            const int s = coverage.at(i - 1, l - 1);
            if (c == 0) {
                row[i] = glyph_pixels::shaded(0, unsigned(s));
                continue;
            }
            const int w = coverage.at(i + 1, l) + coverage.at(i, l + 1) - coverage.at(i - 1, l) - coverage.at(i, l - 1);
            // w lies in -510..510, so the base runs from 129 to 255 before it is scaled by
            // coverage. A full interior pixel gets 192; a full pixel with full right and lower
            // neighbours and empty left and upper ones gets 255; the opposite edge gets 129. Half
            // coverage halves the value.
            const int g = (w / 8 + 192) * c / 255;
            row[i] = glyph_pixels::shaded(unsigned(g), unsigned(std::max(s, c)));
        }
    }
    return image;
}

} // namespace corvane::tessera
