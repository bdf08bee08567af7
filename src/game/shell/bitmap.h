#pragma once

#include "brightloom/bitmap.h"

namespace corvane::tessera {

// Bits of the flags word of the bitmap draws.
namespace draw_flags {
enum : unsigned int {
    mirror_h = 1,
    mirror_v = 2,
    // Axis swap; draw and draw_subpixel then take the bitmap as height x width.
    quarter_turn = 4,
    additive = 8,
};
}

// The graphics layer's image with the game's draws: through the game context, tinted by
// the colour transform (a, b, c), mirrored and turned inside its own box, faded by alpha.
// Positions are logical pixels, or 1/256 pixels in the subpixel forms.
class bitmap : public brightloom::bitmap {
public:
    using brightloom::bitmap::bitmap;
    bitmap() = default;
    bitmap(const brightloom::bitmap& other) : brightloom::bitmap(other) {}

    void draw(int x, int y, unsigned int flags, unsigned char alpha, unsigned int a, unsigned int b,
              unsigned int c) const;
    void draw_subpixel(int x, int y, unsigned int flags, unsigned char alpha, unsigned int a, unsigned int b,
                       unsigned int c) const;
    // Only the section (sx, sy, w, h) of the bitmap shows, and it lands at (x, y).
    void draw_section(int x, int y, int sx, int sy, int w, int h, unsigned int flags, unsigned char alpha,
                      unsigned int a, unsigned int b, unsigned int c) const;
    void draw_subpixel_section(int x, int y, int sx, int sy, int w, int h, unsigned int flags,
                               unsigned char alpha, unsigned int a, unsigned int b, unsigned int c) const;

private:
    // The drawn size in 1/256 pixels: width and height, swapped by a quarter turn.
    vector<int, 2> subpixel_extent(unsigned int flags) const;
};

} // namespace corvane::tessera
