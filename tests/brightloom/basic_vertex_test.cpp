/*
 * Checks the conversions between float vertices and 16.16 fixed-point vertices, and checks
 * rects_to_vertices. That function turns a destination box, a source box and a style's flip_x,
 * flip_y and swap_axes flags into a quad of fixed-point corners. The corner test fixes which
 * texture corner lands on each screen corner for all eight flag combinations. The sampling test
 * ties that mapping to transform_bitmap by reading the quad back at every destination pixel
 * centre.
 */
#include "brightloom/basic_vertex.h"
#include "brightloom/transform_bitmap.h"

#include "test_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace corvane::brightloom {
namespace {

using testing_support::pixel_array;

TEST(Vertex, FloatToFixedRoundsHalvesAwayFromZero) {
    // Scaling by 65536 turns 1.5 into 98304 and -0.25 into -16384. 0x1p-17 scales to exactly 0.5
    // and rounds away from zero to 1, and its negative rounds to -1 rather than 0.
    const basic_vertex<int> v = to_vertex(basic_vertex<float>{1.5f, -0.25f, 0x1p-17f, -0x1p-17f});
    EXPECT_EQ(v, (basic_vertex<int>{98304, -16384, 1, -1}));
    // The way back divides by 65536, so 1 becomes 1/65536 and 65536 becomes 1.0.
    EXPECT_EQ(to_vertexf(basic_vertex<int>{98304, -16384, 1, 65536}),
              (basic_vertex<float>{1.5f, -0.25f, 1.0f / 65536, 1.0f}));
}

TEST(Vertex, NotANumberCannotBecomeFixedPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN in the u component alone is enough for to_vertex to throw.
    EXPECT_THROW(to_vertex(basic_vertex<float>{0, 0, nan, 0}), std::runtime_error);
}

// Starts from a default style, so the cases differ only in the three orientation flags.
render_style oriented_style(bool flip_x, bool flip_y, bool swap_axes) {
    render_style style;
    style.flip_x = flip_x;
    style.flip_y = flip_y;
    style.swap_axes = swap_axes;
    return style;
}

struct corner_case {
    bool flip_x, flip_y, swap_axes;
    // Texture corners of top-left, top-right, bottom-right, bottom-left: 0 for the
    // minimum, 1 for the maximum, u then v.
    int uv[4][2];
};

TEST(RectsToVertices, TextureCornersForEveryOrientation) {
    // One row for each combination of the three flags. The screen corners keep the order top-left,
    // top-right, bottom-right, bottom-left in every row.
    const corner_case cases[] = {
        {false, false, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {true, false, false, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
        {false, true, false, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {true, true, false, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
        // swap_axes transposes: the top-left texel stays, the source's top row runs down.
        {false, false, true, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        // A render context's rotate(1): the source's top-left texel at the top right.
        {false, true, true, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
        {true, false, true, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {true, true, true, {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
    };
    // The right edge 30.5 and the source bottom 8.25 are not whole numbers, so the fractional bits
    // must survive. 30.5 becomes 30 * 65536 + 32768 and 8.25 becomes 8 * 65536 + 16384.
    const box<float, 2> dst = make_box(10.0f, 20.0f, 30.5f, 60.0f);
    const box<float, 2> src = make_box(1.0f, 2.0f, 5.0f, 8.25f);
    // Index 0 holds the minimum and index 1 the maximum texture coordinate, matching the 0 and 1
    // entries of corner_case::uv.
    const int us[2] = {1 << 16, 5 << 16}, vs[2] = {2 << 16, 8 * 65536 + 16384};
    for (const corner_case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.flip_x << k.flip_y << k.swap_axes);
        const vertex_quad q = rects_to_vertices(dst, src, oriented_style(k.flip_x, k.flip_y, k.swap_axes));
        // Screen positions are the same in every case; the flags only decide which texture corner
        // each position receives.
        const int xs[4] = {10 << 16, 30 * 65536 + 32768, 30 * 65536 + 32768, 10 << 16};
        const int ys[4] = {20 << 16, 20 << 16, 60 << 16, 60 << 16};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(q[i], (basic_vertex<int>{xs[i], ys[i], us[k.uv[i][0]], vs[k.uv[i][1]]}))
                << "corner " << i;
        }
    }
}

TEST(RectsToVertices, CoordinatesAreTruncatedTowardZero) {
    // -0x1p-17 is -0.5 in fixed point. to_vertex would round it to -1, but rects_to_vertices
    // truncates it to 0.
    const vertex_quad q = rects_to_vertices(make_box(-0x1p-17f, 0.0f, 1.0f, 1.0f),
                                            make_box(0.0f, 0.0f, 1.0f, 1.0f), render_style());
    EXPECT_EQ(q[0].x, 0);
}

// The quad drawn by a driver shows the same picture as the transformed copy with the
// same flags: sample the affine quad at every destination pixel's middle.
TEST(RectsToVertices, SamplesLikeTheTransformedCopy) {
    const multi_array<unsigned, 2> source = pixel_array(2, 3, {1, 2, 3, 4, 5, 6});
    for (int flags = 0; flags < 8; ++flags) {
        // Bit 0 is flip_x, bit 1 is flip_y and bit 2 is swap_axes, so the loop covers all eight
        // combinations.
        const render_style style = oriented_style(flags & 1, flags & 2, flags & 4);
        SCOPED_TRACE(flags);
        bitmap_transformation_key key;
        key.flip_x = style.flip_x;
        key.flip_y = style.flip_y;
        key.swap_axes = style.swap_axes;
        const multi_array<unsigned, 2> expected = transform_bitmap(source, key);
        // With swap_axes the expected picture is 3 x 2 instead of 2 x 3, so the destination box
        // takes its size from it.
        const int w = expected.width(), h = expected.height();
        const vertex_quad q = rects_to_vertices(make_box(0.0f, 0.0f, float(w), float(h)),
                                                make_box(0.0f, 0.0f, 2.0f, 3.0f), style);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // s and t are the pixel centre as a fraction of the destination. Because the quad
                // is a rectangle, u and v follow from corner 0 plus the fractions of the edges
                // towards corners 1 and 3.
                const double s = (x + 0.5) / w, t = (y + 0.5) / h;
                const double u = q[0].u + s * (q[1].u - q[0].u) + t * (q[3].u - q[0].u);
                const double v = q[0].v + s * (q[1].v - q[0].v) + t * (q[3].v - q[0].v);
                // Dividing by 65536 and flooring gives the source texel that the sampled point
                // falls in.
                const int tu = int(std::floor(u / 65536)), tv = int(std::floor(v / 65536));
                EXPECT_EQ(source(tu, tv), expected(x, y)) << x << ", " << y;
            }
    }
}

} // namespace
} // namespace corvane::brightloom
