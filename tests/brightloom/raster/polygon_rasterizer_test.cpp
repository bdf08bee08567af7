#include "brightloom/bitmap_data.h"
#include "brightloom/raster/polygon_rasterizer.h"
#include "brightloom/raster/shape_scenes.h"
#include "brightloom/transform_bitmap.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using namespace testing_support;
using outline = std::vector<basic_vertex<int>>;

std::vector<std::string> covered(const outline& vs, int width, int height) {
    canvas c(width, height);
    rasterize_untextured_normal_opaque_polygon(c.color.data(), c.pitch, 0x00FFFFFF, vs.data(),
                                               int(vs.size()));
    return c.coverage();
}

canvas copy_polygon(const outline& vs, int width, int height, int texture_width, int texture_height) {
    const std::vector<unsigned int> texture = numbered_texture(texture_width, texture_height);
    canvas c(width, height);
    rasterize_textured_normal_opaque_polygon(c.color.data(), c.pitch, texture.data(), texture_width,
                                             vs.data(), int(vs.size()));
    return c;
}

// The rectangle (x0, y0)-(x1, y1) listed as the graphics layer lists a bitmap textured_quad: top-left,
// top-right, bottom-right, bottom-left, with texture positions from the source box
// (u0, v0)-(u1, v1).
outline textured_quad(double x0, double y0, double x1, double y1, double u0, double v0, double u1, double v1) {
    return {vertex(x0, y0, u0, v0), vertex(x1, y0, u1, v0), vertex(x1, y1, u1, v1), vertex(x0, y1, u0, v1)};
}

std::vector<std::string> rows(std::initializer_list<const char*> r) {
    return std::vector<std::string>(r.begin(), r.end());
}

struct coverage_case {
    const char* what;
    outline vertices;
    std::vector<std::string> expected;
};

TEST(PolygonRasterizer, CoversThePixelsOfItsRows) {
    const std::vector<std::string> square = rows({"####.", "####.", "####.", "####.", "....."});
    const std::vector<std::string> nothing(5, ".....");
    const coverage_case cases[] = {
        // The sloped edge lies at x = 0.5 in row 3, so that row is empty; row 4 is not visited.
        {"triangle",
         {vertex(0, 0), vertex(4, 0), vertex(0, 4)},
         rows({"###..", "##...", "#....", ".....", "....."})},
        {"square", textured_quad(0, 0, 4, 4, 0, 0, 0, 0), square},
        {"square moved by 0.5", textured_quad(0.5, 0.5, 4.5, 4.5, 0, 0, 0, 0), square},
        {"square moved by 0.99", textured_quad(0.99, 0.99, 4.99, 4.99, 0, 0, 0, 0), square},
        {"within one row", textured_quad(0, 0.1, 4, 0.9, 0, 0, 0, 0), nothing},
        {"all in one row", {vertex(0, 2), vertex(5, 2.5), vertex(3, 2.9), vertex(1, 2.2)}, nothing},
        {"one vertex", {vertex(1, 1)}, nothing},
        {"two vertices", {vertex(1, 1), vertex(4, 4)}, nothing},
        // Walked as if its vertices lay at y = 0, 0 and 4.
        {"triangle with fractions",
         {vertex(0, 0.7), vertex(8, 0.2), vertex(4, 4.9)},
         rows({"#######..", ".#####...", "..###....", "...#.....", "........."})},
    };
    for (const coverage_case& k : cases) {
        const int width = int(k.expected.front().size());
        EXPECT_EQ(covered(k.vertices, width, int(k.expected.size())), k.expected) << k.what;
    }
}

// A pixel is covered when its right boundary lies above the smaller x and at or below the
// larger: an edge one 65536th left of a boundary covers the column before it.
TEST(PolygonRasterizer, FlooredEdgeStepsMoveEdgesLeft) {
    const outline left_drift = {vertex(5 + 1 / 65536.0, 0), vertex(15, 0), vertex(15, 30), vertex(5, 30)};
    const outline right_below = {vertex(5, 0), vertex(15, 0), vertex(15 - 1 / 65536.0, 30), vertex(5, 30)};
    const std::vector<std::string> drift = covered(left_drift, 16, 30), below = covered(right_below, 16, 30);
    EXPECT_EQ(drift[0], ".....##########.");
    for (int row = 1; row < 30; ++row)
        EXPECT_EQ(drift[std::size_t(row)], "....###########.") << row;
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(below[std::size_t(row)], ".....#########..") << row;
}

