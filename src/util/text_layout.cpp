/*
 * Lays out UTF-8 text by walking its code points. Line feeds open new lines, and every other
 * character is placed on the last line by add_char, which also grows that line's ascent, descent,
 * width and size. Once all the text is in, place_lines stacks the lines by baseline and derives
 * the layout's overall size.
 */
#include "util/text_layout.h"

#include "util/freetype_font.h"

#include <utf8.h>

#include <algorithm>

namespace corvane {

text_layout::text_layout(const std::string& text, const freetype_font& font, int size)
    : lines(1), font(&font), size(0, 0) {
    for (auto it = text.begin(); it != text.end();) {
        const unsigned int code = utf8::next(it, text.end());
        if (code == '\n')
            end_line();
        else
            add_char(code, size);
    }
    // Drops one empty last line, so "a\n" gives a single line. Empty text leaves no lines and a
    // size of 0 by 0.
    if (lines.back().chars.empty())
        lines.pop_back();
    place_lines();
}

void text_layout::end_line() {
    lines.emplace_back();
}

void text_layout::add_char(unsigned int code, int size) {
    if (lines.empty())
        end_line();
    line& l = lines.back();
    const box<int, 2> bounds = font->get_glyph_bounds(size, code);
    // The first glyph moves right when its ink starts left of its origin. Later glyphs sit one
    // advance after the previous glyph, and the new code is passed to the advance only when both
    // glyphs share a pixel size.
    int x = std::max(0, -bounds.min.x);
    if (!l.chars.empty()) {
        const placed_char& previous = l.chars.back();
        x = previous.x + font->get_advance(previous.size, previous.code, previous.size == size ? code : 0);
    }
    l.ascent = std::max(l.ascent, -bounds.min.y);
    l.descent = std::max(l.descent, bounds.max.y);
    l.chars.push_back(placed_char{code, size, x});
    l.width = std::max(l.width, x + std::max(0, bounds.max.x));
    l.size = std::max(l.size, size);
}

void text_layout::place_lines() {
    if (lines.empty())
        return;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        line& l = lines[k];
        size.x = std::max(size.x, l.width);
        if (k == 0)
            l.baseline = std::max(font->get_ascent(l.size), l.ascent);
        else
            l.baseline = lines[k - 1].baseline + font->get_line_skip(std::max(l.size, lines[k - 1].size));
    }
    const line& last = lines.back();
    size.y = last.baseline + std::max(last.descent, font->get_descent(last.size));
}

} // namespace corvane
