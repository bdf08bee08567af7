/*
 * Tests the clip-box polygon rasterizers: outlines of fixed-point vertices are filled or textured
 * through a box of pixel bounds, and the tests check which pixels change, which texels they take,
 * and that no pixel outside the box is touched. The helpers draw with the normal opaque kernels
 * onto fresh canvases and measure what changed. The wider checks build their expectations from
 * walk::polygon samples for the same outline and box, applied through each variant's reference,
 * and compare every kernel variant against them. The random tests use fixed seeds, so a failing
 * trial repeats.
 */
#include "brightloom/bitmap_data.h"
#include "brightloom/raster/clipped_polygon_rasterizer.h"
#include "brightloom/raster/polygon_rasterizer.h"
#include "brightloom/raster/shape_scenes.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using namespace testing_support;
using outline = std::vector<basic_vertex<int>>;

// Corners run top-left, top-right, bottom-right, bottom-left, with u and v carried to match. The
// texture coordinates default to 0, so untextured fills can pass just the box.
outline quad(double x0, double y0, double x1, double y1, double u0 = 0, double v0 = 0, double u1 = 0,
             double v1 = 0) {
    return {vertex(x0, y0, u0, v0), vertex(x1, y0, u1, v0), vertex(x1, y1, u1, v1), vertex(x0, y1, u0, v1)};
}

// The fill colour 0x00FFFFFF goes through the normal opaque untextured kernel onto a new canvas,
// which covered_box then measures.
canvas fill_clipped(const outline& vs, int width, int height, const box<int, 2>& clip) {
    canvas c(width, height);
    rasterize_untextured_normal_opaque_clipped_polygon(c.color.data(), c.pitch, 0x00FFFFFF, vs.data(),
                                                       int(vs.size()), clip);
    return c;
}

// Each pixel takes its texel's id from a numbered texture, so a test can read back which texel a
// pixel sampled.
canvas copy_clipped(const outline& vs, int width, int height, int texture_width, int texture_height,
                    const box<int, 2>& clip) {
    const std::vector<unsigned int> texture = numbered_texture(texture_width, texture_height);
    canvas c(width, height);
    rasterize_textured_normal_opaque_clipped_polygon(c.color.data(), c.pitch, texture.data(), texture_width,
                                                     vs.data(), int(vs.size()), clip);
    return c;
}

// The pixels covered, as a box when they form one.
box<int, 2> covered_box(const canvas& c, int* count) {
    // The box starts inverted so that the first covered pixel sets both corners. With a count of 0
    // it stays at INT_MAX/INT_MIN, so callers expecting no pixels check the count, not the box.
    box<int, 2> b = make_box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    *count = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.color[std::size_t(y * c.pitch + x)] != canvas::background) {
                ++*count;
                // The maximum is exclusive (x + 1, y + 1), matching the clip boxes it is compared
                // with.
                b = make_box(std::min(b.min.x, x), std::min(b.min.y, y), std::max(b.max.x, x + 1),
                             std::max(b.max.y, y + 1));
            }
    return b;
}

TEST(ClippedPolygonRasterizer, SquareCutToTheBox) {
    struct clip_case {
        const char* what;
        outline vertices;
        box<int, 2> clip;
        int count;
        box<int, 2> covered;
    };
    // The square covers columns and rows 4 to 11. Cut by (6, 6)-(18, 18), 6 x 6 = 36 pixels
    // remain. Moved by half a pixel, the centres 4.5 to 11.5 still lie inside: a centre on the
    // left or top edge is drawn and one on the right or bottom edge is not, so the count stays 64.
    const clip_case cases[] = {
        {"box over part", quad(4, 4, 12, 12), make_box(6, 6, 18, 18), 36, make_box(6, 6, 12, 12)},
        {"box over all", quad(4, 4, 12, 12), make_box(0, 0, 20, 20), 64, make_box(4, 4, 12, 12)},
        {"moved by half a pixel", quad(4.5, 4.5, 12.5, 12.5), make_box(0, 0, 20, 20), 64,
         make_box(4, 4, 12, 12)},
        {"one pixel", quad(4, 4, 12, 12), make_box(7, 7, 8, 8), 1, make_box(7, 7, 8, 8)},
    };
    for (const clip_case& k : cases) {
        int count = 0;
        const box<int, 2> covered = covered_box(fill_clipped(k.vertices, 20, 20, k.clip), &count);
        EXPECT_EQ(count, k.count) << k.what;
        EXPECT_EQ(covered, k.covered) << k.what;
    }
}

