/*
 * Tests for the 8x8 bitmap fonts. small_font turns each 8-byte glyph into an 8x8 image with a
 * black shadow one pixel down and right. large_font doubles the glyph to 16x16 with edge shading
 * and a two-pixel shadow. Both share metrics, byte-wise string width and string drawing, and
 * numbered_fnt lets codes_drawn tell which glyph was drawn from the top row of each cell. Pixels
 * are unsigned words whose top byte is transparency, so 0xFF000000 is empty and 0x00FFFFFF is
 * opaque white.
 */
#include "game/shell/large_font.h"
#include "game/shell/small_font.h"

#include "game/shell/font_fixtures.h"
#include "game/shell/game_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;
using corvane::test::game_screen;

// The top byte counts transparency rather than opacity: 0xFF there leaves the pixel fully
// see-through.
constexpr unsigned int transparent = 0xFF000000u;
constexpr unsigned int white = 0x00FFFFFFu;
constexpr unsigned int black = 0u;
constexpr unsigned int grey = 0x00808080u;
constexpr unsigned int light_grey = 0x00C0C0C0u;

TEST(SmallFont, GlyphPixelWithShadow) {
    small_font f(corvane::test::data_of(corvane::test::single_pixel_fnt()));
    const glyph& g = f.use_glyph('A');
    ASSERT_EQ(g.image.get_dimensions(), v2(8, 8));
    EXPECT_EQ(g.x_offset, 0);
    EXPECT_EQ(g.y_offset, 0);
    EXPECT_EQ(g.advance, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned int expected = x == 0 && y == 0 ? white : x == 1 && y == 1 ? black : transparent;
            EXPECT_EQ(g.image[v2(x, y)], expected) << v2(x, y);
        }
}

