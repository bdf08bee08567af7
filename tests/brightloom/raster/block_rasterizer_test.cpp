#include "brightloom/bitmap_data.h"
#include "brightloom/raster/block_rasterizer.h"
#include "brightloom/raster/shape_scenes.h"
#include "brightloom/transform_bitmap.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using namespace testing_support;

// The block of the destination box (x0, y0)-(x1, y1) with the source corners given in row
// order (top-left, top-right, bottom-left, bottom-right), all in whole or fractional units.
vertex_quad block_of(double x0, double y0, double x1, double y1, const vector<double, 2> (&source)[4]) {
    const double xs[] = {x0, x1, x0, x1}, ys[] = {y0, y0, y1, y1};
    vertex_quad q;
    for (int k = 0; k < 4; ++k)
        q[std::size_t(k)] = vertex(xs[k], ys[k], source[k].x, source[k].y);
    return q;
}

// The source box (u0, v0)-(u1, v1) drawn upright.
vertex_quad upright(double x0, double y0, double x1, double y1, double u0, double v0, double u1, double v1) {
    return block_of(x0, y0, x1, y1, {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
}

// The block copied from a numbered texture onto a canvas.
canvas copy_block(const vertex_quad& q, int width, int height, int texture_width, int texture_height) {
    const std::vector<unsigned int> texture = numbered_texture(texture_width, texture_height);
    canvas c(width, height);
    rasterize_textured_normal_opaque_block(c.color.data(), c.pitch, texture.data(), texture_width, q);
    return c;
}

std::vector<unsigned int> texels_along_row(std::initializer_list<int> columns, int row = 0) {
    std::vector<unsigned int> ids;
    for (const int c : columns)
        ids.push_back(texel_id(c, row));
    return ids;
}

struct row_case {
    const char* what;
    double u0, u1;
    int pixels;
    std::vector<unsigned int> texels;
};

TEST(BlockRasterizer, SamplesEachRowAtPixelMiddles) {
    const row_case cases[] = {
        {"scale 2", 0, 2, 4, texels_along_row({0, 0, 1, 1})},
        {"scale one half", 0, 4, 2, texels_along_row({1, 3})},
        {"2 texels over 3 pixels", 0, 2, 3, texels_along_row({0, 0, 1})},
        {"flipped at scale 1", 4, 0, 4, texels_along_row({3, 2, 1, 0})},
        // The floored step -43691 drifts toward the near edge.
        {"flipped, 2 texels over 3 pixels", 2, 0, 3, texels_along_row({1, 0, 0})},
    };
    for (const row_case& k : cases) {
        const canvas c = copy_block(upright(1, 0, 1 + k.pixels, 1, k.u0, 0, k.u1, 1), 6, 2, 4, 1);
        EXPECT_EQ(c.row(0, 1, k.pixels), k.texels) << k.what;
        EXPECT_EQ(c.coverage(), (std::vector<std::string>{"." + std::string(std::size_t(k.pixels), '#') +
                                                              std::string(std::size_t(5 - k.pixels), '.'),
                                                          "......"}))
            << k.what;
    }
}

TEST(BlockRasterizer, RowsSampleAtTheirMiddles) {
    // One source row over two rows samples v = 0.25 and 0.75 of it; two rows of a 2-row
    // texture over four take rows 0, 0, 1, 1.
    const canvas one = copy_block(upright(0, 0, 1, 2, 0, 1, 1, 2), 1, 2, 1, 3);
    EXPECT_EQ(one.color, (std::vector<unsigned int>{texel_id(0, 1), texel_id(0, 1)}));
    const canvas two = copy_block(upright(0, 0, 1, 4, 0, 0, 1, 2), 1, 4, 1, 2);
    EXPECT_EQ(two.color,
              (std::vector<unsigned int>{texel_id(0, 0), texel_id(0, 0), texel_id(0, 1), texel_id(0, 1)}));
}

TEST(BlockRasterizer, RowsComeFromTheLeftCornersOnly) {
    vertex_quad q = upright(0, 1, 2, 3, 0, 0, 2, 2);
    q[1].y = fixed(0);
    q[3].y = fixed(7);
    EXPECT_EQ(copy_block(q, 2, 4, 2, 2).coverage(), (std::vector<std::string>{"..", "##", "##", ".."}));
    // The fraction of y plays no part in the rows.
    EXPECT_EQ(copy_block(upright(0, 1.9, 2, 3.1, 0, 0, 2, 2), 2, 4, 2, 2).coverage(),
              (std::vector<std::string>{"..", "##", "##", ".."}));
    for (const double bottom : {1.0, 1.99, 0.5}) {
        const canvas c = copy_block(upright(0, 1, 2, bottom, 0, 0, 2, 2), 2, 4, 2, 2);
        EXPECT_EQ(c.coverage(), (std::vector<std::string>(4, ".."))) << bottom;
    }
}

// A left edge at x = 0 and a slanted right edge over three rows of a 1 x 3 texture.
vertex_quad trapezoid(double right_top, double right_bottom) {
    vertex_quad q = upright(0, 0, 0, 3, 0, 0, 1, 3);
    q[1].x = fixed(right_top);
    q[3].x = fixed(right_bottom);
    return q;
}

// Rows of zero width draw nothing while the edges go on, in the middle of a block or at
// its top.
TEST(BlockRasterizer, EmptyRowsStillAdvanceTheEdges) {
    // Right x per row: 2, 1, 0.
    EXPECT_EQ(copy_block(trapezoid(2, -1), 3, 3, 1, 3).coverage(),
              (std::vector<std::string>{"##.", "#..", "..."}));
    // Right x per row: 0, 1.33, 2.67.
    const canvas c = copy_block(trapezoid(0, 4), 3, 3, 1, 3);
    EXPECT_EQ(c.coverage(), (std::vector<std::string>{"...", "#..", "##."}));
    EXPECT_EQ(c.row(2, 0, 2), (std::vector<unsigned int>{texel_id(0, 2), texel_id(0, 2)}));
}

// Each orientation of a 2 x 2 source drawn into a 2 x 2 box, its corners chosen as the
// graphics layer builds them: the flips first, then swap_axes as a transpose.
TEST(BlockRasterizer, OrientationsPlaceTheTexels) {
    struct orientation_case {
        const char* what;
        vector<double, 2> corners[4];
        std::vector<unsigned int> expected; // top-left, top-right, bottom-left, bottom-right
    };
    const unsigned int a = texel_id(0, 0), b = texel_id(1, 0), c = texel_id(0, 1), d = texel_id(1, 1);
    const orientation_case cases[] = {
        {"none", {{0, 0}, {2, 0}, {0, 2}, {2, 2}}, {a, b, c, d}},
        {"flip_x", {{2, 0}, {0, 0}, {2, 2}, {0, 2}}, {b, a, d, c}},
        {"flip_y", {{0, 2}, {2, 2}, {0, 0}, {2, 0}}, {c, d, a, b}},
        {"swap_axes", {{0, 0}, {0, 2}, {2, 0}, {2, 2}}, {a, c, b, d}},
        // A render context's rotate(1): the source's top-left texel at the top right.
        {"flip_y, swap_axes", {{0, 2}, {0, 0}, {2, 2}, {2, 0}}, {c, a, d, b}},
        {"flip_x, swap_axes", {{2, 0}, {2, 2}, {0, 0}, {0, 2}}, {b, d, a, c}},
    };
    for (const orientation_case& k : cases)
        EXPECT_EQ(copy_block(block_of(0, 0, 2, 2, k.corners), 2, 2, 2, 2).color, k.expected) << k.what;
}

// In the forward direction no sample leaves the source box, for any run length.
TEST(BlockRasterizer, ForwardSamplesStayInTheSourceBox) {
    for (int texels = 1; texels <= 5; ++texels)
        for (int pixels = 1; pixels <= 300; ++pixels) {
            const canvas c = copy_block(upright(0, 0, pixels, 1, 2, 0, 2 + texels, 1), pixels, 1, 8, 1);
            for (const unsigned int texel : c.color)
                ASSERT_TRUE(texel >= texel_id(2, 0) && texel <= texel_id(1 + texels, 0))
                    << texels << " over " << pixels;
        }
}

// Mirrored runs whose floored steps drift out of the source take its first texel there;
// every other sample stays where the walk puts it. The texture is exactly the source, so
// a read outside it is seen by the sanitizer.
TEST(BlockRasterizer, DriftOutOfTheSourceIsHeldAtItsEdge) {
    for (const auto& [texels, pixels] : {std::pair{1, 195}, std::pair{16, 756}, std::pair{3, 1000}}) {
        const vertex_quad q = upright(0, 0, pixels, 1, texels, 0, 0, 1);
        const canvas c = copy_block(q, pixels, 1, texels, 1);
        int outside = 0;
        for (int k = 0; k < pixels; ++k) {
            const std::int64_t du = walk::floor_of(-std::int64_t(texels) * 65536, pixels);
            const std::int64_t u = std::int64_t(texels) * 65536 + walk::half_of(du) + k * du;
            const int expected = std::max(walk::whole(u), 0);
            outside += u < 0;
            ASSERT_EQ(c.color[std::size_t(k)], texel_id(expected, 0))
                << texels << " over " << pixels << " pixel " << k;
        }
        EXPECT_GE(outside, 1) << texels << " over " << pixels;
    }
}

// A slanted left edge that ends exactly on the buffer's left edge reaches the column before
// it in its last rows (the last pixel of the row above, here a spare column); nothing
// there is written.
TEST(BlockRasterizer, NoColumnLeftOfTheBuffer) {
    vertex_quad q = upright(0, 0, 3, 30, 0, 0, 0, 0);
    q[0].x = 1;
    std::vector<unsigned int> memory(4 * 30, 0xC0FFEE);
    rasterize_untextured_normal_opaque_block(memory.data(), 4, 0x00123456, q);
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(memory[std::size_t(row * 4)], 0x00123456u) << row;
        EXPECT_EQ(memory[std::size_t(row * 4 + 3)], 0xC0FFEEu) << row;
    }
}

TEST(BlockRasterizer, EqualColoursNeverReadTheLightBuffer) {
    const vertex_quad q = upright(0, 0, 3, 2, 0, 0, 0, 0);
    canvas c(3, 2, 0x00102030);
    rasterize_untextured_block(c.color.data(), nullptr, c.pitch, render_modes::normal, 0x00FFFFFF, 0x00FFFFFF,
                               q);
    EXPECT_EQ(c.color, std::vector<unsigned int>(6, 0x00FFFFFF));
    for (const auto mode : {render_modes::normal, render_modes::set_light}) {
        canvas d(3, 2, 0x00102030, 0x00405060);
        rasterize_untextured_block(d.color.data(), d.light.data(), d.pitch, mode, 0xFF000000, 0xFF000000, q);
        EXPECT_EQ(d.color, std::vector<unsigned int>(6, 0x00102030));
        EXPECT_EQ(d.light, std::vector<unsigned int>(6, 0x00405060));
    }
}

TEST(BlockRasterizer, EveryKernelMatchesTheWalkAndTheReference) {
    pixel_source rng(21);
    for (const variant_entry& v : variants()) {
        for (int trial = 0; trial < 200; ++trial) {
            const bool bitmap = trial % 3 == 0;
            shape_scene textured = bitmap ? bitmap_scene(rng) : random_scene(rng);
            shape_scene untextured = textured;
            vertex_quad q = random_block(rng, textured);
            if (bitmap) {
                const std::vector<basic_vertex<int>> corners = bitmap_corners(rng, textured);
                q = vertex_quad{corners[0], corners[1], corners[3], corners[2]};
            }
            const std::vector<walk::sample> samples = walk::block(q);
            const shape_scene textured_expected = textured.expected(v, true, samples);
            const shape_scene untextured_expected = untextured.expected(v, false, samples);
            v.textured_block(textured.color.data(), textured.light.data(), textured.width,
                             textured.texture0.data(), textured.texture1.data(), textured.texture_width, q);
            v.untextured_block(untextured.color.data(), untextured.light.data(), untextured.width,
                               untextured.color0, untextured.color1, q);
            ASSERT_TRUE(same_buffers(textured, textured_expected)) << "textured " << v.name << " trial " << trial;
            ASSERT_TRUE(same_buffers(untextured, untextured_expected)) << "untextured " << v.name << " trial " << trial;
        }
    }
}

// A block drawn from the buffer it draws into reads each texel just before its pixel is
// written, whether the texels lie ahead of or behind the pixels, at scale 1 and 2.
TEST(BlockRasterizer, TexelsInTheDrawnBufferAreReadPixelByPixel) {
    pixel_source rng(23);
    for (const raster::variant id :
         {raster::variant::normal_opaque, raster::variant::normal_translucent, raster::variant::additive})
        for (const auto& [scale, shift] :
             {std::pair{1, 1}, std::pair{1, -1}, std::pair{2, 3}, std::pair{2, -5}}) {
            const int width = 24, height = 4;
            std::vector<unsigned int> buffer = premultiplied_pixels(rng, std::size_t(width * height));
            // Source columns 6 to 14 drawn at the scale from column 6 + shift.
            const vertex_quad q = upright(6 + shift, 1, 6 + shift + 8 * scale, 3, 6, 1, 14, 3);
            const std::vector<unsigned int> expected =
                drawn_onto_itself(buffer, width, entry_of(id), walk::block(q));
            entry_of(id).textured_block(buffer.data(), nullptr, width, buffer.data(), buffer.data(), width,
                                        q);
            EXPECT_EQ(buffer, expected) << entry_of(id).name << " scale " << scale << " shift " << shift;
        }
}

bitmap_data numbered_bitmap(int w, int h) {
    bitmap_data b(vector<int, 2>(w, h));
    b.alloc_pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.pixels(x, y) = 0x00100000u + texel_id(x, y);
    return b;
}

// The entry draws the style's copies of the bitmap, addressed from its texel (0, 0).
TEST(BlockRasterizer, EntryDrawsTheStyledCopies) {
    bitmap_data b = numbered_bitmap(3, 2);
    render_style style;
    style.set_color_transform(0, color_transform(0x808080, 0, 0));
    bitmap_transformation_key k0, k1;
    k0.transform = style.get_color_transform(0);
    const multi_array<unsigned int, 2> unlit = transform_bitmap(b.pixels, k0),
                                       lit = transform_bitmap(b.pixels, k1);
    canvas c(4, 2, 0x00FF8040, 0x00808080);
    c.light[1] = 0;
    c.light[2] = 0x00FFFFFF;
    // Source (1, 0)-(3, 2) at scale 2 across, 1 down, into (0, 0)-(4, 2).
    rasterize_block(c.color.data(), c.light.data(), c.pitch, &b, style, upright(0, 0, 4, 2, 1, 0, 3, 2));
    std::vector<unsigned int> expected = c.light;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::size_t d = std::size_t(y * 4 + x);
            expected[d] = entry_of(raster::variant::dual_opaque)
                              .op(0x00FF8040, c.light[d], unlit(1 + x / 2, y), lit(1 + x / 2, y));
        }
    EXPECT_EQ(c.color, expected);

    canvas f(2, 1, 0x00000000);
    rasterize_block(f.color.data(), nullptr, f.pitch, nullptr, render_style(),
                    upright(0, 0, 2, 1, 0, 0, 0, 0));
    EXPECT_EQ(f.color, std::vector<unsigned int>(2, 0x00FFFFFF));
}

} // namespace
} // namespace corvane::brightloom
