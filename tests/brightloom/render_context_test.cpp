/*
 * Tests of render_context's transform state (translation, scaling, bounds, screen_bounds and style
 * flags) and of the geometry it passes to a target, using recording_target to capture each call.
 * Each test builds a context over a target, applies clip, translate, scale, flip and rotate in a
 * set order, then reads the context's fields or draws and checks the recorded boxes, quads and
 * styles. Contexts are copied as values, and a copy's later changes never reach the original: the
 * bitmap test draws through ctx untranslated after moving its copy. The last tests cover the
 * outline helpers, whose output is checked pixel by pixel through the recorded rects.
 */
#include "brightloom/render_context.h"

#include "brightloom/bitmap.h"
#include "brightloom/transform_bitmap.h"

#include "support/log_capture.h"
#include "recording_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace corvane::brightloom {
namespace {

using v2f = vector<float, 2>;
using v2i = vector<int, 2>;

using corvane::test::log_capture;
using testing_support::recording_target;

// Builds a float box, because make_box would deduce int from integer literals.
box<float, 2> fbox(float x0, float y0, float x1, float y1) {
    return make_box(x0, y0, x1, y1);
}

// A 640x480 picture doubled to 1280x960 and centred in 1920x1080 leaves margins of (1920 - 1280) /
// 2 = 320 and (1080 - 960) / 2 = 60. The clip, translate and scale calls below build exactly that.
// Local (10, 5) is then 10 * 2 + 320 = 340 and 5 * 2 + 60 = 70.
TEST(RenderContext, ScaledAndCentredPicture) {
    recording_target target({1920, 1080});
    render_context ctx(target);
    EXPECT_EQ(ctx.bounds, fbox(0, 0, 1920, 1080));
    ctx.clip(320, 60, 1600, 1020);
    ctx.translate(320, 60);
    ctx.scale(2.0f);
    EXPECT_EQ(ctx.get_bounds(), make_box(0, 0, 640, 480));
    EXPECT_EQ(ctx.local_to_screen_space(v2f(10, 5)), v2f(340, 70));
    ctx.fill(0x123456, render_modes::additive);
    ASSERT_EQ(target.rects.size(), 1u);
    EXPECT_EQ(target.rects[0].area, fbox(320, 60, 1600, 1020));
    EXPECT_EQ(target.rects[0].colour, 0x123456u);
    EXPECT_EQ(target.rects[0].style.mode, render_modes::additive);
    EXPECT_EQ(ctx.style.mode, render_modes::normal);
}

TEST(RenderContext, BitmapsAreClippedInBothSpaces) {
    recording_target target;
    render_context ctx(target);

    bitmap sprite(16, 16);
    // A hot spot of (8, 8) centres the 16x16 sprite on the drawing origin, so at (100, 50) it
    // spans 92..108 and 42..58.
    sprite.get_data()->set_hot_spot({8, 8});
    render_context moved = ctx;
    moved.translate(100, 50);
    moved.render_bitmap(sprite, render_modes::normal);

    const bitmap wide(32, 32);
    // The 32-wide bitmap at x = -10 would cover -10..22. Clipping to the bounds cuts dst to 0..22
    // and moves the source start by the same 10 texels, giving 10..32.
    ctx.render_bitmap(wide, v2i(-10, 0), render_modes::light);

    ASSERT_EQ(target.bitmaps.size(), 2u);
    EXPECT_EQ(target.bitmaps[0].dst, fbox(92, 42, 108, 58));
    EXPECT_EQ(target.bitmaps[0].src, fbox(0, 0, 16, 16));
    EXPECT_EQ(target.bitmaps[1].dst, fbox(0, 0, 22, 32));
    EXPECT_EQ(target.bitmaps[1].src, fbox(10, 0, 32, 32));
    EXPECT_EQ(target.bitmaps[1].style.mode, render_modes::light);

    // Wholly outside the clip region: no call.
    ctx.render_bitmap(wide, v2i(700, 0), render_modes::normal);
    render_context empty = ctx;
    // A clip with equal left and right leaves zero-width bounds; neither the bitmap nor the fill
    // below reaches the target.
    empty.clip(10, 10, 10, 20);
    empty.render_bitmap(wide, render_modes::normal);
    empty.fill(0, render_modes::normal);
    EXPECT_EQ(target.bitmaps.size(), 2u);
    EXPECT_TRUE(target.rects.empty());
}

// After a quarter turn the 32x16 bitmap is 16 wide and 32 tall. Translating by 16 first puts it at
// x 0..16, and screen (x, y) comes from local (y, 16 - x).
TEST(RenderContext, QuarterTurnPutsTheTopLeftPixelTopRight) {
    recording_target target;
    render_context ctx(target);
    ctx.translate(16, 0);
    ctx.rotate(1);
    ctx.render_bitmap(bitmap(32, 16), render_modes::normal);
    ASSERT_EQ(target.bitmaps.size(), 1u);
    const auto& call = target.bitmaps[0];
    EXPECT_EQ(call.dst, fbox(0, 0, 16, 32));
    EXPECT_EQ(call.src, fbox(0, 0, 32, 16));
    EXPECT_FALSE(call.style.flip_x);
    EXPECT_TRUE(call.style.flip_y);
    EXPECT_TRUE(call.style.swap_axes);
    // Local (x, y) addresses the old (-y, x).
    EXPECT_EQ(ctx.local_to_screen_space(v2f(3, 5)), v2f(16 - 5, 3));

    // Vertex 1 is the top-right corner of dst in 16.16 fixed point, and it carries source texel
    // (0, 0). That shows the flags lay the source's top-left pixel at the top right.
    const vertex_quad q = rects_to_vertices(call.dst, call.src, call.style);
    EXPECT_EQ(q[1].x, 16 << 16);
    EXPECT_EQ(q[1].y, 0);
    EXPECT_EQ(q[1].u, 0);
    EXPECT_EQ(q[1].v, 0);
}

// Compares every piece of transform state, so a sequence of operations can be checked to return a
// context to exactly where it started.
bool same(const render_context& a, const render_context& b) {
    return a.target == b.target && a.style == b.style && a.translation == b.translation &&
           a.scaling == b.scaling && a.bounds == b.bounds && a.screen_bounds == b.screen_bounds;
}

// Non-uniform scaling (2, 3) makes any axis swap left in place show up in the scaling.
TEST(RenderContext, FlipsAndTurnsCompose) {
    recording_target target;
    render_context ctx(target);
    ctx.translate(5, 7);
    ctx.scale(v2f(2, 3));

    render_context twice_flipped = ctx;
    twice_flipped.flip_h();
    twice_flipped.flip_h();
    twice_flipped.flip_v();
    twice_flipped.flip_v();
    EXPECT_TRUE(same(twice_flipped, ctx));

    render_context quarter_twice = ctx, half = ctx;
    quarter_twice.rotate(1);
    quarter_twice.rotate(1);
    half.rotate(2);
    EXPECT_EQ(quarter_twice.scaling, half.scaling);
    EXPECT_EQ(quarter_twice.bounds, half.bounds);
    // The flags follow the scaling, so both show the picture turned by a half.
    EXPECT_EQ(quarter_twice.style, half.style);
    EXPECT_TRUE(half.style.flip_x && half.style.flip_y && !half.style.swap_axes);

    // Only scaling, bounds and style are compared here; rotate(4) below is checked against the
    // whole state with same.
    render_context full = ctx;
    full.rotate(3);
    full.rotate(1);
    EXPECT_EQ(full.scaling, ctx.scaling);
    EXPECT_EQ(full.bounds, ctx.bounds);
    EXPECT_EQ(full.style, ctx.style);

    render_context other_bits = ctx;
    other_bits.rotate(4);
    EXPECT_TRUE(same(other_bits, ctx));
}

// Whatever the sequence of mirrors and turns, a bitmap drawn through the context shows
// each source pixel where the context maps that pixel's middle, once the target lays
// the source into dst with the style's flags (as the transformed copy does).
TEST(RenderContext, DrawnPictureFollowsTheGeometry) {
    using operation = std::function<void(render_context&)>;
    // Every sequence of three of these five operations is tried, 125 in all.
    const std::pair<const char*, operation> operations[] = {
        {"flip_h", [](render_context& c) { c.flip_h(); }},
        {"flip_v", [](render_context& c) { c.flip_v(); }},
        {"rotate(1)", [](render_context& c) { c.rotate(1); }},
        {"rotate(2)", [](render_context& c) { c.rotate(2); }},
        {"rotate(3)", [](render_context& c) { c.rotate(3); }},
    };
    // Six distinct values make any misplaced pixel visible.
    multi_array<unsigned int, 2> pixels(v2i(3, 2));
    for (int i = 0; i < 6; ++i)
        pixels.elements()[std::size_t(i)] = unsigned(i + 1);
    const bitmap source(pixels);

    for (const auto& first : operations)
        for (const auto& second : operations)
            for (const auto& third : operations) {
                // Names the operation sequence in any failure message.
                SCOPED_TRACE(std::string(first.first) + " " + second.first + " " + third.first);
                recording_target target({100, 100});
                render_context ctx(target);
                // Moving the origin to the middle of the 100x100 target keeps the 3x2 picture on
                // screen whatever turns and mirrors follow.
                ctx.translate(50, 50);
                first.second(ctx);
                second.second(ctx);
                third.second(ctx);
                ctx.render_bitmap(source, render_modes::normal);
                ASSERT_EQ(target.bitmaps.size(), 1u);
                const auto& call = target.bitmaps[0];
                // Builds the key from the style flags the context produced, so transform_bitmap
                // lays out the pixels as a target would.
                bitmap_transformation_key key;
                key.flip_x = call.style.flip_x;
                key.flip_y = call.style.flip_y;
                key.swap_axes = call.style.swap_axes;
                const multi_array<unsigned int, 2> laid = transform_bitmap(pixels, key);
                // The laid-out copy must be exactly the size of dst before it can be indexed by
                // screen position.
                ASSERT_EQ(v2f(laid.size()), call.dst.size());
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x) {
                        // Mapping a pixel's middle, not its corner, keeps the floor below inside
                        // the right screen pixel even when an axis is reversed.
                        const vector<float, 2> p = ctx.local_to_screen_space(v2f(x + 0.5f, y + 0.5f));
                        const int lx = int(std::floor(p.x - call.dst.min.x));
                        const int ly = int(std::floor(p.y - call.dst.min.y));
                        EXPECT_EQ(laid(lx, ly), pixels(x, y)) << x << ", " << y;
                    }
            }
}

