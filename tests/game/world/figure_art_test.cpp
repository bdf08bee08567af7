/*
 * Tests figure_tile_set, which draws a figure from a short text source into tile set images. It
 * checks how tiles map to frame images, where the figure stands and reaches, that every pose gives
 * a different image, and the line-numbered message for each bad source.
 */
#include "content_art.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace corvane::tools {
namespace {

// Each source starts with this: 64 x 64 images and a figure height of 48.
const std::string figure_head = "size 64 64\nheight 48\n";

bool opaque(const tile_set_data& set, int image, int x, int y) {
    // A pixel's top byte holds its transparency, so 0 means fully opaque. Pixels are stored row by
    // row.
    return (set.images[std::size_t(image)][std::size_t(y * set.width + x)] >> 24) == 0;
}

TEST(FigureArt, EachTileIsItsFramesDrawnInOrder) {
    const tile_set_data set =
        figure_tile_set(figure_head + "tile 8 hand 17 49\ntile 2 frames 3 stride 8\norb 5 0xFF8000 6 6 2\n");
    ASSERT_EQ(set.tiles.size(), 3u);
    EXPECT_EQ(set.tiles[0].number, 8);
    EXPECT_EQ(set.tiles[0].frames, (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(set.tiles[1].number, 2);
    EXPECT_EQ(set.tiles[1].frames, (std::vector<std::uint16_t>{2, 3, 4}));
    EXPECT_EQ(set.tiles[2].frames, (std::vector<std::uint16_t>{5, 6}));
    ASSERT_EQ(set.images.size(), 6u);
    for (const auto& image : set.images)
        EXPECT_EQ(image.size(), 64u * 64u);
}

TEST(FigureArt, TheFigureStandsOnTheBottomRowAndReachesItsHand) {
    const tile_set_data set = figure_tile_set(figure_head + "tile 0 hand 50 30\ntile 1 crouch 20 hand 50 50\n");
    // The hand is drawn at the point given for it.
    EXPECT_TRUE(opaque(set, 0, 50, 30));
    // Standing: the head reaches 48 pixels up; crouching lowers it.
    const auto top = [&](int image) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (opaque(set, image, x, y) && !(x >= 47 && y >= 27 && y <= 33))
                    return y;
        return 64;
    };
    EXPECT_EQ(top(0), 64 - 48);
    // A crouch of 20 lowers the head from 48 to 28 pixels above the bottom.
    EXPECT_EQ(top(1), 64 - 28);
    bool feet = false;
    for (int x = 0; x < 64; ++x)
        feet = feet || opaque(set, 0, x, 63);
    EXPECT_TRUE(feet);
    EXPECT_FALSE(opaque(set, 0, 0, 0));
}

TEST(FigureArt, PosesAreToldApart) {
    const tile_set_data set = figure_tile_set(figure_head +
                                              "tile 0 head back\ntile 1 head up\ntile 2 hand 49 38\n"
                                              "tile 3 tuck 8\ntile 4 arm_up\n");
    // The set drops equal images, so any two poses that drew alike would make it smaller.
    const std::set<std::vector<std::uint32_t>> distinct(set.images.begin(), set.images.end());
    EXPECT_EQ(distinct.size(), set.images.size());
}

TEST(FigureArt, BadSourcesNameTheirLine) {
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"tile 0\n", "line 1: a tile before the size"},
        {"size 64 64\ntile 0\n", "line 2: a figure tile needs a height that fits the size"},
        {figure_head + "tile 0 head sideways\n", "line 3: a head looks ahead, up, down or back"},
        {figure_head + "tile 0 wings 2\n", "line 3: unknown pose word: wings"},
        {figure_head + "colour cape 0x102030\n", "line 3: a figure colour is hair, skin, tunic, legs, boots or eye"},
        {figure_head, "line 2: a figure set needs a size and tiles"},
        {figure_head + "sprite 0\n", "line 3: unknown entry: sprite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            figure_tile_set(c.source);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
} // namespace corvane::tools
