/*
 * Tests rasterize_rect, which draws a box of a bitmap into caller-placed colour and light buffers
 * under a render_style, or with no bitmap fills a box of that size, and two textured rect kernels.
 * Results are checked against worked words, or against the variant table's operation applied to
 * transform_bitmap output. The size of the bitmap's transformed cache shows which transform keys
 * were fetched. numbered_bitmap makes each source pixel show its position, and target prefills
 * row-major buffers so that any pixel left undrawn keeps a value that stands out.
 */
#include "brightloom/bitmap_data.h"
#include "brightloom/raster/rect_rasterizer.h"
#include "brightloom/raster/variant_table.h"
#include "brightloom/transform_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::brightloom {
namespace {

using namespace testing_support;
using raster::variant;

// A bitmap whose pixel (x, y) is `opaque_base + x + 16 * y`, with the last pixel replaced
// by `last` when given.
bitmap_data numbered_bitmap(int w, int h, unsigned int last = 0) {
    bitmap_data b(vector<int, 2>(w, h));
    b.alloc_pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.pixels(x, y) = 0x00100000u + unsigned(x + 16 * y);
    // A last of 0 means none, so 0 itself can never be placed in that pixel.
    if (last)
        b.pixels(w - 1, h - 1) = last;
    return b;
}

struct target {
    // Both buffers have rows pitch = w words apart, and their fills differ so that a stray write
    // to either one shows.
    explicit target(int w, int h, unsigned int color_fill = 0x00505050, unsigned int light_fill = 0x00808080)
        : pitch(w), color(std::size_t(w * h), color_fill), light(std::size_t(w * h), light_fill) {}
    // The pointer passed as the drawing origin: the box's first pixel lands here.
    unsigned int* color_at(int x, int y) { return color.data() + y * pitch + x; }
    unsigned int* light_at(int x, int y) { return light.data() + y * pitch + x; }
    int pitch;
    std::vector<unsigned int> color, light;
};

TEST(RectRasterizer, OneByOneDrawsOnePixelAndAnEmptyBoxNothing) {
    bitmap_data b = numbered_bitmap(4, 4);
    target t(3, 3);
    // The box from (2, 1) to (3, 2) is one pixel, written at (1, 1) of the 3-wide buffer, which is
    // index 1 * 3 + 1 = 4.
    rasterize_rect(t.color_at(1, 1), t.light.data(), t.pitch, &b, render_style(), make_box(2, 1, 3, 2));
    std::vector<unsigned int> expected(9, 0x00505050);
    expected[4] = 0x00100012;
    EXPECT_EQ(t.color, expected);
    // Nothing is read or written for an empty box: null buffers stay untouched.
    for (const box<int, 2>& empty : {make_box(2, 1, 2, 3), make_box(0, 3, 4, 3)}) {
        // The first box has zero width and the second zero height; pitch 7 is arbitrary. The
        // second call has no bitmap either, so both calls pass only if they return before using
        // any pointer.
        rasterize_rect(nullptr, nullptr, 7, &b, render_style(), empty);
        rasterize_rect(nullptr, nullptr, 7, nullptr, render_style(), empty);
    }
}

TEST(RectRasterizer, SectionGoesWhereTheCallerPlacedThePointer) {
    bitmap_data b = numbered_bitmap(6, 5);
    target t(16, 24);
    rasterize_rect(t.color_at(10, 20), t.light.data(), t.pitch, &b, render_style(), make_box(2, 3, 5, 4));
    std::vector<unsigned int> expected(16 * 24, 0x00505050);
    // The box spans columns 2 to 4 of row 3 and lands at columns 10 to 12 of row 20.
    for (int i = 0; i < 3; ++i)
        expected[std::size_t(20 * 16 + 10 + i)] = b.pixels(2 + i, 3);
    EXPECT_EQ(t.color, expected);
    EXPECT_EQ(t.light, std::vector<unsigned int>(16 * 24, 0x00808080));
}

// Each pixel reads its sources just before it is written, also when a row overlaps the
// row it is copied from.
TEST(RectRasterizer, OverlappingRowsCopyPixelByPixel) {
    std::vector<unsigned int> row = {1, 2, 3, 4, 5, 6};
    // The destination starts one word after the source, so each pixel copies the word just written
    // to its left, and the 1 spreads along the row.
    rasterize_textured_normal_opaque_rect(row.data() + 1, 6, row.data(), 6, vector<int, 2>(5, 1));
    EXPECT_EQ(row, std::vector<unsigned int>(6, 1));
    std::vector<unsigned int> back = {1, 2, 3, 4, 5, 6};
    // Here the source is one word ahead, so it is read before it is overwritten: 1 + 2 = 3, 2 + 3
    // = 5, up to 5 + 6 = 11, and the sixth word stays 6.
    rasterize_textured_additive_rect(back.data(), 6, back.data() + 1, 6, vector<int, 2>(5, 1));
    EXPECT_EQ(back, (std::vector<unsigned int>{3, 5, 7, 9, 11, 6}));
}

TEST(RectRasterizer, DefaultFillIsOpaqueWhiteWithoutTheLightBuffer) {
    target t(5, 3, 0x40102030);
    // With no bitmap, only the box's 3 x 2 size matters, not its position; it is drawn from (1,
    // 1).
    rasterize_rect(t.color_at(1, 1), nullptr, t.pitch, nullptr, render_style(), make_box(7, 7, 10, 9));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(t.color[std::size_t(y * 5 + x)], x >= 1 && x < 4 && y >= 1 ? 0x00FFFFFFu : 0x40102030u)
                << x << ',' << y;
}

TEST(RectRasterizer, FillColoursCarryTheStyleAlpha) {
    render_style style;
    style.alpha = 128;
    target t(2, 2, 0x40808080);
    rasterize_rect(t.color.data(), nullptr, t.pitch, nullptr, style, make_box(0, 0, 2, 2));
    // 0x7F808080 over T 64 grey 128: T 64 * 127 / 255 = 31, colour 128 + 128 * 127 / 255 = 191.
    EXPECT_EQ(t.color, std::vector<unsigned int>(4, 0x1FBFBFBF));

    // In additive mode, alpha 0 keeps the colour channels but clears the top byte, as the
    // reference add does.
    style.alpha = 0;
    style.mode = render_modes::additive;
    target u(2, 2, 0x40102030);
    rasterize_rect(u.color.data(), nullptr, u.pitch, nullptr, style, make_box(0, 0, 2, 2));
    EXPECT_EQ(u.color, std::vector<unsigned int>(4, 0x00102030));

    style.mode = render_modes::normal;
    rasterize_rect(u.color.data(), nullptr, u.pitch, nullptr, style, make_box(0, 0, 2, 2));
    EXPECT_EQ(u.color, std::vector<unsigned int>(4, 0x00102030));
}

TEST(RectRasterizer, FillWithTwoColoursIsLitByTheLightBuffer) {
    render_style style;
    // Only transform 0 is set. The pixel with light 0 takes its colour, and the fully lit pixel
    // takes white from transform 1, which is left unset.
    style.set_color_transform(0, color_transform(0x404040, 0, 0));
    target t(2, 1, 0x00000000, 0);
    t.light[1] = 0x00FFFFFF;
    rasterize_rect(t.color.data(), t.light.data(), t.pitch, nullptr, style, make_box(0, 0, 2, 1));
    EXPECT_EQ(t.color, (std::vector<unsigned int>{0x00404040, 0x00FFFFFF}));
}

TEST(RectRasterizer, StyleAlphaZeroOnABitmap) {
    bitmap_data b = numbered_bitmap(2, 2);
    render_style style;
    style.alpha = 0;
    target t(2, 2, 0x40102030);
    // In normal mode, alpha 0 keeps even the top byte 0x40; additive and subtractive modes below
    // clear it.
    rasterize_rect(t.color.data(), nullptr, t.pitch, &b, style, make_box(0, 0, 2, 2));
    EXPECT_EQ(t.color, std::vector<unsigned int>(4, 0x40102030));
    for (const auto mode : {render_modes::additive, render_modes::subtractive}) {
        style.mode = mode;
        target u(2, 2, 0x40102030);
        rasterize_rect(u.color.data(), nullptr, u.pitch, &b, style, make_box(0, 0, 2, 2));
        EXPECT_EQ(u.color, std::vector<unsigned int>(4, 0x00102030));
    }
}

// The bitmap's copies under the style's two transforms, mixed by the light buffer.
TEST(RectRasterizer, TwoTransformsDrawTheLitMix) {
    // The texel at (2, 1) lies inside the box drawn below and is translucent, so the dual blend's
    // partial path runs.
    bitmap_data b = numbered_bitmap(3, 2, 0x80402010);
    render_style style;
    style.set_color_transform(0, color_transform(0x808080, 0, 0));
    style.set_color_transform(1, color_transform(0xFFFFFF, 0, 0x202020));
    bitmap_transformation_key k0, k1;
    k0.transform = style.get_color_transform(0);
    k1.transform = style.get_color_transform(1);
    const multi_array<unsigned int, 2> unlit = transform_bitmap(b.pixels, k0),
                                       lit = transform_bitmap(b.pixels, k1);

    target t(2, 2, 0x00FF8040);
    // The light words are unlit, fully lit, partial, and top byte only. The last one fails the
    // shortcuts that compare the whole word, so it goes through the mixing formula.
    t.light = {0, 0x00FFFFFF, 0x00804020, 0x7F000000};
    std::vector<unsigned int> expected = t.color;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const std::size_t d = std::size_t(j * 2 + i);
            // Texel (1 + i, j) lands at pixel (i, j), since the box starts at column 1.
            expected[d] = entry_of(variant::dual_translucent)
                              .op(expected[d], t.light[d], unlit(1 + i, j), lit(1 + i, j));
        }
    rasterize_rect(t.color.data(), t.light.data(), t.pitch, &b, style, make_box(1, 0, 3, 2));
    EXPECT_EQ(t.color, expected);
    // The cache holds one copy for each distinct transform key.
    EXPECT_EQ(b.transformed.size(), 2u);
}

