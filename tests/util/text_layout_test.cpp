/*
 * Tests text_layout against DejaVu Sans, read from disk by the fixture. Each case builds a layout
 * from a string, a font and a pixel size. It then checks the lines, character positions, baselines
 * and overall size against values asked of the same freetype_font. No pixel number is hard-coded:
 * the expectations come from the font's ascent, descent, advances, glyph bounds and line skip. The
 * last two cases keep changing a layout after construction, through add_char and end_line.
 */
#include "util/text_layout.h"

#include "util/freetype_font.h"
#include "util/test_fonts.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <string>

namespace corvane {
namespace {

using point = vector<int, 2>;
using area = box<int, 2>;

class TextLayout : public ::testing::Test {
protected:
    // read_font_file throws when the font is not installed, so every test in this fixture fails
    // before any layout is built.
    TextLayout() : font(corvane::test::read_font_file(test::dejavu_sans_path)) {}

    freetype_font font;
};

TEST_F(TextLayout, EmptyTextHasNoLines) {
    const text_layout layout("", font, 20);
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(layout.size, point(0, 0));
    EXPECT_EQ(layout.font, &font);
}

// A final line feed ends the line before it rather than opening a new one. So "A" and "A\n" both
// give one line, while "A\n\n" gives a second, empty line.
TEST_F(TextLayout, OnlyOneTrailingEmptyLineIsDropped) {
    EXPECT_EQ(text_layout("A", font, 20).lines.size(), 1u);
    EXPECT_EQ(text_layout("A\n", font, 20).lines.size(), 1u);
    const text_layout two("A\n\n", font, 20);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_TRUE(two.lines[1].chars.empty());
}

TEST_F(TextLayout, LoneLineFeedIsOneEmptyLineAtTheAscentOfSizeZero) {
    const text_layout layout("\n", font, 20);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The expected baseline and height use the font's metrics at size 0, not at the 20 passed in,
    // because this line has no characters.
    EXPECT_EQ(layout.lines[0].baseline, font.get_ascent(0));
    EXPECT_EQ(layout.size, point(0, font.get_ascent(0) + font.get_descent(0)));
}

TEST_F(TextLayout, CharactersFollowTheirPredecessorsAdvance) {
    const text_layout layout("AV B", font, 20);
    ASSERT_EQ(layout.lines.size(), 1u);
    const text_layout::line& line = layout.lines[0];
    ASSERT_EQ(line.chars.size(), 4u);
    // The first pen position moves right by any negative left bearing of 'A', clamped at 0. Each
    // later x adds the previous character's advance at size 20, asked with 0 as the third
    // argument.
    int x = std::max(0, -font.get_glyph_bounds(20, 'A').min.x);
    const unsigned int codes[] = {'A', 'V', ' ', 'B'};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(line.chars[i].code, codes[i]);
        EXPECT_EQ(line.chars[i].size, 20);
        EXPECT_EQ(line.chars[i].x, x);
        x += font.get_advance(20, codes[i], 0);
    }
    // The width ends at the ink of 'B', its x plus its right bound, not at the pen after its
    // advance. The ascent comes from the top of 'A', and the descent is 0 because no glyph here
    // drops below the baseline.
    EXPECT_EQ(line.width, line.chars[3].x + font.get_glyph_bounds(20, 'B').max.x);
    EXPECT_EQ(line.size, 20);
    EXPECT_EQ(line.ascent, -font.get_glyph_bounds(20, 'A').min.y);
    EXPECT_EQ(line.descent, 0);
    EXPECT_EQ(line.baseline, font.get_ascent(20));
    EXPECT_EQ(layout.size, point(line.width, line.baseline + font.get_descent(20)));
}

TEST_F(TextLayout, SpaceAddsNoInkOnlyItsPenPosition) {
    const text_layout::line line = text_layout("A  ", font, 20).lines[0];
    // A space's glyph is empty, so it reaches the line's width only with its own x.
    EXPECT_EQ(line.chars[2].x, line.chars[1].x + font.get_advance(20, ' ', 0));
    // A trailing space can still widen the line, but only up to its own x, never past its own
    // glyph box.
    EXPECT_EQ(line.width, std::max(text_layout("A", font, 20).lines[0].width, line.chars[2].x));
    EXPECT_EQ(line.ascent, text_layout("A", font, 20).lines[0].ascent);
}

TEST_F(TextLayout, FirstGlyphReachingLeftOfItsOriginStartsAtColumnZero) {
    // DejaVu Sans 'J' has a negative left bearing at this size.
    const box<int, 2> bounds = font.get_glyph_bounds(20, 'J');
    ASSERT_LT(bounds.min.x, 0);
    const text_layout layout("J", font, 20);
    EXPECT_EQ(layout.lines[0].chars[0].x, -bounds.min.x);
    // y grows downward here, so the part of 'J' below the baseline becomes the line's descent.
    EXPECT_EQ(layout.lines[0].descent, bounds.max.y);
}

TEST_F(TextLayout, LinesAreALineSkipApartEmptyLinesIncluded) {
    // 'g' has a descender, so the last line's descent can exceed the font's descent at 12; the
    // layout height takes the larger of the two.
    const text_layout layout("A\n\ng", font, 12);
    ASSERT_EQ(layout.lines.size(), 3u);
    const int skip = font.get_line_skip(12);
    EXPECT_EQ(layout.lines[1].baseline, layout.lines[0].baseline + skip);
    EXPECT_EQ(layout.lines[2].baseline, layout.lines[0].baseline + 2 * skip);
    EXPECT_EQ(layout.size.y,
              layout.lines[2].baseline + std::max(layout.lines[2].descent, font.get_descent(12)));
}

TEST_F(TextLayout, CodePointsAreDecodedFromUtf8) {
    const text_layout layout("\xC3\xA9\xE2\x82\xAC", font, 16); // é €
    ASSERT_EQ(layout.lines[0].chars.size(), 2u);
    EXPECT_EQ(layout.lines[0].chars[0].code, 0xE9u);
    EXPECT_EQ(layout.lines[0].chars[1].code, 0x20ACu);
}

TEST_F(TextLayout, InvalidUtf8Throws) {
    // These are a trailing 0xFF byte, a three-byte sequence cut short, and an encoded UTF-16
    // surrogate.
    for (const std::string& text :
         {std::string("A\xFF"), std::string("\xE2\x82"), std::string("\xED\xA0\x80")}) {
        EXPECT_THROW(text_layout(text, font, 12), utf8::exception);
    }
}

// Characters added later go onto the last line, and the line's size rises to the largest (30
// here). The layout's size and the existing baselines stay as construction left them, and a line
// opened by end_line keeps baseline 0.
TEST_F(TextLayout, AddingCharactersLeavesSizeAndBaselinesAlone) {
    text_layout layout("A", font, 20);
    const vector<int, 2> size = layout.size;
    layout.add_char('B', 30);
    layout.end_line();
    layout.add_char('C', 12);
    EXPECT_EQ(layout.size, size);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].chars.size(), 2u);
    EXPECT_EQ(layout.lines[0].size, 30);
    // Sizes differ, so the advance of 'A' is asked without a next character.
    EXPECT_EQ(layout.lines[0].chars[1].x, layout.lines[0].chars[0].x + font.get_advance(20, 'A', 0));
    EXPECT_EQ(layout.lines[1].baseline, 0);
}

// add_char opens a line when there is none. The layout's size still stays (0, 0).
TEST_F(TextLayout, AddingACharacterWithoutLinesStartsOne) {
    text_layout layout("", font, 20);
    layout.add_char('x', 20);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].chars.size(), 1u);
    EXPECT_EQ(layout.lines[0].chars[0].code, unsigned('x'));
    EXPECT_EQ(layout.size, point(0, 0));
}

} // namespace
} // namespace corvane