// The square (0, 0)-(4, 4) with texture positions u = s x and v = s y at its corners.
TEST(PolygonRasterizer, SamplesAtPixelMiddles) {
    for (const int s : {1, 2}) {
        const canvas c = copy_polygon(textured_quad(0, 0, 4, 4, 0, 0, 4 * s, 4 * s), 4, 4, 8, 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(c.color[std::size_t(y * 4 + x)],
                          s == 1 ? texel_id(x, y) : texel_id(2 * x + 1, 2 * y + 1))
                    << "scale " << s << " at " << x << ',' << y;
    }
}

TEST(PolygonRasterizer, BitmapQuadTakesItsSourceBox) {
    const canvas c = copy_polygon(textured_quad(10, 20, 13, 21, 2, 3, 5, 4), 16, 24, 6, 5);
    EXPECT_EQ(c.row(20, 10, 3), (std::vector<unsigned int>{texel_id(2, 3), texel_id(3, 3), texel_id(4, 3)}));
    EXPECT_EQ(std::count(c.color.begin(), c.color.end(), canvas::background), 16 * 24 - 3);
    const canvas flipped = copy_polygon(textured_quad(10, 20, 13, 21, 5, 3, 2, 4), 16, 24, 6, 5);
    EXPECT_EQ(flipped.row(20, 10, 3),
              (std::vector<unsigned int>{texel_id(4, 3), texel_id(3, 3), texel_id(2, 3)}));
}

struct span_case {
    const char* what;
    double u0, u1;
    int pixels;
    std::vector<int> columns;
};

// Span steps are truncated: mirrored, 2 texels over 3 pixels take 1, 1, 0 (the block's
// floored step would give 1, 0, 0).
TEST(PolygonRasterizer, SpansStepByTruncatedSteps) {
    const span_case cases[] = {
        {"2 over 4", 0, 2, 4, {0, 0, 1, 1}},
        {"4 over 2", 0, 4, 2, {1, 3}},
        {"2 over 3", 0, 2, 3, {0, 0, 1}},
        {"2 over 3 mirrored", 2, 0, 3, {1, 1, 0}},
    };
    for (const span_case& k : cases) {
        const canvas c = copy_polygon(textured_quad(0, 0, k.pixels, 1, k.u0, 0.5, k.u1, 0.5), k.pixels, 1, 4, 1);
        std::vector<unsigned int> expected;
        for (const int column : k.columns)
            expected.push_back(texel_id(column, 0));
        EXPECT_EQ(c.color, expected) << k.what;
    }
}

// The square (0, 0)-(2, 2) at v = 3.5 whose corners carry u = 5 or one 65536th less.
TEST(PolygonRasterizer, EdgeStepsAreFlooredAndSpanStepsTruncated) {
    const int five = 5 * 65536, v = fixed(3.5);
    const auto square = [&](int top_left, int top_right, int bottom_right, int bottom_left) {
        return outline{{0, 0, top_left, v},
                       {fixed(2), 0, top_right, v},
                       {fixed(2), fixed(2), bottom_right, v},
                       {0, fixed(2), bottom_left, v}};
    };
    // The left edge's step floor(-1 / 2) = -1 starts it at 5 - 1/65536: column 4.
    EXPECT_EQ(copy_polygon(square(five, five, five, five - 1), 2, 2, 6, 4).color,
              std::vector<unsigned int>(4, texel_id(4, 3)));
    // du = trunc(-1 / 2) = 0 leaves every sample on u = 5, the exclusive far edge of the
    // source the corners span; it takes the source's last column, 4. Samples inside the
    // source follow the truncated step (2 texels over 3 pixels mirrored take 1, 1, 0).
    EXPECT_EQ(copy_polygon(square(five, five - 1, five - 1, five), 2, 2, 6, 4).color,
              std::vector<unsigned int>(4, texel_id(4, 3)));
}

// A sliver whose edges share a column in every other row: those rows are empty, and the
// rows after them go on from the stepped edges (x = 0.25 + r / 2 and 0.75 + r / 2).
TEST(PolygonRasterizer, EmptySpansLeaveTheChainsGoing) {
    const outline sliver = {vertex(0, 0), vertex(0.5, 0), vertex(3.5, 6), vertex(3, 6)};
    EXPECT_EQ(covered(sliver, 4, 6), rows({"....", "#...", "....", ".#..", "....", "..#."}));
}

// Every rotation of the list, in both windings, draws the same pixels with the same texels,
// also with a flat top edge.
TEST(PolygonRasterizer, WindingAndStartVertexChangeNothing) {
    pixel_source rng(31);
    std::vector<outline> shapes = {
        textured_quad(0.5, 1, 6.25, 5.5, 0, 0, 7, 5),
        {vertex(1, 0.7, 0, 0), vertex(7, 0.2, 6, 1), vertex(4, 5.9, 3, 5)},
        {vertex(1, 1, 0, 0), vertex(6, 1, 7, 0), vertex(7, 5, 7, 5), vertex(0, 4, 0, 5)},
    };
    shape_scene scene = shape_scene::random(rng, 8, 6);
    scene.texture_width = 8;
    scene.texture_height = 6;
    for (int k = 0; k < 50; ++k)
        shapes.push_back(random_convex(rng, scene));
    const std::vector<unsigned int> texture = numbered_texture(8, 6);
    for (const outline& shape : shapes) {
        const auto draw = [&](const outline& vs) {
            canvas c(8, 6);
            rasterize_textured_normal_opaque_polygon(c.color.data(), c.pitch, texture.data(), 8, vs.data(),
                                                     int(vs.size()));
            return c.color;
        };
        const std::vector<unsigned int> first = draw(shape);
        for (const bool reversed : {false, true})
            for (std::size_t start = 0; start < shape.size(); ++start) {
                outline vs = shape;
                if (reversed)
                    std::reverse(vs.begin(), vs.end());
                std::rotate(vs.begin(), vs.begin() + std::ptrdiff_t(start), vs.end());
                ASSERT_EQ(draw(vs), first) << "reversed " << reversed << " start " << start;
            }
    }
}

// Along a long edge falling to u = 0 the floored steps carry the last rows below texel 0;
// they take texel 0, and every other sample stays where the walk puts it. The texture is
// exactly one row, so a read outside it is seen by the sanitizer.
TEST(PolygonRasterizer, DriftOutOfTheTextureIsHeldAtItsEdge) {
    const outline vs = {vertex(0, 0, 1, 0), vertex(1, 0, 1, 0), vertex(1, 195, 0, 1), vertex(0, 195, 0, 1)};
    const canvas c = copy_polygon(vs, 1, 195, 1, 1);
    EXPECT_EQ(c.color, std::vector<unsigned int>(195, texel_id(0, 0)));
    const std::vector<walk::sample> samples = walk::polygon(vs, walk::everywhere);
    ASSERT_EQ(samples.size(), 195u);
    // Unclamped, the last row's u lies below 0.
    const std::int64_t step = walk::floor_of(-65536, 195);
    EXPECT_LT(65536 + walk::half_of(step) + 194 * step, 0);
}

// A slanted left edge ending exactly on the buffer's left edge reaches the column before it
// in its last rows (the spare column at the end of the row above); nothing there is written.
TEST(PolygonRasterizer, NoColumnLeftOfTheBuffer) {
    const outline vs = {{1, 0, 0, 0}, {fixed(3), 0, 0, 0}, {fixed(3), fixed(30), 0, 0}, {0, fixed(30), 0, 0}};
    std::vector<unsigned int> memory(4 * 30, 0xC0FFEE);
    rasterize_untextured_normal_opaque_polygon(memory.data(), 4, 0x00123456, vs.data(), 4);
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(memory[std::size_t(row * 4)], 0x00123456u) << row;
        EXPECT_EQ(memory[std::size_t(row * 4 + 3)], 0xC0FFEEu) << row;
    }
}

