/*
 * Tests for the display layer. fit_picture picks the largest whole scale at which the 640x480
 * logical picture fits the window, and centres the picture there. Drawing calls then land in that
 * scaled, clipped box on a game_screen. Bars, rectangles and their sub-pixel forms are checked
 * through draw_on_screen, which reports the changed box and the pixel count. Each test builds its
 * game_screen before drawing, because the display calls take no screen argument and the checks
 * read back the screen made just before.
 */
#include "game/shell/display.h"
#include "game/shell/middle.h"

#include "game/shell/game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;
using corvane::test::game_screen;

// For 1920x1080 the scale is min(1920/640, 1080/480) = min(3, 2) = 2, giving a 1280x960 picture
// with margins (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. For 1279x960 the width allows
// only scale 1, and the spare 639 columns halve down to an offset of 319.
TEST(FitPicture, LargestWholeScaleCentred) {
    struct fit_case {
        v2 area;
        int scale;
        box<int, 2> picture;
    };
    const fit_case cases[] = {
        {v2(1920, 1080), 2, make_box(320, 60, 1600, 1020)},
        {v2(1280, 960), 2, make_box(0, 0, 1280, 960)},
        {v2(1279, 960), 1, make_box(319, 240, 959, 720)},
        {v2(640, 480), 1, make_box(0, 0, 640, 480)},
        // Too small: scale 1 from the top-left corner, cut by the area.
        {v2(600, 500), 1, make_box(0, 10, 640, 490)},
        {v2(0, 0), 1, make_box(0, 0, 640, 480)},
    };
    for (const fit_case& c : cases) {
        const picture_fit fit = fit_picture(c.area);
        EXPECT_EQ(fit.scale, c.scale) << c.area;
        EXPECT_EQ(fit.picture, c.picture) << c.area;
    }
}

// At scale 2, logical pixel (0, 0) covers screen pixels 320..321 by 60..61, and (639, 479) ends at
// 320 + 2 * 640 - 1 = 1599 and 60 + 2 * 480 - 1 = 1019. Column 319 stays background.
TEST(GameContext, MapsTheLogicalPictureIntoTheMargins) {
    game_screen screen(v2(1920, 1080));
    display::draw_bar(0, 0, 1, 1, 0xFFFFFF);
    display::draw_bar(639, 479, 1, 1, 0xFFFFFF);
    EXPECT_EQ(screen.at(320, 60), 0xFFFFFFu);
    EXPECT_EQ(screen.at(321, 61), 0xFFFFFFu);
    EXPECT_EQ(screen.at(319, 60), game_screen::background);
    EXPECT_EQ(screen.at(1599, 1019), 0xFFFFFFu);
    // Nothing reaches the margins.
    display::draw_bar(-100, -100, 1000, 1000, 0x00FF00);
    EXPECT_EQ(screen.changed(), make_box(320, 60, 1600, 1020));
}

// With a 600x400 area the picture stays at scale 1, so a full-picture bar is cut to the area and
// nothing outside 600x400 changes.
TEST(GameContext, SmallAreaCutsThePicture) {
    game_screen screen(v2(600, 400));
    display::draw_bar(0, 0, 640, 480, 0xFFFFFF);
    EXPECT_EQ(screen.changed(), make_box(0, 0, 600, 400));
}

// The rows and columns filled by one drawing call, as the box of changed pixels and count.
struct drawn {
    box<int, 2> area;
    int pixels;
};

// The pixel count walks the 640x480 logical picture and counts every pixel that differs from the
// background; the box is the screen's own record of changed pixels.
template <typename Draw> drawn draw_on_screen(Draw draw) {
    game_screen screen;
    draw();
    int pixels = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            pixels += screen.at(x, y) != game_screen::background;
    return {screen.changed(), pixels};
}