// The values 1/2, 3/2, 2 and 1/4 are all exact in float, so the rational and float contexts can be
// compared with exact equality.
TEST(RenderContext, RationalFormsActAsTheirQuotients) {
    using rational = boost::rational<int>;
    recording_target target;
    render_context exact(target), floats(target);
    exact.translate(vector<rational, 2>(rational(1, 2), rational(3, 2)));
    exact.scale(rational(3, 2));
    exact.scale(vector<rational, 2>(rational(2), rational(1, 4)));
    exact.clip(box<rational, 2>(vector<rational, 2>(rational(1, 4), 0), vector<rational, 2>(100, 50)));
    floats.translate(v2f(0.5f, 1.5f));
    floats.scale(1.5f);
    floats.scale(v2f(2, 0.25f));
    floats.clip(make_box(0.25f, 0.0f, 100.0f, 50.0f));
    EXPECT_TRUE(same(exact, floats));
}

// A context with no target is enough here, since bounds is set directly. Truncation toward zero
// turns -1.5 into -1 rather than -2, and 10.7 into 10.
TEST(RenderContext, BoundsAreTruncatedTowardZero) {
    render_context ctx;
    ctx.bounds = fbox(-1.5f, 0.5f, 10.7f, 20.2f);
    EXPECT_EQ(ctx.get_bounds(), make_box(-1, 0, 10, 20));
    EXPECT_EQ(ctx.get_left_bound(), -1);
    EXPECT_EQ(ctx.get_top_bound(), 0);
    EXPECT_EQ(ctx.get_right_bound(), 10);
    EXPECT_EQ(ctx.get_bottom_bound(), 20);
}

