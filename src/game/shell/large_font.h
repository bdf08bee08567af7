#pragma once

#include "game/shell/font8x8.h"

namespace corvane::tessera {

// An 8x8 font doubled to 16x16: corners smoothed, edges facing up and left bright, edges
// facing down and right darker, and a black shadow two pixels right of and below each
// glyph pixel.
class large_font : public font8x8 {
public:
    using font8x8::font8x8;

    int get_ascent() const override { return 0; }
    int get_descent() const override { return 16; }
    int get_line_skip() const override { return 16; }

protected:
    void render_glyph(int code, glyph& out) override;

private:
    // Pixel (x, y) of the doubled glyph before shading, with its corners filled in.
    bool smoothed(int code, int x, int y) const;
    bool doubled(int code, int x, int y) const;
};

} // namespace corvane::tessera