// Empty boxes draw nothing and touch neither buffer; so does a polygon beside the box.
TEST(ClippedPolygonRasterizer, EmptyBoxesAndPolygonsBesideTheBox) {
    const outline square = quad(4, 4, 12, 12);
    // Each of these boxes is empty: zero width, zero height, or max below min. The buffers passed
    // are null, so any pixel read or written would fail here.
    for (const box<int, 2>& empty :
         {make_box(6, 6, 6, 18), make_box(6, 6, 18, 6), make_box(6, 6, 5, 18), make_box(6, 6, 18, 2)})
        for (const variant_entry& v : variants()) {
            v.untextured_clipped_polygon(nullptr, nullptr, 20, 0x00FFFFFF, 0x00808080, square.data(), 4,
                                         empty);
            v.textured_clipped_polygon(nullptr, nullptr, 20, nullptr, nullptr, 4, square.data(), 4, empty);
        }
    // Each box ends where the square starts or starts where it ends. Bounds are exclusive, so no
    // pixel is shared.
    for (const box<int, 2>& beside :
         {make_box(0, 0, 20, 4), make_box(0, 12, 20, 20), make_box(0, 0, 4, 20), make_box(12, 0, 20, 20)}) {
        int count = 0;
        covered_box(fill_clipped(square, 20, 20, beside), &count);
        EXPECT_EQ(count, 0) << beside;
    }
}

// An edge from (0, 0) to (100, 100) that crosses the box's top row 50 is placed there by one
// multiplication: x = 32768 + 50 * 65536 in row 50, as stepping from row 0 would reach.
TEST(ClippedPolygonRasterizer, EdgesAreCarriedToTheFirstRow) {
    // Row r has its centre at y = r + 0.5, where the right edge is at x = r + 0.5. Columns 0 to r
    // - 1 are drawn, and column r, whose centre lies on that edge, is not. Row 52, for example,
    // gets 52 pixels.
    const outline triangle = {vertex(0, 0), vertex(100, 100), vertex(0, 100)};
    const canvas c = fill_clipped(triangle, 101, 100, make_box(0, 50, 101, 53));
    const std::vector<std::string> rows = c.coverage();
    for (int row = 0; row < 100; ++row) {
        // Only rows 50 to 52 lie in the box. Every other row must stay empty, even though the
        // triangle covers it.
        const std::size_t pixels = row >= 50 && row < 53 ? std::size_t(row) : 0;
        EXPECT_EQ(rows[std::size_t(row)], std::string(pixels, '#') + std::string(101 - pixels, '.')) << row;
    }
}

// A span from column 2 to 10 with u from 0 to 8 cut at column 5: its first drawn pixel
// samples u = 3.5, as without the box.
TEST(ClippedPolygonRasterizer, CutSpansKeepTheirTexels) {
    // The texture's id for texel u in row 0 equals u here. Columns 5 to 9 are drawn as 3 to 7,
    // column 10 lies past the span's right edge, and columns before 5 lie outside the box.
    const canvas c = copy_clipped(quad(2, 0, 10, 1, 0, 0.5, 8, 0.5), 12, 1, 8, 1, make_box(5, 0, 12, 1));
    EXPECT_EQ(c.row(0, 0, 11),
              (std::vector<unsigned int>{canvas::background, canvas::background, canvas::background,
                                         canvas::background, canvas::background, 3, 4, 5, 6, 7,
                                         canvas::background}));
}

// A span whose u falls by 7 / 65536 over two pixels steps by trunc(-7 / 2) = -3 with the
// half step -2: from 65541 the samples are 65539 and 65536, both in texel 1 (a floored
// step of -4 would reach 65535, texel 0). Cut at column 1, the start is advanced by -3.
TEST(ClippedPolygonRasterizer, SpanStepsAreTruncated) {
    // Vertices are raw fixed-point {x, y, u, v}. The left side has u = 65541 and the right side,
    // at x = 2, has u = 65534.
    const outline vs = {
        {0, 0, 65541, 0}, {fixed(2), 0, 65534, 0}, {fixed(2), fixed(1), 65534, 0}, {0, fixed(1), 65541, 0}};
    EXPECT_EQ(copy_clipped(vs, 2, 1, 2, 1, make_box(0, 0, 2, 1)).color, (std::vector<unsigned int>{1, 1}));
    // The cut span starts at the second pixel's u: the half-step sample 65539 advanced once by -3
    // gives 65536, still texel 1.
    EXPECT_EQ(copy_clipped(vs, 2, 1, 2, 1, make_box(1, 0, 2, 1)).color,
              (std::vector<unsigned int>{canvas::background, 1}));
}