// The outer screen box 100 wide maps onto the inner local box 50 wide, giving scaling 100 / 50 =
// 2.
TEST(RenderContext, ViewportMapsOuterOntoInner) {
    recording_target target({200, 200});
    render_context doubled(target);
    doubled.set_viewport(make_box(0, 0, 100, 100), make_box(0, 0, 50, 50));
    EXPECT_EQ(doubled.scaling, v2f(2, 2));
    EXPECT_EQ(doubled.local_to_screen_space(v2f(50, 50)), v2f(100, 100));
    EXPECT_EQ(doubled.bounds, fbox(0, 0, 50, 50));
    EXPECT_EQ(doubled.screen_bounds, fbox(0, 0, 100, 100));

    render_context moved(target);
    // Boxes of equal size give scaling 1, so only the offset (20, 30) remains.
    moved.set_viewport(make_box(20, 30, 60, 70), make_box(0, 0, 40, 40));
    EXPECT_EQ(moved.scaling, v2f(1, 1));
    EXPECT_EQ(moved.local_to_screen_space(v2f(0, 0)), v2f(20, 30));
    EXPECT_EQ(moved.screen_bounds, fbox(20, 30, 60, 70));

    render_context same(target);
    same.set_viewport(make_box(5, 5, 10, 10), make_box(5, 5, 10, 10));
    EXPECT_EQ(same.translation, v2f(0, 0));
    EXPECT_EQ(same.bounds, fbox(5, 5, 10, 10));

    render_context stretched(target);
    // The axes stretch independently: x by 100 / 50 = 2 and y by 50 / 100 = 0.5. The inner box's
    // corners map onto the outer box's corners.
    stretched.set_viewport(make_box(10, 20, 110, 70), make_box(5, 0, 55, 100));
    EXPECT_EQ(stretched.local_to_screen_space(v2f(5, 0)), v2f(10, 20));
    EXPECT_EQ(stretched.local_to_screen_space(v2f(55, 100)), v2f(110, 70));
}