TEST(RectRasterizer, BlackUnlitTransformDrawsTheLitTextureAlone) {
    bitmap_data b = numbered_bitmap(2, 1);
    render_style style;
    style.set_color_transform(0, color_transform(0, 0, 0));
    style.set_color_transform(1, color_transform(0x808080, 0, 0));
    target t(2, 1, 0x00FFFFFF, 0);
    t.light[1] = 0x00FFFFFF;
    rasterize_rect(t.color.data(), t.light.data(), t.pitch, &b, style, make_box(0, 0, 2, 1));
    // Unlit: opaque black; fully lit: the lit texel.
    EXPECT_EQ(t.color, (std::vector<unsigned int>{0x00000000, 0x00080000}));
    // Both fetches asked for the lit key.
    EXPECT_EQ(b.transformed.size(), 1u);

    // In mode 2 the black unlit texture is drawn as it is.
    style.mode = render_modes::subtractive;
    target u(2, 1, 0x00FFFFFF, 0);
    u.light[1] = 0x00FFFFFF;
    rasterize_rect(u.color.data(), u.light.data(), u.pitch, &b, style, make_box(0, 0, 2, 1));
    // Subtracting black keeps 0x00FFFFFF, and subtracting the lit texel 0x00080000 gives
    // 0x00F7FFFF.
    EXPECT_EQ(u.color, (std::vector<unsigned int>{0x00FFFFFF, 0x00F7FFFF}));
    // This time the black unlit key is fetched as well, which adds a second cached copy.
    EXPECT_EQ(b.transformed.size(), 2u);
}

TEST(RectRasterizer, LightModesDrawTheUnlitCopyIntoTheLightBuffer) {
    bitmap_data b = numbered_bitmap(2, 1);
    render_style style;
    style.set_color_transform(0, color_transform(0x000000, 0, 0x102030));
    style.mode = render_modes::light;
    target t(2, 1, 0x12345678, 0x00F0F0F0);
    rasterize_rect(t.color.data(), t.light.data(), t.pitch, &b, style, make_box(0, 0, 2, 1));
    EXPECT_EQ(t.color, std::vector<unsigned int>(2, 0x12345678));
    // The unlit copy 0x102030 is added to 0x00F0F0F0. Each channel goes past 255 (0xF0 + 0x10, +
    // 0x20, + 0x30) and saturates, giving 0x00FFFFFF.
    EXPECT_EQ(t.light, std::vector<unsigned int>(2, 0x00FFFFFF));

    style.mode = render_modes::set_light;
    rasterize_rect(t.color.data(), t.light.data(), t.pitch, &b, style, make_box(0, 0, 2, 1));
    // set_light replaces the light words with the unlit copy instead of adding to them.
    EXPECT_EQ(t.light, std::vector<unsigned int>(2, 0x00102030));
}

} // namespace
} // namespace corvane::brightloom