// A textured_quad drawn from the buffer it draws into reads each texel just before its pixel is
// written, whether the texels lie ahead of or behind the pixels, at scale 1 and 2.
TEST(PolygonRasterizer, TexelsInTheDrawnBufferAreReadPixelByPixel) {
    pixel_source rng(33);
    for (const raster::variant id :
         {raster::variant::normal_opaque, raster::variant::normal_translucent, raster::variant::additive})
        for (const auto& [scale, shift] :
             {std::pair{1, 1}, std::pair{1, -1}, std::pair{2, 3}, std::pair{2, -5}}) {
            const int width = 24, height = 4;
            std::vector<unsigned int> buffer = premultiplied_pixels(rng, std::size_t(width * height));
            const outline vs = textured_quad(6 + shift, 1, 6 + shift + 8 * scale, 3, 6, 1, 14, 3);
            const std::vector<unsigned int> expected =
                drawn_onto_itself(buffer, width, entry_of(id), walk::polygon(vs, walk::everywhere));
            entry_of(id).textured_polygon(buffer.data(), nullptr, width, buffer.data(), buffer.data(), width,
                                          vs.data(), 4);
            EXPECT_EQ(buffer, expected) << entry_of(id).name << " scale " << scale << " shift " << shift;
        }
}

TEST(PolygonRasterizer, EveryKernelMatchesTheWalkAndTheReference) {
    pixel_source rng(32);
    for (const variant_entry& v : variants()) {
        for (int trial = 0; trial < 200; ++trial) {
            const bool bitmap = trial % 3 == 0;
            shape_scene textured = bitmap ? bitmap_scene(rng) : random_scene(rng);
            shape_scene untextured = textured;
            const outline vs =
                bitmap ? any_start(rng, bitmap_corners(rng, textured)) : random_convex(rng, textured);
            const std::vector<walk::sample> samples = walk::polygon(vs, walk::everywhere);
            const shape_scene textured_expected = textured.expected(v, true, samples);
            const shape_scene untextured_expected = untextured.expected(v, false, samples);
            v.textured_polygon(textured.color.data(), textured.light.data(), textured.width,
                               textured.texture0.data(), textured.texture1.data(), textured.texture_width,
                               vs.data(), int(vs.size()));
            v.untextured_polygon(untextured.color.data(), untextured.light.data(), untextured.width,
                                 untextured.color0, untextured.color1, vs.data(), int(vs.size()));
            ASSERT_TRUE(same_buffers(textured, textured_expected)) << "textured " << v.name << " trial " << trial;
            ASSERT_TRUE(same_buffers(untextured, untextured_expected)) << "untextured " << v.name << " trial " << trial;
        }
    }
}