// Four turns times four flip combinations cover all 16 orientations. The unequal scaling (2, 0.5)
// makes any wrongly swapped axis show, and all values stay exact in float.
TEST(RenderContext, ScreenAndLocalBoxesRoundTripInEveryOrientation) {
    recording_target target;
    for (int n = 0; n < 4; ++n)
        for (int flips = 0; flips < 4; ++flips) {
            SCOPED_TRACE(testing::Message() << n << " " << flips);
            render_context ctx(target);
            ctx.translate(100, 80);
            ctx.scale(v2f(2, 0.5f));
            if (flips & 1)
                ctx.flip_h();
            if (flips & 2)
                ctx.flip_v();
            ctx.rotate(n);
            const box<float, 2> b = fbox(-3, 2, 7.5f, 11);
            const box<float, 2> screen = ctx.local_to_screen_space(b);
            // The screen box must come out ordered, min not above max, even when the mapping
            // reverses an axis.
            EXPECT_LE(screen.min.x, screen.max.x);
            EXPECT_LE(screen.min.y, screen.max.y);
            EXPECT_EQ(ctx.screen_space_to_local(screen), b);
        }
}

// Subpixel inputs are 16.16 values. 98304 is 1.5 local units and maps to one whole unit. -1 maps
// to -65536 and 65535 to 0, so fractions are dropped toward minus infinity.
TEST(RenderContext, SubpixelMappingCountsWholeLocalUnits) {
    recording_target target;
    render_context ctx(target);
    EXPECT_EQ(ctx.subpixel_local_to_screen_space({98304, 0}), v2i(65536, 0));
    EXPECT_EQ(ctx.subpixel_local_to_screen_space({-1, 65535}), v2i(-65536, 0));
    ctx.translate(v2f(0.25f, 0));
    ctx.scale(1.5f);
    // Two whole units scaled by 1.5 and moved by 0.25 land at 3.25 screen units.
    EXPECT_EQ(ctx.subpixel_local_to_screen_space({2 << 16, 0}), v2i(int(3.25 * 65536), 0));
}

