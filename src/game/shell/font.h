#pragma once

#include "game/shell/bitmap.h"

#include <array>
#include <optional>
#include <string>

namespace corvane::tessera {

// One rendered glyph: its place relative to the pen on the baseline, the step to the
// next pen position, and its bitmap (white or grey where the glyph is, with a black
// shadow); the bitmap is empty when there is nothing to draw.
struct glyph {
    int x_offset = 0;
    int y_offset = 0;
    int advance = 0;
    bitmap image;
};

// A font of 256 glyphs, each rendered once into a cache and then drawn from it, tinted.
// Glyph codes are bytes: every operation takes the low 8 bits of the code it is given.
// Colours are 0xRRGGBBAA words: the colour, then the opacity in the low byte.
class font {
public:
    font() = default;
    font(const font&) = delete;
    font& operator=(const font&) = delete;
    virtual ~font() = default;

    // Pixels from the top of a line to the baseline, from the baseline to the bottom, and
    // from one baseline to the next.
    virtual int get_ascent() const = 0;
    virtual int get_descent() const = 0;
    virtual int get_line_skip() const = 0;
    virtual bool uses_display_scale() const { return false; }

    // Draws UTF-8 text, line feeds starting new lines, with its top-left at (x, y). Bytes
    // that are no valid UTF-8 draw as the glyphs of their values.
    void draw_string(int x, int y, const std::string& text, unsigned int colour);
    // One glyph with the top of its line at y.
    void draw_char(int x, int y, int code, unsigned int colour);
    // One glyph with its baseline at y.
    void do_draw_char(int x, int y, int code, unsigned int colour);
    // The glyph, rendered first unless it holds a bitmap already.
    const glyph& use_glyph(int code);

    int get_advance(int code, int next = 0);
    // How far the glyph reaches left of its pen position, and right of it (shadow included).
    int get_left_extent(int code);
    int get_right_extent(int code);
    // The widest line, measured byte by byte without decoding the text.
    int get_string_width(const std::string& text);
    // A length in window pixels as logical pixels, for fonts drawn at the display's scale.
    int scale_up(int value) const;

protected:
    virtual void render_glyph(int code, glyph& out) = 0;

private:
    std::array<std::optional<glyph>, 256> glyphs;
};

// The text with every decomposed "o" + combining diaeresis made the precomposed "ö",
// which the fonts have a glyph for.
std::string denormalize_text(std::string text);

} // namespace corvane::tessera