// Invisible untextured colours draw nothing in modes 0 and 6, and equal colours never read
// the light buffer.
TEST(PolygonRasterizer, UntexturedDispatch) {
    const outline vs = textured_quad(0, 0, 3, 2, 0, 0, 0, 0);
    for (const auto mode : {render_modes::normal, render_modes::set_light})
        for (const unsigned int lit : {0xFF000000u, 0xFF123456u}) {
            canvas c(3, 2, 0x00102030, 0x00405060);
            rasterize_untextured_polygon(c.color.data(), c.light.data(), c.pitch, mode, 0xFF000000, lit,
                                         vs.data(), 4);
            EXPECT_EQ(c.color, std::vector<unsigned int>(6, 0x00102030));
            EXPECT_EQ(c.light, std::vector<unsigned int>(6, 0x00405060));
        }
    canvas c(3, 2, 0x00102030);
    rasterize_untextured_polygon(c.color.data(), nullptr, c.pitch, render_modes::additive, 0x00010101,
                                 0x00010101, vs.data(), 4);
    EXPECT_EQ(c.color, std::vector<unsigned int>(6, 0x00112131));
}

TEST(PolygonRasterizer, EntryDrawsTheStyledCopies) {
    bitmap_data b(vector<int, 2>(2, 2));
    b.alloc_pixels();
    b.pixels.elements() = {0x00102030, 0x80202020, 0x00404040, 0xFF000000};
    render_style style;
    style.set_color_transform(0, color_transform(0, 0, 0));
    style.alpha = 200;
    bitmap_transformation_key k1;
    k1.alpha = 200;
    const multi_array<unsigned int, 2> lit = transform_bitmap(b.pixels, k1);
    canvas c(2, 2, 0x00FF8040, 0x00808080);
    c.light[0] = 0x00FFFFFF;
    std::vector<unsigned int> expected = c.color;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const std::size_t d = std::size_t(y * 2 + x);
            expected[d] =
                entry_of(raster::variant::dual0_translucent).op(expected[d], c.light[d], 0, lit(x, y));
        }
    const outline vs = textured_quad(0, 0, 2, 2, 0, 0, 2, 2);
    rasterize_polygon(c.color.data(), c.light.data(), c.pitch, &b, style, vs.data(), 4);
    EXPECT_EQ(c.color, expected);
    EXPECT_EQ(b.transformed.size(), 1u);
}

} // namespace
} // namespace corvane::brightloom