TEST(RenderContext, ColourTransformsActOnTheSourceFirst) {
    recording_target target;
    render_context ctx(target);
    ctx.transform_colors(color_transform(0xFF0000, 0, 0));
    // The newer transform is applied to the colour first, and the older red filter after it.
    ctx.transform_colors(color_transform(0, 0xFFFFFF, 0));
    // Grey first, then the earlier red filter.
    EXPECT_EQ(ctx.style.color_transforms[0].transform_color(0x00FFFFFF), 0x00FE0000u);
    // A single transform fills both slots alike.
    EXPECT_EQ(ctx.style.color_transforms[1], ctx.style.color_transforms[0]);

    render_context split(target);
    // Two transforms set the two slots separately; set_fully_lit then resets only slot 0 to the
    // identity.
    split.transform_colors(color_transform(0x808080, 0, 0), color_transform());
    EXPECT_EQ(split.style.color_transforms[0], color_transform(0x808080, 0, 0));
    EXPECT_EQ(split.style.color_transforms[1], color_transform());
    split.set_fully_lit();
    EXPECT_EQ(split.style.color_transforms[0], color_transform());

    // Alphas multiply: 200 * 128 / 255 is 100 in integer division.
    split.apply_alpha(200);
    split.apply_alpha(128);
    EXPECT_EQ(split.style.alpha, 200 * 128 / 255);
}

TEST(RenderContext, QuadsAreMappedWithTheTargetImageOfTheBoundsAsClip) {
    recording_target target;
    render_context ctx(target);
    // The clip's 1.5 and 50.75 are truncated, so the clip box the target receives is (1, 0, 100,
    // 50).
    ctx.clip(fbox(1.5f, 0, 100, 50.75f));
    ctx.translate(10, 20);
    ctx.scale(2.0f);
    // Float quads are in local units. (1.25, 0) scaled by 2 and moved by (10, 20) becomes 12.5,
    // 20, sent as 16.16 values, with u and v shifted into 16.16 as well.
    const boost::array<basic_vertex<float>, 4> fq{
        {{0, 0, 1, 2}, {1.25f, 0, 3, 2}, {1, 1, 3, 4}, {0, 1, 1, 4}}};
    ctx.render_quad(fq, nullptr, render_modes::shadow);
    // Integer quads are already 16.16. Their positions count whole local units, so 98304 (1.5
    // units) maps to 1 * 2 + 10 = 12, and u and v pass through unchanged.
    const boost::array<basic_vertex<int>, 4> iq{
        {{0, 0, 7, 8}, {98304, 0, 9, 8}, {65536, 65536, 9, 10}, {0, 65536, 7, 10}}};
    const bitmap texture(4, 4);
    ctx.render_quad(iq, &texture, render_modes::normal);

    ASSERT_EQ(target.quads.size(), 2u);
    const auto& f = target.quads[0];
    EXPECT_EQ(f.vertices[0], (basic_vertex<int>{10 << 16, 20 << 16, 1 << 16, 2 << 16}));
    EXPECT_EQ(f.vertices[1], (basic_vertex<int>{int(12.5 * 65536), 20 << 16, 3 << 16, 2 << 16}));
    EXPECT_EQ(f.clip, make_box(1, 0, 100, 50));
    EXPECT_EQ(f.style.mode, render_modes::shadow);
    EXPECT_EQ(f.source, nullptr);

    const auto& i = target.quads[1];
    // 1.5 local units count as 1.
    EXPECT_EQ(i.vertices[1], (basic_vertex<int>{12 << 16, 20 << 16, 9, 8}));
    EXPECT_EQ(i.vertices[2], (basic_vertex<int>{12 << 16, 22 << 16, 9, 10}));
    EXPECT_EQ(i.source, &texture);
}

