/*
 * Runs every kernel variant's rectangle and scanline entries, textured and untextured, against
 * reference results computed by the scenes. Each trial makes a random scene and copies it, so both
 * kernels start from the same pixels. It takes both expectations before drawing, then draws and
 * compares both buffers. Fixed seeds make each failing trial repeat.
 */
#include "brightloom/raster/raster_scenes.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using namespace testing_support;

// Random trials per variant in each test.
constexpr int trials = 300;

TEST(RasterKernels, EveryRectKernelMatchesTheReference) {
    pixel_source rng(11);
    for (const variant_entry& v : variants()) {
        for (int trial = 0; trial < trials; ++trial) {
            rect_scene textured = rect_scene::random(rng);
            rect_scene untextured = textured;
            // Expectations are taken from the untouched scenes, since the kernels below draw into
            // them in place.
            const rect_scene textured_expected = textured.expected(v, true);
            const rect_scene untextured_expected = untextured.expected(v, false);
            v.textured_rect(textured.color_at(), textured.light_at(), textured.pitch, textured.texture0_at(),
                            textured.texture1_at(), textured.texture_width, textured.size);
            v.untextured_rect(untextured.color_at(), untextured.light_at(), untextured.pitch,
                              untextured.color0, untextured.color1, untextured.size);
            ASSERT_TRUE(same_buffers(textured, textured_expected)) << "textured " << v.name << " trial " << trial;
            ASSERT_TRUE(same_buffers(untextured, untextured_expected)) << "untextured " << v.name << " trial " << trial;
        }
    }
}

TEST(RasterKernels, EveryScanlineKernelMatchesTheReference) {
    pixel_source rng(12);
    for (const variant_entry& v : variants()) {
        for (int trial = 0; trial < trials; ++trial) {
            scanline_scene textured = scanline_scene::random(rng);
            scanline_scene untextured = textured;
            const scanline_scene textured_expected = textured.expected(v, true);
            const scanline_scene untextured_expected = untextured.expected(v, false);
            // The textured scanline walks count pixels from the fixed-point start by step. The
            // untextured one needs only the two colours and the count.
            v.textured_scanline(textured.color_at(), textured.light_at(), textured.texture0.data(),
                                textured.texture1.data(), textured.texture_width, textured.start,
                                textured.step, textured.count);
            v.untextured_scanline(untextured.color_at(), untextured.light_at(), untextured.color0,
                                  untextured.color1, untextured.count);
            ASSERT_TRUE(same_buffers(textured, textured_expected)) << "textured " << v.name << " trial " << trial;
            ASSERT_TRUE(same_buffers(untextured, untextured_expected)) << "untextured " << v.name << " trial " << trial;
        }
    }
}

} // namespace
} // namespace corvane::brightloom