// A width or height of zero or less draws nothing and gives an empty box, and a bar from (-5, -5)
// is clipped to its 5x5 part inside the picture. Each case is repeated in sub-pixel units of 1/256
// pixel and must fill the same box. In the rounding case, x = 2815 floors to 10 and its far edge
// 3327 floors to 12, while y = -1 floors to -1 and 299 floors to 1, so rows -1..0 clip to row 0.
TEST(Bars, FillTheirBoxOrNothing) {
    struct bar_case {
        int x, y, w, h;
        box<int, 2> area;
    };
    const bar_case cases[] = {
        {10, 20, 5, 3, make_box(10, 20, 15, 23)},
        {10, 20, 0, 3, box<int, 2>()},
        {10, 20, -4, 3, box<int, 2>()},
        {10, 20, 5, 0, box<int, 2>()},
        {-5, -5, 10, 10, make_box(0, 0, 5, 5)},
    };
    for (const bar_case& c : cases) {
        EXPECT_EQ(draw_on_screen([&] { display::draw_bar(c.x, c.y, c.w, c.h, 0xFF0000); }).area, c.area)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(draw_on_screen([&] {
                      display::draw_subpixel_bar(c.x * 256, c.y * 256, c.w * 256, c.h * 256, 0xFF0000);
                  }).area,
                  c.area);
    }
    // Sub-pixel corners round toward minus infinity.
    EXPECT_EQ(draw_on_screen([] { display::draw_subpixel_bar(2560 + 255, -1, 512, 300, 0xFF0000); }).area,
              make_box(10, 0, 12, 1));
}

TEST(Bars, ColourIsTheGraphicsLayersPixel) {
    game_screen screen;
    display::draw_bar(1, 1, 1, 1, 0x123456);
    EXPECT_EQ(screen.at(1, 1), 0x123456u);
}

// A 5x4 outline has two 5-pixel rows plus one pixel at each end of the 4 - 2 inner rows, 5 * 2 + 2
// * 2 = 14. The sub-pixel form at whole multiples of 256 must match it pixel for pixel.
TEST(Rectangles, OutlineByLines) {
    const drawn full = draw_on_screen([] { display::draw_rectangle(10, 20, 5, 4, 0xFF); });
    EXPECT_EQ(full.area, make_box(10, 20, 15, 24));
    EXPECT_EQ(full.pixels, 5 * 2 + 2 * 2);
    // Height 0: the top line at y and the bottom line at y - 1.
    const drawn flat = draw_on_screen([] { display::draw_rectangle(10, 20, 5, 0, 0xFF); });
    EXPECT_EQ(flat.area, make_box(10, 19, 15, 21));
    EXPECT_EQ(flat.pixels, 10);
    // Width 0: only the two vertical lines, at x and x - 1.
    const drawn thin = draw_on_screen([] { display::draw_rectangle(10, 20, 0, 4, 0xFF); });
    EXPECT_EQ(thin.area, make_box(9, 20, 11, 24));
    // With width and height both 0, not even the lines at x - 1 or y - 1 are drawn.
    EXPECT_EQ(draw_on_screen([] { display::draw_rectangle(10, 20, 0, 0, 0xFF); }).pixels, 0);
    const drawn sub = draw_on_screen([] { display::draw_subpixel_rectangle(10 * 256, 20 * 256, 5 * 256, 4 * 256, 0xFF); });
    EXPECT_EQ(sub.area, full.area);
    EXPECT_EQ(sub.pixels, full.pixels);
}

// After show_back_buffer every window pixel reads 0, inside the picture at (320, 60) and out in
// the margins alike, so the white bar is gone.
TEST(BackBuffer, ShowingClearsTheWholeWindowToBlack) {
    game_screen screen(v2(1920, 1080));
    display::draw_bar(0, 0, 640, 480, 0xFFFFFF);
    display::show_back_buffer();
    for (const v2 p : {v2(0, 0), v2(320, 60), v2(1919, 1079), v2(1000, 500)})
        EXPECT_EQ(screen.at(p.x, p.y), 0u) << p;
}

// middle clamps its second argument between the first and the third.
TEST(Middle, KeepsWithinBounds) {
    EXPECT_EQ(middle(0, -5, 10), 0);
    EXPECT_EQ(middle(0, 15, 10), 10);
    EXPECT_EQ(middle(0, 5, 10), 5);
}

} // namespace
} // namespace corvane::tessera
