/*
 * Tests scale_down_image and scale_down_size, render_image, and greyscale_to_color on pixels
 * packed as 0xTTRRGGBB. The top byte is transparency, 0 opaque and 0xFF clear, and the colour
 * bytes are premultiplied. Block scaling averages each of the four bytes separately and rounds
 * down. Rendering lays a source placed at an offset over the part of the target it covers. image()
 * builds arrays with any bounds, while pixels() always starts at (0, 0).
 */
#include "util/image/image_array.h"

#include "util/image/codec_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvane {
namespace {

template <typename T> multi_array<T, 2> image(const box<int, 2>& bounds, const std::vector<T>& values) {
    multi_array<T, 2> a(bounds);
    a.elements() = values;
    return a;
}

using test::pixels;

// Each side divides by the factor rounding down, so the leftover column and row are never read.
TEST(ScaleDownImage, AveragesEachChannelOverBlocksRoundingDown) {
    // 5 x 3 by 2: blocks at columns 0-1 and 2-3 of rows 0-1; column 4 and row 2 dropped.
    const multi_array<unsigned, 2> source =
        pixels(5, 3,
               {0x00000001, 0x00000002, 0x10203040, 0x00000000, 0xFFFFFFFF, //
                0x00000003, 0x00000004, 0x30405060, 0x01010101, 0xFFFFFFFF, //
                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    const multi_array<unsigned, 2> result = scale_down_image(source, 2);
    EXPECT_EQ(result.bounds(), make_box(0, 0, 2, 1));
    // (1 + 2 + 3 + 4) / 4 = 2; (0x10 + 0x30 + 1) / 4 = 0x10, (0x20 + 0x40 + 1) / 4 = 0x18, ...
    EXPECT_EQ(result.elements(), (std::vector<unsigned>{0x00000002, 0x10182028}));

    // 0xFF / 4 = 63.75, which rounds down to 0x3F.
    EXPECT_EQ(scale_down_image(pixels(2, 2, {0, 0, 0, 0x000000FF}), 2).elements(),
              (std::vector<unsigned>{0x3F}));
}

TEST(ScaleDownImage, FactorLargerThanTheImageAveragesEverything) {
    std::vector<unsigned char> grey = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    // A 3 x 3 side under factor 4 still gives one pixel, and the single block averages all nine
    // values: 46 / 9 = 5.
    const multi_array<unsigned char, 2> result = scale_down_image(image(make_box(0, 0, 3, 3), grey), 4);
    EXPECT_EQ(result.bounds(), make_box(0, 0, 1, 1));
    EXPECT_EQ(result(0, 0), 46 / 9);
}

TEST(ScaleDownImage, FactorOneCopiesWithTheSourceBounds) {
    const multi_array<unsigned, 2> source = image(make_box(-2, 3, 0, 4), std::vector<unsigned>{7, 9});
    // Factor 1 keeps the negative lower corner of the bounds rather than moving it to the origin.
    EXPECT_EQ(scale_down_image(source, 1), source);
}

TEST(ScaleDownImage, BlocksCountFromTheLowerCorner) {
    // Bounds x from -2 to 2 and y from -1 to 1. The first block is x -2 to -1 on both rows: (2 + 4
    // + 6 + 8) / 4 = 5.
    const multi_array<unsigned char, 2> source =
        image(make_box(-2, -1, 2, 1), std::vector<unsigned char>{2, 4, 100, 100, 6, 8, 100, 100});
    const multi_array<unsigned char, 2> result = scale_down_image(source, 2);
    // The result always starts at the origin, whatever the source bounds.
    EXPECT_EQ(result.bounds(), make_box(0, 0, 2, 1));
    EXPECT_EQ(result(0, 0), 5);
    EXPECT_EQ(result(1, 0), 100);
}

TEST(ScaleDownImage, EmptyAndInvalidInputs) {
    const multi_array<unsigned, 2> empty;
    EXPECT_EQ(scale_down_image(empty, 3), empty);
    // One empty side: an empty result whose other side is reduced.
    const multi_array<unsigned, 2> flat(vector<int, 2>(5, 0));
    const multi_array<unsigned, 2> reduced = scale_down_image(flat, 2);
    EXPECT_TRUE(reduced.empty());
    // The empty height stays 0 while the width 5 becomes 2.
    EXPECT_EQ(reduced.bounds(), make_box(0, 0, 2, 0));
    // A factor of zero or below throws instead of returning.
    EXPECT_THROW(scale_down_image(pixels(1, 1, {0}), 0), std::invalid_argument);
    EXPECT_THROW(scale_down_image(multi_array<unsigned char, 2>(vector<int, 2>(1, 1)), -2),
                 std::invalid_argument);
}

TEST(ScaleDownImage, SizeRule) {
    EXPECT_EQ(scale_down_size({5, 3}, 2), (vector<int, 2>(2, 1)));
    // Nonzero sides never drop below 1, while a zero side stays 0.
    EXPECT_EQ(scale_down_size({1, 1}, 2), (vector<int, 2>(1, 1)));
    EXPECT_EQ(scale_down_size({9, 0}, 4), (vector<int, 2>(2, 0)));
}

TEST(RenderImage, LaysThePremultipliedSourceOverTheOverlap) {
    multi_array<unsigned, 2> target = pixels(3, 2,
                                             {0x00102030, 0x80406080, 0xFF000000, //
                                              0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF});
    // Source at (1, 1): only its elements (0, 0) and (1, 0) overlap, at target (1, 1) and (2, 1).
    const multi_array<unsigned, 2> source = pixels(3, 2,
                                                   {0xFF000000, 0x00AABBCC, 0x11111111, //
                                                    0x00000000, 0x00000000, 0x00000000});
    // The source's lower corner goes to target (1, 1). Only its bottom row lies inside the 3 x 2
    // target, and only its first two columns.
    render_image(target, source, {1, 1});
    // Row 1, column 1 takes the fully transparent source: unchanged.
    EXPECT_EQ(target(1, 1), 0x00FFFFFFu);
    // Row 1, column 2 takes an opaque source: replaced.
    EXPECT_EQ(target(2, 1), 0x00AABBCCu);
    EXPECT_EQ(target(0, 0), 0x00102030u);
    EXPECT_EQ(target(1, 0), 0x80406080u);

    multi_array<unsigned, 2> translucent = pixels(1, 1, {0x80406080});
    render_image(translucent, pixels(1, 1, {0x40102030}), {0, 0});
    // Red 0x10 + 0x40 * 0x40 / 255 = 0x20, green 0x20 + 0x18, blue 0x30 + 0x20; transparency 0x40 - 0x7F *
    // 0x40 / 255 = 0x21.
    EXPECT_EQ(translucent(0, 0), 0x21203850u);
}

TEST(RenderImage, DisjointBoundsDrawNothing) {
    multi_array<unsigned, 2> target = pixels(2, 2, {1, 2, 3, 4});
    const multi_array<unsigned, 2> before = target;
    // Offset (2, 0) starts the source just past the target's right edge. Offset (-2, -2) ends it
    // at the target's lower corner, so neither overlaps.
    render_image(target, pixels(2, 2, {0, 0, 0, 0}), {2, 0});
    render_image(target, pixels(2, 2, {0, 0, 0, 0}), {-2, -2});
    EXPECT_EQ(target, before);
}

TEST(GreyscaleToColor, MixesColourDownAndOpacityDown) {
    const multi_array<unsigned char, 2> grey =
        image(make_box(1, 2, 4, 3), std::vector<unsigned char>{0, 128, 255});
    // Grey 0 gives the first colour and 255 the second, with colours and opacities both mixed
    // linearly. At 128, opacity 127 is written as transparency 0x80.
    const multi_array<unsigned, 2> black_to_clear = greyscale_to_color(grey, 0x00000000, 0xFF000000);
    EXPECT_EQ(black_to_clear.bounds(), grey.bounds());
    EXPECT_EQ(black_to_clear.elements(), (std::vector<unsigned>{0x00000000, 0x80000000, 0xFF000000}));

    const multi_array<unsigned, 2> coloured = greyscale_to_color(grey, 0x10FF0020, 0x0000FF40);
    // g = 128: red (127 * 255) / 255 = 127, green 128, blue (127 * 32 + 128 * 64) / 255 = 48;
    // opacity (127 * 239 + 128 * 255) / 255 = 247, so transparency 8.
    EXPECT_EQ(coloured.elements(), (std::vector<unsigned>{0x10FF0020, 0x087F8030, 0x0000FF40}));
}

} // namespace
} // namespace corvane
