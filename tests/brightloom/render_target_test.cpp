/*
 * Tests of render_target's default implementations, using forwarding_target so that only what
 * those defaults pass on to the overridden base forms is recorded. The tests cover integer boxes
 * converted to float, a clipped quad sent unclipped after a warning, and a coloured quad whose
 * colour is folded into the style. A last test shows that a default render_context draws into
 * null_render_target, which has no size.
 */
#include "brightloom/render_context.h"
#include "brightloom/render_target.h"

#include "support/log_capture.h"
#include "recording_target.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using v2f = vector<float, 2>;
using v2i = vector<int, 2>;

using testing_support::forwarding_target;
using corvane::test::log_capture;

TEST(RenderTarget, IntegerFormsConvertToFloat) {
    forwarding_target target;
    const bitmap b(4, 4);
    // Integer boxes arrive as the same float boxes.
    target.render_bitmap(b, make_box(1, 2, 3, 4), make_box(0, 0, 2, 2), render_style());
    ASSERT_EQ(target.bitmap_boxes.size(), 1u);
    EXPECT_EQ(target.bitmap_boxes[0].first, make_box(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(target.bitmap_boxes[0].second, make_box(0.0f, 0.0f, 2.0f, 2.0f));

    target.render_rect(7u, boost::optional<box<int, 2>>(make_box(-1, 0, 5, 6)), render_style());
    // fill_rect with no area passes none on, which the target takes as the whole target.
    target.fill_rect(8u, boost::none);
    ASSERT_EQ(target.rects.size(), 2u);
    EXPECT_EQ(target.rects[0].second, make_box(-1.0f, 0.0f, 5.0f, 6.0f));
    EXPECT_EQ(target.rects[1].first, 8u);
    EXPECT_FALSE(target.rects[1].second);
}

TEST(RenderTarget, ClippedQuadsAreDrawnUnclippedAfterAWarning) {
    forwarding_target target;
    log_capture log;
    // A unit square in 16.16 coordinates.
    const vertex_quad q{{{0, 0, 0, 0}, {65536, 0, 0, 0}, {65536, 65536, 0, 0}, {0, 65536, 0, 0}}};
    target.render_clipped_quad(q, nullptr, render_style(), make_box(0, 0, 1, 1));
    ASSERT_EQ(target.quads.size(), 1u);
    EXPECT_EQ(target.quads[0].first, q);
    EXPECT_EQ(log.texts(log_level::warning), std::vector<std::string>{"Clipping not implemented"});
}

TEST(RenderTarget, ColouredQuadTintsAndScalesAlpha) {
    forwarding_target target;
    render_style style;
    style.alpha = 200;
    style.set_color_transform(1, color_transform(0, 0xFFFFFF, 0));
    // The style's alpha of 200 comes out as 127 * 200 / 255, 99 in integer division. Slot 0
    // becomes the tint alone, and slot 1 becomes the tint composed with the existing grey
    // transform.
    target.render_quad(vertex_quad(), 0x80FF0000u, nullptr, style);
    ASSERT_EQ(target.quads.size(), 1u);
    const render_style& drawn = target.quads[0].second;
    EXPECT_EQ(drawn.alpha, 127 * 200 / 255);
    EXPECT_EQ(drawn.color_transforms[0], color_transform(0x80FF0000u, 0, 0));
    EXPECT_EQ(drawn.color_transforms[1],
              color_transform(0x80FF0000u, 0, 0) * color_transform(0, 0xFFFFFF, 0));
    // White through the tint then the grey: pure red's luminance.
    EXPECT_EQ(drawn.color_transforms[1].transform_color(0x00FFFFFF), 0x004C4C4Cu);
}

// A default context has zero scaling and empty bounds. The fill and bitmap below only have to
// return without error.
TEST(NullRenderTarget, IsTheEmptyTargetOfDefaultContexts) {
    const render_context ctx;
    EXPECT_EQ(ctx.target, &null_render_target::instance());
    EXPECT_EQ(ctx.target->get_dimensions(), v2i(0, 0));
    EXPECT_EQ(ctx.scaling, v2f(0, 0));
    EXPECT_EQ(ctx.bounds, (box<float, 2>{}));
    ctx.fill(0xFFFFFF, render_modes::normal);
    ctx.render_bitmap(bitmap(2, 2), render_modes::normal);
}

} // namespace
} // namespace corvane::brightloom
