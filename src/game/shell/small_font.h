#pragma once

#include "game/shell/font8x8.h"

namespace corvane::tessera {

// An 8x8 font at its own size: white glyph pixels with a black shadow one pixel right of
// and below each.
class small_font : public font8x8 {
public:
    using font8x8::font8x8;

    int get_ascent() const override { return 0; }
    int get_descent() const override { return 8; }
    int get_line_skip() const override { return 8; }

protected:
    void render_glyph(int code, glyph& out) override;
};

} // namespace corvane::tessera
