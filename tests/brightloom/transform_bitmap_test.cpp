#include "brightloom/transform_bitmap.h"

#include "test_images.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace corvane::brightloom {
namespace {

using testing_support::pixel_array;

bitmap_transformation_key oriented_key(bool flip_x, bool flip_y, bool swap_axes) {
    bitmap_transformation_key key;
    key.flip_x = flip_x;
    key.flip_y = flip_y;
    key.swap_axes = swap_axes;
    return key;
}

TEST(FlipAxis, MirrorsAlongOneAxisKeepingTheMiddle) {
    multi_array<unsigned, 2> row = pixel_array(3, 1, {1, 2, 3});
    flip_axis(row, 0);
    EXPECT_EQ(row.elements(), (std::vector<unsigned>{3, 2, 1}));

    multi_array<unsigned, 2> column = pixel_array(1, 4, {1, 2, 3, 4});
    flip_axis(column, 1);
    EXPECT_EQ(column.elements(), (std::vector<unsigned>{4, 3, 2, 1}));

    multi_array<unsigned, 2> square = pixel_array(2, 2, {1, 2, 3, 4});
    flip_axis(square, 1);
    EXPECT_EQ(square.elements(), (std::vector<unsigned>{3, 4, 1, 2}));

    multi_array<unsigned, 2> shifted(make_box(-1, 5, 2, 6));
    shifted.elements() = {1, 2, 3};
    flip_axis(shifted, 0);
    EXPECT_EQ(shifted.elements(), (std::vector<unsigned>{3, 2, 1}));
}

struct orientation_case {
    bool flip_x, flip_y, swap_axes;
    int width, height;
    std::vector<unsigned> expected;
};

// Source 2 x 3:  1 2 / 3 4 / 5 6. Flips act on the source's own axes, then the axes
// are exchanged: destination (x, y) shows the flipped source's (y, x).
TEST(TransformBitmap, OrientationMatchesDrawingWithTheStyle) {
    const orientation_case cases[] = {
        orientation_case{false, false, false, 2, 3, {1, 2, 3, 4, 5, 6}},
        orientation_case{true, false, false, 2, 3, {2, 1, 4, 3, 6, 5}},
        orientation_case{false, true, false, 2, 3, {5, 6, 3, 4, 1, 2}},
        orientation_case{true, true, false, 2, 3, {6, 5, 4, 3, 2, 1}},
        // A transpose: the top-left stays, the source's top row runs down the left column.
        orientation_case{false, false, true, 3, 2, {1, 3, 5, 2, 4, 6}},
        // A render context's rotate(1) sets swap_axes and flip_y: a quarter turn
        // clockwise, the source's top-left pixel at the top right.
        orientation_case{false, true, true, 3, 2, {5, 3, 1, 6, 4, 2}},
        // swap_axes with flip_x: a quarter turn counter-clockwise.
        orientation_case{true, false, true, 3, 2, {2, 4, 6, 1, 3, 5}},
        orientation_case{true, true, true, 3, 2, {6, 4, 2, 5, 3, 1}},
    };
    for (const orientation_case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.flip_x << k.flip_y << k.swap_axes);
        const multi_array<unsigned, 2> result = transform_bitmap(pixel_array(2, 3, {1, 2, 3, 4, 5, 6}),
                                                                 oriented_key(k.flip_x, k.flip_y, k.swap_axes));
        EXPECT_EQ(result.bounds(), make_box(0, 0, k.width, k.height));
        EXPECT_EQ(result.elements(), k.expected);
    }
}

struct colour_case {
    color_transform transform;
    unsigned char alpha;
    unsigned pixel, expected;
};

color_transform constant_white() {
    color_transform t;
    t.coefficients = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    return t;
}

TEST(TransformBitmap, ColourTransformThenAlpha) {
    const colour_case cases[] = {
        // The constant is scaled by the opacity: grey-white of the pixel's own opacity 191.
        colour_case{constant_white(), 255, 0x40000000, 0x40BFBFBF},
        colour_case{constant_white(), 255, 0xFF000000, 0xFF000000},
        colour_case{color_transform(), 128, 0x00FFFFFF, 0x7F808080},
        colour_case{color_transform(), 0, 0x00FFFFFF, 0xFF000000},
        colour_case{color_transform(), 0, 0x80102030, 0xFF000000},
        // 254/255 on colour and opacity alike: 0x10 * 254 / 255 = 0x0F, 0x7F * 254 / 255 = 0x7E.
        colour_case{color_transform(), 254, 0x80102030, 0x810F1F2F},
        // Luminance 30/60/10 of a premultiplied pixel.
        colour_case{color_transform(0, 0xFFFFFF, 0), 255, 0x00FF0000, 0x004C4C4C},
        colour_case{color_transform(0, 0xFFFFFF, 0), 255, 0x0000FF00, 0x00999999},
        // Transform first, then alpha: (0x80 constant scaled by opacity 255) then halved.
        colour_case{color_transform(0, 0, 0x800000), 128, 0x00000000, 0x7F400000},
        // Red weight 255 plus constant 255 saturates at 255 instead of reaching the transparency byte.
        colour_case{[] {
                        color_transform t;
                        t.coefficients[3] = 255;
                        return t;
                    }(),
                    255, 0x00FFFFFF, 0x00FFFFFF},
    };
    for (const colour_case& k : cases) {
        bitmap_transformation_key key;
        key.transform = k.transform;
        key.alpha = k.alpha;
        EXPECT_EQ(transform_bitmap(pixel_array(1, 1, {k.pixel}), key)(0, 0), k.expected)
            << std::hex << k.pixel << " alpha " << std::dec << int(k.alpha);
    }
}

TEST(TransformBitmap, EmptyArraysStayEmpty) {
    bitmap_transformation_key key = oriented_key(true, true, true);
    key.alpha = 3;
    const multi_array<unsigned, 2> flat(vector<int, 2>(5, 0));
    const multi_array<unsigned, 2> result = transform_bitmap(flat, key);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(result.bounds(), make_box(0, 0, 0, 5));
}

TEST(BitmapTransformationKey, EqualityAndHashCoverEveryField) {
    const bitmap_transformation_key base;
    std::vector<bitmap_transformation_key> keys(8, base);
    keys[1].transform = color_transform(0, 0xFFFFFF, 0);
    keys[2].alpha = 254;
    keys[3].flip_x = true;
    keys[4].flip_y = true;
    keys[5].swap_axes = true;
    keys[6].scale_x = boost::rational<int>(1, 2);
    keys[7].scale_y = 2;
    std::unordered_set<std::size_t> hashes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i] == base, i == 0) << i;
        hashes.insert(hash_value(keys[i]));
    }
    EXPECT_EQ(hashes.size(), keys.size());
    EXPECT_EQ(hash_value(bitmap_transformation_key()), hash_value(base));
}

} // namespace
} // namespace corvane::brightloom
