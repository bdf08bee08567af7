/*
 * Draws text with the game's fonts and measures it. use_glyph builds each glyph on first use and
 * caches it by the low byte of its code. draw_string runs denormalize_text on the text, then walks
 * its code points. It moves the pen by the previous glyph's advance, or at a line start by the new
 * glyph's left extent. get_string_width walks bytes the same way, adds the last glyph's right
 * extent to each line, and returns the widest line.
 */
#include "game/shell/font.h"

#include "game/shell/display.h"
#include "game/shell/lenient_utf8.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

// A glyph code in the string-width walk that stands for "no glyph yet on this line".
constexpr int no_glyph = 255;

} // namespace

void font::draw_string(int x, int y, const std::string& text, unsigned int colour) {
    const std::string shown = denormalize_text(text);
    int pen = x;
    // y is the top of the text; the glyphs are drawn on the baseline below it.
    int baseline = y + get_ascent();
    std::optional<unsigned int> previous;
    for (auto p = shown.begin(); p != shown.end();) {
        const unsigned int code = next_code_point(p, shown.end());
        if (code == '\n') {
            baseline += get_line_skip();
            pen = x;
            previous.reset();
            continue;
        }
        // A glyph with x_offset -2 at a line start moves the pen 2, so it is drawn starting at x.
        pen += previous ? get_advance(int(*previous)) : get_left_extent(int(code));
        do_draw_char(pen, baseline, int(code), colour);
        previous = code;
    }
}

void font::draw_char(int x, int y, int code, unsigned int colour) {
    // Like draw_string, this takes the top of the text and adds the ascent.
    do_draw_char(x, y + get_ascent(), code, colour);
}

void font::do_draw_char(int x, int y, int code, unsigned int colour) {
    const glyph& g = use_glyph(code);
    if (!!g.image)
        g.image.draw(x + g.x_offset, y + g.y_offset, 0, static_cast<unsigned char>(colour & 0xFF), colour >> 8, 0, 0);
}

const glyph& font::use_glyph(int code) {
    // Codes above 255 share a slot with their low byte, so 0x141 uses slot 0x41.
    const int index = code & 0xFF;
    std::optional<glyph>& record = glyphs[std::size_t(index)];
    if (!record)
        record.emplace();
    // A glyph whose image stays empty is rendered again on each use.
    if (!record->image)
        render_glyph(index, *record);
    return *record;
}

int font::get_advance(int code, int) {
    return use_glyph(code).advance;
}

int font::get_left_extent(int code) {
    // An x_offset of -3 gives 3; a positive offset gives 0.
    return std::max(0, -use_glyph(code).x_offset);
}

int font::get_right_extent(int code) {
    const glyph& g = use_glyph(code);
    // An x_offset of 1 and a width of 6 give 7.
    return std::max(0, g.x_offset + g.image.get_dimensions().x);
}

int font::get_string_width(const std::string& text) {
    int widest = 0;
    int line = 0;
    int previous = no_glyph;
    const auto end_line = [&] {
        // The line's last glyph adds its right extent to the line's width.
        if (previous != no_glyph)
            line += get_right_extent(previous);
        widest = std::max(widest, line);
        line = 0;
        previous = no_glyph;
    };
    for (const char byte : text) {
        const int code = static_cast<unsigned char>(byte);
        if (code == '\n') {
            end_line();
            continue;
        }
        line += previous == no_glyph ? get_left_extent(code) : get_advance(previous);
        previous = code;
    }
    end_line();
    return widest;
}

int font::scale_up(int value) const {
    if (!uses_display_scale())
        return value;
    const int scale = display::get_scale();
    // This divides by the scale, rounding up: 7 at scale 2 gives 4.
    return (value + scale - 1) / scale;
}

std::string denormalize_text(std::string text) {
    static const std::string decomposed = "o\xCC\x88";
    static const std::string precomposed = "\xC3\xB6";
    // The search resumes just past each replacement, so inserted bytes are not searched again.
    for (std::size_t at = text.find(decomposed); at != std::string::npos;
         at = text.find(decomposed, at + precomposed.size()))
        text.replace(at, decomposed.size(), precomposed);
    return text;
}

} // namespace corvane::tessera
