/*
 * Tests drawing a bitmap onto a game_screen: placement under the mirror and quarter-turn flags,
 * subpixel rounding, section copies, alpha blending, additive drawing and the three-colour
 * transform. Every test draws numbered(), whose pixels each encode their own position, so a pixel
 * read back with at shows which source pixel landed there. The screen also reports the box it
 * changed.
 */
#include "game/shell/bitmap.h"

#include "game/shell/game_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;
using corvane::test::game_screen;

// As the first transform colour, with the other two 0, it leaves source colours unchanged, which
// the placement tests rely on when they compare pixels exactly.
constexpr unsigned int identity = 0xFFFFFF;

// An opaque 16 x 32 bitmap whose every pixel tells its position.
bitmap numbered() {
    bitmap b(16, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            b[v2(x, y)] = unsigned(0x40 + x) << 16 | unsigned(0x40 + y) << 8 | 0x80;
    return b;
}

int channel(unsigned int pixel, int shift) {
    return int((pixel >> shift) & 0xFF);
}

TEST(BitmapDraw, EachFlagPlacesEveryPixel) {
    const bitmap b = numbered();
    struct flag_case {
        unsigned int flags;
        v2 area;
        std::function<v2(int, int)> place; // where source pixel (x, y) lands, from the corner
    };
    const flag_case cases[] = {
        {0, v2(16, 32), [](int x, int y) { return v2(x, y); }},
        {draw_flags::mirror_h, v2(16, 32), [](int x, int y) { return v2(15 - x, y); }},
        {draw_flags::mirror_v, v2(16, 32), [](int x, int y) { return v2(x, 31 - y); }},
        {draw_flags::mirror_h | draw_flags::mirror_v, v2(16, 32), [](int x, int y) { return v2(15 - x, 31 - y); }},
        // A clockwise quarter turn, drawn over 32 x 16.
        {draw_flags::quarter_turn, v2(32, 16), [](int x, int y) { return v2(31 - y, x); }},
    };
    for (const flag_case& c : cases) {
        game_screen screen;
        b.draw(100, 50, c.flags, 255, identity, 0, 0);
        // The changed box must be exactly the position to the position plus the area; for a
        // quarter turn that is 32 wide and 16 tall, and source (0, 0) lands at (131, 50).
        ASSERT_EQ(screen.changed(), (box<int, 2>(v2(100, 50), v2(100, 50) + c.area))) << "flags " << c.flags;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) {
                const v2 p = v2(100, 50) + c.place(x, y);
                ASSERT_EQ(screen.at(p.x, p.y), b[v2(x, y)]) << "flags " << c.flags << " source " << v2(x, y);
            }
    }
}

TEST(BitmapDraw, SubpixelPositionsRoundDown) {
    const bitmap b = numbered();
    game_screen screen;
    // x = 100 * 256 + 255 rounds down to 100; y = -2561 rounds down to -11, so 11 rows fall above
    // the screen, the visible part spans rows 0 to 20, and screen row 0 shows source row 11.
    b.draw_subpixel(100 * 256 + 255, -256 * 10 - 1, 0, 255, identity, 0, 0);
    EXPECT_EQ(screen.changed(), make_box(100, 0, 116, 21));
    EXPECT_EQ(screen.at(100, 0), b[v2(0, 11)]);
}

TEST(BitmapDraw, SectionLandsAtThePosition) {
    const bitmap b = numbered();
    for (const bool subpixel : {false, true}) {
        game_screen screen;
        if (subpixel)
            b.draw_subpixel_section(200 * 256, 100 * 256, 4 * 256, 10 * 256, 6 * 256, 5 * 256, 0, 255, identity, 0, 0);
        else
            b.draw_section(200, 100, 4, 10, 6, 5, 0, 255, identity, 0, 0);
        EXPECT_EQ(screen.changed(), make_box(200, 100, 206, 105));
        EXPECT_EQ(screen.at(200, 100), b[v2(4, 10)]);
        // The section starts at source (4, 10), so its last pixel, (205, 104), is source (9, 14).
        EXPECT_EQ(screen.at(205, 104), b[v2(9, 14)]);
    }
    game_screen screen;
    b.draw_section(200, 100, 4, 10, 0, 5, 0, 255, identity, 0, 0);
    // A zero width or a negative height draws nothing.
    b.draw_section(200, 100, 4, 10, 6, -1, 0, 255, identity, 0, 0);
    EXPECT_TRUE(screen.changed().empty());
}

TEST(BitmapDraw, AlphaFadesOverTheBackground) {
    const bitmap b = numbered();
    for (const int alpha : {0, 128, 255}) {
        game_screen screen;
        b.draw(0, 0, 0, static_cast<unsigned char>(alpha), identity, 0, 0);
        const unsigned int source = b[v2(3, 5)], drawn = screen.at(3, 5);
        for (const int shift : {0, 8, 16}) {
            // For example, alpha 0 leaves the background and alpha 255 gives the source; a
            // difference of 1 is allowed for rounding.
            const int expected = (channel(source, shift) * alpha + channel(game_screen::background, shift) * (255 - alpha)) / 255;
            EXPECT_LE(std::abs(channel(drawn, shift) - expected), 1) << "alpha " << alpha;
        }
    }
}

TEST(BitmapDraw, AdditiveAddsToTheBackground) {
    const bitmap b = numbered();
    game_screen screen;
    b.draw(0, 0, draw_flags::additive, 255, identity, 0, 0);
    const unsigned int source = b[v2(2, 7)], drawn = screen.at(2, 7);
    for (const int shift : {0, 8, 16})
        EXPECT_EQ(channel(drawn, shift), std::min(255, channel(source, shift) + channel(game_screen::background, shift)));
}

TEST(BitmapDraw, ColourTransformOfThreeColours) {
    const bitmap b = numbered();
    const unsigned int source = b[v2(6, 9)];
    // Luminance weights red 30, green 60 and blue 10 percent.
    const int luminance = (channel(source, 16) * 30 + channel(source, 8) * 60 + channel(source, 0) * 10) / 100;
    struct transform_case {
        unsigned int a, b, c;
        int red, green, blue;
    };
    // The rows show the roles of the colours: the first scales the source channels (0x808080
    // halves them), the second scales the luminance grey, and the third adds a constant colour.
    const transform_case cases[] = {
        {0, 0, 0x102030, 0x10, 0x20, 0x30},
        {0x808080, 0, 0, channel(source, 16) / 2, channel(source, 8) / 2, channel(source, 0) / 2},
        {0, 0xFFFFFF, 0, luminance, luminance, luminance},
        {0xFF0000, 0, 0x000005, channel(source, 16), 0, 5},
    };
    for (const transform_case& c : cases) {
        game_screen screen;
        b.draw(0, 0, 0, 255, c.a, c.b, c.c);
        const unsigned int drawn = screen.at(6, 9);
        EXPECT_LE(std::abs(channel(drawn, 16) - c.red), 1) << std::hex << c.a << " " << c.b << " " << c.c;
        EXPECT_LE(std::abs(channel(drawn, 8) - c.green), 1) << std::hex << c.a << " " << c.b << " " << c.c;
        EXPECT_LE(std::abs(channel(drawn, 0) - c.blue), 1) << std::hex << c.a << " " << c.b << " " << c.c;
    }
}

} // namespace
} // namespace corvane::tessera