// A bitmap scaled far beyond the buffer draws exactly its part inside the box, with the
// texels the whole quad gives there.
TEST(ClippedPolygonRasterizer, QuadFarOutsideTheBuffer) {
    // One quad is a 16 x 16 bitmap spread far past every side of the buffer. The other is a
    // diamond centred near (10, 10) whose corners lie hundreds of pixels out. Both cover the whole
    // clip box.
    const outline huge = quad(-3000, -2000, 5000, 6000, 0, 0, 16, 16);
    const outline turned = {vertex(-900, 10, 0, 0), vertex(10, -900, 16, 0), vertex(920, 10, 16, 16),
                            vertex(10, 920, 0, 16)};
    for (const outline& vs : {huge, turned}) {
        const box<int, 2> clip = make_box(2, 3, 18, 17);
        const canvas c = copy_clipped(vs, 20, 20, 16, 16, clip);
        canvas expected(20, 20);
        // The expected canvas holds the texel each walk sample names, so the kernel must match the
        // walk pixel for pixel, including its texel choice.
        for (const walk::sample& s : walk::polygon(vs, clip))
            expected.at(s.column, s.row) = texel_id(s.u, s.v);
        EXPECT_EQ(c.color, expected.color);
        int count = 0;
        EXPECT_EQ(covered_box(c, &count), clip);
        // The box (2, 3)-(18, 17) is 16 x 14 pixels, and all of them must be drawn.
        EXPECT_EQ(count, 16 * 14);
    }
}

TEST(ClippedPolygonRasterizer, WindingAndStartVertexChangeNothing) {
    pixel_source rng(41);
    shape_scene scene = shape_scene::random(rng, 12, 10);
    scene.texture_width = 8;
    scene.texture_height = 6;
    const std::vector<unsigned int> texture = numbered_texture(8, 6);
    for (int trial = 0; trial < 60; ++trial) {
        // The outline may reach past the 12 x 10 canvas. The clip can be empty when x0 = x1 = 6 or
        // y0 = y1 = 5.
        const outline shape = random_convex(rng, scene, make_box(-6, -5, 18, 15));
        const box<int, 2> clip =
            make_box(rng.between(0, 6), rng.between(0, 5), rng.between(6, 12), rng.between(5, 10));
        // Each draw starts from a fresh canvas, so the colour buffers of two orders compare
        // directly.
        const auto draw = [&](const outline& vs) {
            canvas c(12, 10);
            rasterize_textured_normal_opaque_clipped_polygon(c.color.data(), c.pitch, texture.data(), 8,
                                                             vs.data(), int(vs.size()), clip);
            return c.color;
        };
        const std::vector<unsigned int> first = draw(shape);
        // Start 0 without reversal redraws the first order, which also checks that drawing repeats
        // exactly.
        for (const bool reversed : {false, true})
            for (std::size_t start = 0; start < shape.size(); ++start) {
                outline vs = shape;
                if (reversed)
                    std::reverse(vs.begin(), vs.end());
                std::rotate(vs.begin(), vs.begin() + std::ptrdiff_t(start), vs.end());
                ASSERT_EQ(draw(vs), first)
                    << "trial " << trial << " reversed " << reversed << " start " << start;
            }
    }
}