TEST(RenderContext, ReflectionCoversAsManyRowsBelowTheLineAsAbove) {
    recording_target target;
    render_context ctx(target);
    log_capture log;
    ctx.render_reflection(100, true);
    ASSERT_EQ(target.reflections.size(), 1u);
    EXPECT_EQ(target.reflections[0].area, make_box(0, 100, 640, 200));
    EXPECT_EQ(target.reflections[0].line, 100);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"render_context::render_reflection((0:640, 0:480), 100)",
                                        "render_context::render_reflection((0:640, 100:200), 100)"}));

    render_context lower = ctx;
    lower.clip(0, 200, 640, 480);
    lower.render_reflection(100);
    EXPECT_EQ(target.reflections.size(), 1u);

    // Clearing lighting clears only the light-map buffer.
    ctx.clear_lighting();
    EXPECT_EQ(target.cleared, std::vector<buffer_bits::type>{buffer_bits::light_map});
}

// Marks every pixel of every filled box in a count grid.
std::vector<int> coverage(const recording_target& target, int w, int h) {
    // Every recorded rect is dereferenced, so this helper needs each rect to have an area; float
    // edges are converted to int.
    std::vector<int> counts(std::size_t(w * h), 0);
    for (const auto& r : target.rects) {
        const box<int, 2> b(*r.area);
        for (int y = b.min.y; y < b.max.y; ++y)
            for (int x = b.min.x; x < b.max.x; ++x)
                ++counts[std::size_t(y * w + x)];
    }
    return counts;
}

// An outline of a 4x4 box has 12 edge pixels. Four rects cover each of them exactly once, with no
// overlap at the corners.
TEST(OutlineHelpers, RectOutlineDrawsEachPixelOnce) {
    recording_target target({8, 8});
    const render_context ctx(target);
    draw_rect(ctx, make_box(0, 0, 4, 4), 0xFF);
    EXPECT_EQ(target.rects.size(), 4u);
    const std::vector<int> counts = coverage(target, 8, 8);
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edge = x < 4 && y < 4 && (x == 0 || y == 0 || x == 3 || y == 3);
            EXPECT_EQ(counts[std::size_t(y * 8 + x)], edge ? 1 : 0) << x << ", " << y;
            drawn += counts[std::size_t(y * 8 + x)];
        }
    EXPECT_EQ(drawn, 12);

    recording_target narrow({8, 8});
    // A box two pixels wide has no interior, so it is drawn as one filled rect.
    draw_rect(render_context(narrow), make_box(0, 0, 2, 5), 0xFF);
    ASSERT_EQ(narrow.rects.size(), 1u);
    EXPECT_EQ(narrow.rects[0].area, fbox(0, 0, 2, 5));
}

TEST(OutlineHelpers, LinesAndBars) {
    recording_target target({50, 50});
    const render_context ctx(target);
    // A horizontal line from (2, 3) of length 10 covers x 2..12 on row 3. A vertical line from (4,
    // 5) of length 6 covers rows 5..11.
    draw_h_line(ctx, {2, 3}, 10, 1);
    draw_v_line(ctx, {4, 5}, 6, 2);
    draw_bar(ctx, make_box(40, 40, 60, 45), 3);
    ASSERT_EQ(target.rects.size(), 3u);
    EXPECT_EQ(target.rects[0].area, fbox(2, 3, 12, 4));
    EXPECT_EQ(target.rects[1].area, fbox(4, 5, 5, 11));
    EXPECT_EQ(target.rects[2].area, fbox(40, 40, 50, 45));
    EXPECT_EQ(ctx.bounds, fbox(0, 0, 50, 50));
}

} // namespace
} // namespace corvane::brightloom