// With all 64 pixels set, every shadow position (x + 1, y + 1) inside the cell is itself a glyph
// pixel, and the glyph's white wins there.
TEST(SmallFont, ShadowNeverCoversAGlyphPixel) {
    small_font f(corvane::test::data_of(corvane::test::full_block_fnt()));
    const glyph& g = f.use_glyph(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(g.image[v2(x, y)], white);
}

TEST(LargeFont, FullBlockIsShadedOnItsEdges) {
    large_font f(corvane::test::data_of(corvane::test::full_block_fnt()));
    const glyph& g = f.use_glyph(7);
    ASSERT_EQ(g.image.get_dimensions(), v2(16, 16));
    EXPECT_EQ(g.advance, 16);
    EXPECT_EQ(g.image[v2(0, 0)], white);
    EXPECT_EQ(g.image[v2(15, 15)], grey);
    EXPECT_EQ(g.image[v2(7, 9)], light_grey);
    EXPECT_EQ(g.image[v2(7, 0)], white);  // top edge
    EXPECT_EQ(g.image[v2(15, 7)], grey);  // right edge
    EXPECT_EQ(g.image[v2(0, 15)], light_grey);
}

// Pixel (0, 0) doubles to the 2x2 block at 0..1, white at its top-left, grey at its bottom-right
// and light grey on the other two. Its shadow is the black 2x2 block at 2..3, two pixels down and
// right.
TEST(LargeFont, SinglePixelDoublesWithATwoPixelShadow) {
    large_font f(corvane::test::data_of(corvane::test::single_pixel_fnt()));
    const glyph& g = f.use_glyph(1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned int expected = transparent;
            if (x < 2 && y < 2)
                expected = x == 0 && y == 0 ? white : x == 1 && y == 1 ? grey : light_grey;
            else if (x >= 2 && x < 4 && y >= 2 && y < 4)
                expected = black;
            EXPECT_EQ(g.image[v2(x, y)], expected) << v2(x, y);
        }
}

// Byte 8 * c is row 0 of glyph c and the low bit is the leftmost column, so 0x01 in row 0 and 0x02
// in row 1 set pixels (0, 0) and (1, 1). These double to the blocks 0..1 and 2..3.
TEST(LargeFont, DiagonalCornersAreFilled) {
    std::string file = corvane::test::uniform_fnt(0, 0);
    file[8 * 'x'] = 0x01;     // (0, 0)
    file[8 * 'x' + 1] = 0x02; // (1, 1)
    large_font f(corvane::test::data_of(file));
    const glyph& g = f.use_glyph('x');
    // Doubled, the two pixels touch at a corner; the two pixels beside the corner fill in.
    EXPECT_NE(g.image[v2(2, 1)], transparent);
    EXPECT_NE(g.image[v2(1, 2)], transparent);
    // (3, 0) lies beside no touching corner, so it stays empty.
    EXPECT_EQ(g.image[v2(3, 0)], transparent);
}

// Both sizes have ascent 0, so the whole cell lies below the origin line. Descent and line skip
// equal the cell height, and each glyph spans 0 to 8 or 0 to 16.
TEST(Font8x8, Metrics) {
    small_font small(corvane::test::data_of(corvane::test::single_pixel_fnt()));
    large_font large(corvane::test::data_of(corvane::test::single_pixel_fnt()));
    EXPECT_EQ(small.get_ascent(), 0);
    EXPECT_EQ(small.get_descent(), 8);
    EXPECT_EQ(small.get_line_skip(), 8);
    EXPECT_EQ(large.get_ascent(), 0);
    EXPECT_EQ(large.get_descent(), 16);
    EXPECT_EQ(large.get_line_skip(), 16);
    EXPECT_EQ(small.get_left_extent('a'), 0);
    EXPECT_EQ(small.get_right_extent('a'), 8);
    EXPECT_EQ(large.get_right_extent('a'), 16);
}

// The 26-byte file fills glyphs 0 to 2 (24 bytes) and rows 0 and 1 of glyph 3. Row 2 of glyph 3
// holds only the shadow of row 1, at (1, 2), and later glyphs such as 200 are blank.
TEST(Font8x8, ShortFileLeavesBlankRows) {
    const std::string file(8 * 3 + 2, '\xFF');
    small_font f(corvane::test::data_of(file));
    EXPECT_EQ(f.use_glyph(2).image[v2(0, 7)], white);
    EXPECT_EQ(f.use_glyph(3).image[v2(0, 1)], white);
    EXPECT_EQ(f.use_glyph(3).image[v2(1, 2)], black);
    EXPECT_EQ(f.use_glyph(3).image[v2(0, 2)], transparent);
    EXPECT_EQ(f.use_glyph(200).image[v2(0, 0)], transparent);
}

// Width is the widest line counted byte by byte at 8 pixels per glyph: in "ab\nabcd\nc" the middle
// line gives 4 * 8 = 32, while an empty line or string gives 0.
TEST(StringWidth, ByteWise) {
    small_font f(corvane::test::data_of(corvane::test::single_pixel_fnt()));
    struct width_case {
        std::string text;
        int width;
    };
    const width_case cases[] = {
        {"", 0},
        {"a", 8},
        {"abc", 24},
        {"ab\nabcd\nc", 32},
        {"\n", 0},
        {"\xC3\xA9", 16}, // two bytes, two glyphs
        // 255 stands for "no glyph yet": a line ending in it gets no right extent.
        {"a\xFF", 8},
        {"\xFF", 0},
    };
    for (const width_case& c : cases)
        EXPECT_EQ(f.get_string_width(c.text), c.width) << c.text;
}

// The glyph codes drawn on a screen by the numbered font: the top row of each 8-pixel cell
// from the origin, read back as bits, for `cells` cells.
std::vector<int> codes_drawn(const game_screen& screen, v2 origin, int cells) {
    std::vector<int> codes;
    for (int cell = 0; cell < cells; ++cell) {
        int code = 0;
        // Bit b of the code is column b of the cell's top row. Only white counts, and the small
        // font's shadow never reaches a top row because it sits one row lower.
        for (int bit = 0; bit < 8; ++bit)
            code |= (screen.at(origin.x + cell * 8 + bit, origin.y) == white) << bit;
        codes.push_back(code);
    }
    return codes;
}

// The second line starts 8 pixels lower, the small font's line skip.
TEST(DrawString, TwoLines) {
    small_font f(corvane::test::data_of(corvane::test::numbered_fnt()));
    game_screen screen;
    f.draw_string(10, 20, "ab\ncd", 0xFFFFFFFF);
    EXPECT_EQ(codes_drawn(screen, v2(10, 20), 2), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(codes_drawn(screen, v2(10, 28), 2), (std::vector<int>{'c', 'd'}));
}

// Each character draws the glyph of its code point's low byte, so U+01F6 and ö both draw glyph
// 0xF6, and a decomposed o with diaeresis draws as that single glyph. Any byte that does not
// complete a sequence draws its own glyph.
TEST(DrawString, CodePointsDrawTheGlyphOfTheirLowByte) {
    small_font f(corvane::test::data_of(corvane::test::numbered_fnt()));
    struct code_case {
        std::string text;
        std::vector<int> codes;
    };
    const code_case cases[] = {
        {"\xC7\xB6", {0xF6}},            // U+01F6
        {"o\xCC\x88x", {0xF6, 'x'}},     // o + combining diaeresis
        {"\xC3\xB6", {0xF6}},            // ö
        {"\xFF" "a", {0xFF, 'a'}},        // no valid sequence: the byte itself
        {"a\xC3", {'a', 0xC3}},          // cut short at the end
        {"\xE2\x82x", {0xE2, 0x82, 'x'}}, // cut short inside
    };
    for (const code_case& c : cases) {
        game_screen screen;
        EXPECT_NO_THROW(f.draw_string(0, 0, c.text, 0xFFFFFFFF));
        EXPECT_EQ(codes_drawn(screen, v2(0, 0), int(c.codes.size())), c.codes) << c.text;
    }
}

// The colour word reads as 0xRRGGBBAA. 0xFF0000FF paints the white block as opaque red, while
// 0x00FF0000 has opacity 0 and leaves the screen untouched.
TEST(DrawString, ColourWordTintsAndFades) {
    small_font f(corvane::test::data_of(corvane::test::full_block_fnt()));
    game_screen screen;
    f.draw_string(0, 0, "a", 0xFF0000FF);
    f.draw_string(8, 0, "a", 0x00FF0000);
    EXPECT_EQ(screen.at(3, 3), 0x00FF0000u);
    EXPECT_EQ(screen.at(11, 3), game_screen::background);
}

// Only o followed by the combining-diaeresis bytes CC 88 becomes the precomposed ö. An a with the
// same mark, or an o with half the mark at the end, passes through unchanged.
TEST(Denormalize, OnlyTheDecomposedO) {
    EXPECT_EQ(denormalize_text("Ko\xCC\x88nig o\xCC\x88o\xCC\x88"), "K\xC3\xB6nig \xC3\xB6\xC3\xB6");
    EXPECT_EQ(denormalize_text("a\xCC\x88 o\xCC"), "a\xCC\x88 o\xCC");
}

} // namespace
} // namespace corvane::tessera