// Random convex outlines, often reaching far outside the buffers, cut to a random box in
// buffers of random pixels: inside the box every pixel of both buffers ends as the unclipped
// polygon leaves it, outside it every pixel keeps its value. The box often ends where the
// buffers do, so that a step past it is seen by the sanitizer.
TEST(ClippedPolygonRasterizer, EveryKernelDrawsTheUnclippedPixelsInsideTheBoxOnly) {
    pixel_source rng(42);
    for (const variant_entry& v : variants()) {
        for (int trial = 0; trial < 200; ++trial) {
            // Every third trial uses a bitmap scene and its corners, in any start order. The
            // others use a random convex outline, kept in the buffer half the time and otherwise
            // spread over five times its size on each axis.
            const bool bitmap = trial % 3 == 0;
            shape_scene textured = bitmap ? bitmap_scene(rng) : random_scene(rng);
            const int w = textured.width, h = textured.height;
            // Bitmap trials always count as inside.
            const bool inside = bitmap || rng.below(2) == 0;
            const outline vs = bitmap ? any_start(rng, bitmap_corners(rng, textured))
                                      : random_convex(rng, textured,
                                                      inside ? make_box(0, 0, w, h)
                                                             : make_box(-2 * w, -2 * h, 3 * w, 3 * h));
            const int x0 = rng.between(0, w), y0 = rng.between(0, h);
            // Half the time each box edge is the buffer's own edge. Otherwise x1 or y1 may equal
            // x0 or y0, giving an empty box.
            const int x1 = rng.below(2) ? w : rng.between(x0, w), y1 = rng.below(2) ? h : rng.between(y0, h);
            const box<int, 2> clip = make_box(x0, y0, x1, y1);
            shape_scene untextured = textured;
            // Both expectations come from the scenes before any kernel draws into them.
            const std::vector<walk::sample> samples = walk::polygon(vs, clip);
            const shape_scene textured_expected = textured.expected(v, true, samples);
            const shape_scene untextured_expected = untextured.expected(v, false, samples);

            // The unclipped kernel is run only on outlines kept in the buffer. Pixels outside the
            // box are then restored from the still untouched scene, so the remainder must equal
            // the walk's clipped result. This ties walk::polygon to the unclipped kernel, and it
            // must come before the clipped kernels write into textured.
            if (inside) {
                // The unclipped kernel on copies of the buffers, kept inside the box.
                shape_scene whole = textured;
                v.textured_polygon(whole.color.data(), whole.light.data(), w, whole.texture0.data(),
                                   whole.texture1.data(), whole.texture_width, vs.data(), int(vs.size()));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (!clip.contains(vector<int, 2>(x, y))) {
                            whole.color[std::size_t(y * w + x)] = textured.color[std::size_t(y * w + x)];
                            whole.light[std::size_t(y * w + x)] = textured.light[std::size_t(y * w + x)];
                        }
                ASSERT_EQ(whole.color, textured_expected.color) << v.name << " trial " << trial;
                ASSERT_EQ(whole.light, textured_expected.light) << v.name << " trial " << trial;
            }

            v.textured_clipped_polygon(textured.color.data(), textured.light.data(), w,
                                       textured.texture0.data(), textured.texture1.data(),
                                       textured.texture_width, vs.data(), int(vs.size()), clip);
            v.untextured_clipped_polygon(untextured.color.data(), untextured.light.data(), w,
                                         untextured.color0, untextured.color1, vs.data(), int(vs.size()),
                                         clip);
            ASSERT_TRUE(same_buffers(textured, textured_expected)) << "textured " << v.name << " trial " << trial;
            ASSERT_TRUE(same_buffers(untextured, untextured_expected)) << "untextured " << v.name << " trial " << trial;
        }
    }
}

TEST(ClippedPolygonRasterizer, EntryFillsWithTheStyleColours) {
    render_style style;
    style.alpha = 128;
    canvas c(4, 4, 0x40808080);
    const outline vs = quad(0, 0, 4, 4);
    // With no bitmap the polygon is filled with the style colours. The box keeps columns 1 and 2
    // of rows 1 to 3.
    rasterize_clipped_polygon(c.color.data(), nullptr, c.pitch, nullptr, style, vs.data(), 4,
                              make_box(1, 1, 3, 4));
    // 0x7F808080 over T 64 grey 128: T 64 * 127 / 255 = 31, colour 128 + 128 * 127 / 255 = 191.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.at(x, y), x >= 1 && x < 3 && y >= 1 ? 0x1FBFBFBFu : 0x40808080u) << x << ',' << y;

    bitmap_data b(vector<int, 2>(2, 2));
    b.alloc_pixels();
    // The 2 x 2 bitmap holds 1 to 4 in row order.
    b.pixels.elements() = {0x00000001, 0x00000002, 0x00000003, 0x00000004};
    canvas d(4, 4);
    const outline textured = quad(0, 0, 4, 4, 0, 0, 2, 2);
    // The quad scales each texel to 2 x 2 pixels. The box keeps the inner four pixels, for example
    // pixel (1, 1) with centre u = 1.5 / 2 = 0.75, which is texel 0, and pixel (2, 1) with u =
    // 1.25, which is texel 1. So each inner pixel shows a different texel.
    rasterize_clipped_polygon(d.color.data(), nullptr, d.pitch, &b, render_style(), textured.data(), 4,
                              make_box(1, 1, 3, 3));
    EXPECT_EQ(d.coverage(), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
    EXPECT_EQ(d.row(1, 1, 2), (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(d.row(2, 1, 2), (std::vector<unsigned int>{3, 4}));
}

} // namespace
} // namespace corvane::brightloom
