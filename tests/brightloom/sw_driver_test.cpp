/*
 * Tests of sw_display_impl, the software driver, run on SDL's dummy video driver. The fixture
 * initialises SDL video and opens a 64x48 driver. Tests read pixels straight from the window
 * surface and from the separate light buffer, both indexed with a row stride of pitch / 4.
 * Teardown flushes bitmaps, destroys the driver and then quits the video subsystem. Tests cover
 * rect drawing, buffer clearing, presenting with margins, a surface of the wrong size, reflection
 * ripples and saturation, bitmaps drawn through a display and render_context, clipping at the
 * surface edge, and the surface format check.
 */
#include "brightloom/sw_driver.h"

#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "brightloom/render_context.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace corvane::brightloom {
namespace {

using corvane::test::log_capture;
using v2 = vector<int, 2>;

// The window is the same size as the display, and the software driver is chosen by name.
display_settings window_settings(v2 size) {
    display_settings s(size);
    s.window_size = size;
    s.driver = "software";
    return s;
}

render_style mode_style(render_modes::type mode) {
    render_style s;
    s.mode = mode;
    return s;
}

// The software driver on SDL's dummy video driver, whose window surfaces are 32-bit RGB.
class SwDriverTest : public testing::Test {
protected:
    // Dummy video is selected before SDL's video subsystem starts; a failed start ends the test in
    // SetUp.
    void SetUp() override {
        corvane::test::use_dummy_video();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        open(window_settings(v2(64, 48)));
    }
    // The driver holds an SDL window, so it is destroyed before the video subsystem is shut down.
    void TearDown() override {
        bitmap::flush_all();
        driver.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void open(const display_settings& s) {
        // The old driver is destroyed before the new one is built, so the two never exist
        // together.
        driver.reset();
        driver = std::make_unique<sw_display_impl>(s);
    }
    // pitch is in bytes, so pitch / 4 is the row length in 32-bit pixels. The reference lets a
    // test write a pixel as well as read it.
    unsigned int& at(v2 p) {
        SDL_Surface* s = driver->get_surface();
        return static_cast<unsigned int*>(s->pixels)[p.y * (s->pitch / 4) + p.x];
    }
    unsigned int light(v2 p) {
        // The light buffer uses the surface's row stride; the first test checks its size is h *
        // pitch / 4.
        return driver->get_light_buffer()[std::size_t(p.y * (driver->get_surface()->pitch / 4) + p.x)];
    }
    void fill(box<int, 2> b, unsigned int colour, const render_style& style = render_style()) {
        driver->render_rect(box<float, 2>(b), colour, style);
    }

    std::unique_ptr<sw_display_impl> driver;
};

TEST_F(SwDriverTest, DrawsIntoTheWindowSurfaceWithALightBufferBesideIt) {
    SDL_Surface* s = driver->get_surface();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(is_rgb888(*s));
    EXPECT_EQ(driver->get_light_buffer().size(), std::size_t(s->h) * std::size_t(s->pitch / 4));

    // Only the low 24 bits are compared, since the top byte of a surface pixel is not the colour.
    // The right and bottom edges are exclusive, so (5, 5) stays 0.
    fill(make_box(2, 3, 5, 6), 0x80123456u);
    EXPECT_EQ(at(v2(2, 3)) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(at(v2(4, 5)) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(at(v2(5, 5)) & 0xFFFFFFu, 0u);
    // Light mode writes to the light buffer and leaves the surface pixel as it was.
    fill(make_box(2, 3, 5, 6), 0x403020u, mode_style(render_modes::light));
    EXPECT_EQ(light(v2(3, 4)), 0x403020u);
    EXPECT_EQ(at(v2(3, 4)) & 0xFFFFFFu, 0x123456u);

    // Float boxes are cut toward zero.
    driver->render_rect(make_box(10.9f, 0.5f, 12.9f, 1.5f), 0xFFFFFF, render_style());
    EXPECT_EQ(at(v2(10, 0)) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(at(v2(12, 0)) & 0xFFFFFFu, 0u);

    const bitmap shot = driver->capture_screenshot();
    EXPECT_EQ(shot.get_dimensions(), v2(64, 48));
    EXPECT_EQ(shot[v2(3, 4)], 0x123456u);
    EXPECT_TRUE(shot.is_opaque());
}

TEST_F(SwDriverTest, ClearingTouchesOnlyTheNamedBuffers) {
    fill(make_box(0, 0, 64, 48), 0x123456);
    fill(make_box(0, 0, 64, 48), 0x654321, mode_style(render_modes::light));
    // The stencil bit touches neither buffer here.
    driver->clear_buffers(buffer_bits::stencil_buffer);
    EXPECT_EQ(at(v2(7, 7)) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(light(v2(7, 7)), 0x654321u);
    driver->clear_buffers(buffer_bits::light_map);
    EXPECT_EQ(at(v2(7, 7)) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(light(v2(7, 7)), 0u);
    fill(make_box(0, 0, 64, 48), 0x654321, mode_style(render_modes::light));
    // Clearing the colour buffer zeroes whole pixels, top byte included, and leaves the light
    // buffer alone.
    driver->clear_buffers(buffer_bits::color_buffer);
    EXPECT_EQ(at(v2(7, 7)), 0u);
    EXPECT_EQ(light(v2(7, 7)), 0x654321u);
}

TEST_F(SwDriverTest, PresentingClearsTheSurfaceOnlyWithMargins) {
    fill(make_box(0, 0, 64, 48), 0xFFFFFF);
    driver->update();
    EXPECT_EQ(at(v2(0, 0)) & 0xFFFFFFu, 0xFFFFFFu);

    display_settings s = window_settings(v2(64, 48));
    // With a margin, presenting clears the surface, corners included; without one the drawn pixels
    // stay.
    s.set_margins(v2(2, 0));
    open(s);
    fill(make_box(0, 0, 64, 48), 0xFFFFFF);
    driver->update();
    EXPECT_EQ(at(v2(0, 0)), 0u);
    EXPECT_EQ(at(v2(63, 47)), 0u);
}

TEST_F(SwDriverTest, ASurfaceOfAnotherSizeStopsTheDrawing) {
    open(window_settings(v2(1280, 960)));
    // A window two rows shorter than the expected 960 makes the surface mismatch. The driver then
    // logs three debug lines and drops the surface and light buffer.
    SDL_SetWindowSize(driver->window, 1280, 958);
    log_capture log;
    driver->dimensions_changed();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Getting new window surface.",
                                                     "Window surface has incorrect dimensions:",
                                                     "  Expected (1280, 960), got (1280, 958)."}));
    EXPECT_EQ(log.count(log_level::debug), 3u);
    EXPECT_EQ(driver->get_surface(), nullptr);
    EXPECT_TRUE(driver->get_light_buffer().empty());
    // With no surface, these calls draw nothing, yet the reflection phase still advances from 5 to
    // 6.
    fill(make_box(0, 0, 10, 10), 0xFFFFFF);
    driver->clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    EXPECT_TRUE(!driver->capture_screenshot());
    sw_display_impl::reflection_phase = 5;
    driver->render_reflection(make_box(0, 10, 10, 20), 10);
    EXPECT_EQ(sw_display_impl::reflection_phase, 6);

    // Once the sizes agree again it draws.
    SDL_SetWindowSize(driver->window, 1280, 960);
    driver->dimensions_changed();
    ASSERT_NE(driver->get_surface(), nullptr);
    fill(make_box(0, 0, 10, 10), 0xFFFFFF);
    EXPECT_EQ(at(v2(5, 5)) & 0xFFFFFFu, 0xFFFFFFu);
}

// Phase 0, line 100: rows 100 to 103 take half of rows 99, 98, 97 and 100, the last as it
// is after row 100 got its own reflection.
TEST_F(SwDriverTest, TheReflectionMirrorsRippledRowsBelowTheLine) {
    open(window_settings(v2(64, 128)));
    // Rows 96..99 hold 2y, so half a row is y: row 100 becomes 40 + 198 / 2 and row 101 becomes
    // 196 / 2.
    for (int y = 96; y < 100; ++y)
        fill(make_box(0, y, 64, y + 1), unsigned(2 * y));
    fill(make_box(0, 100, 64, 101), 40);
    sw_display_impl::reflection_phase = 0;
    log_capture log;
    // The area stops at x 40 and row 104; the last two checks show pixels just past it stay 0.
    driver->render_reflection(make_box(0, 100, 40, 104), 100);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"sw_driver::render_reflection((0:40, 100:104), 100)"});
    EXPECT_EQ(sw_display_impl::reflection_phase, 1);
    EXPECT_EQ(at(v2(0, 100)) & 0xFFFFFFu, 40u + 99u);
    EXPECT_EQ(at(v2(39, 101)) & 0xFFFFFFu, 98u);
    EXPECT_EQ(at(v2(0, 102)) & 0xFFFFFFu, 97u);
    EXPECT_EQ(at(v2(33, 103)) & 0xFFFFFFu, (40u + 99u) / 2);
    EXPECT_EQ(at(v2(40, 101)) & 0xFFFFFFu, 0u) << "outside the area";
    EXPECT_EQ(at(v2(0, 104)) & 0xFFFFFFu, 0u) << "outside the area";
}

// A plain 32-bit addition would carry a full channel into the next one.
TEST_F(SwDriverTest, TheReflectionSaturatesEachChannel) {
    // The reflected source is added at half strength. For example, 0x102030 plus half of 0x204060
    // gives 0x204060, and 0xF0F0F0 plus half of 0xFFFFFF clips at 0xFFFFFF in every channel.
    const struct {
        unsigned int destination, source, expected;
    } cases[] = {
        {0xF0F0F0, 0xFFFFFF, 0xFFFFFF},
        {0x00FF00, 0x00FF00, 0x00FF00},
        {0x0000FF, 0x000080, 0x0000FF},
        {0x102030, 0x204060, 0x204060},
    };
    for (const auto& k : cases) {
        // At phase 3, row 11 below line 10 reads row 2 * 10 - 11 + 0 - 1 = 8.
        fill(make_box(0, 8, 64, 9), k.source);
        fill(make_box(0, 11, 64, 12), k.destination);
        sw_display_impl::reflection_phase = 3;
        driver->render_reflection(make_box(0, 11, 64, 12), 10);
        EXPECT_EQ(at(v2(5, 11)) & 0xFFFFFFu, k.expected) << std::hex << k.destination << " " << k.source;
    }
}

// Bitmaps reach the driver as quads through its copy of them, and are drawn by the
// rasterizer one texel per pixel at scale 1, each texel a block when scaled.
TEST_F(SwDriverTest, BitmapsAndQuadsGoThroughTheRasterizer) {
    // The fixture's driver is released so the display can open its own software driver.
    driver.reset();
    display d;
    d.open(window_settings(v2(64, 48)));
    ASSERT_EQ(d.get_settings().driver, "software");
    bitmap b(2, 2);
    b[v2(0, 0)] = 0x00FF0000;
    b[v2(1, 0)] = 0x0000FF00;
    b[v2(0, 1)] = 0x000000FF;
    render_context ctx(d);
    ctx.render_bitmap(b, v2(10, 10), render_modes::normal);
    // Scaled by 2 and mirrored, the 2x2 bitmap at local x -2 covers screen 20..24, each texel as a
    // 2x2 block.
    render_context twice = ctx;
    twice.translate(20, 10);
    twice.scale(2.0f);
    twice.flip_h();
    twice.render_bitmap(b, v2(-2, 0), render_modes::normal);
    // A quad with no source drawn additively comes out white on the black surface; its right edge
    // at 44 is exclusive.
    ctx.render_quad(
        boost::array<basic_vertex<float>, 4>{{{40, 0, 0, 0}, {44, 0, 0, 0}, {44, 3, 0, 0}, {40, 3, 0, 0}}},
        nullptr, render_modes::additive);

    const bitmap shot = d.capture_screenshot();
    EXPECT_EQ(shot[v2(10, 10)], 0xFF0000u);
    EXPECT_EQ(shot[v2(11, 10)], 0x00FF00u);
    EXPECT_EQ(shot[v2(10, 11)], 0x0000FFu);
    EXPECT_EQ(shot[v2(11, 11)], 0u) << "a transparent texel";
    // Mirrored and doubled into (20, 10)-(24, 14): the green texel's block comes first.
    EXPECT_EQ(shot[v2(20, 10)], 0x00FF00u);
    EXPECT_EQ(shot[v2(21, 11)], 0x00FF00u);
    EXPECT_EQ(shot[v2(22, 10)], 0xFF0000u);
    EXPECT_EQ(shot[v2(23, 11)], 0xFF0000u);
    EXPECT_EQ(shot[v2(22, 12)], 0x0000FFu);
    EXPECT_EQ(shot[v2(23, 13)], 0x0000FFu);
    EXPECT_EQ(shot[v2(21, 13)], 0u);
    EXPECT_EQ(shot[v2(24, 10)], 0u);
    EXPECT_EQ(shot[v2(19, 10)], 0u);
    EXPECT_EQ(shot[v2(43, 2)], 0xFFFFFFu);
    EXPECT_EQ(shot[v2(44, 2)], 0u);
}

TEST_F(SwDriverTest, DrawsAreCutToTheSurface) {
    // A box reaching past every edge is cut to the 64x48 surface.
    fill(make_box(-10, -10, 100, 100), 0x102030);
    EXPECT_EQ(at(v2(0, 0)) & 0xFFFFFFu, 0x102030u);
    EXPECT_EQ(at(v2(63, 47)) & 0xFFFFFFu, 0x102030u);
    // 200 and -20 pixels in 16.16, well beyond the surface on every side.
    const int big = 200 << 16, small = -(20 << 16);
    const vertex_quad beyond{
        {{small, small, 0, 0}, {big, small, 0, 0}, {big, big, 0, 0}, {small, big, 0, 0}}};
    driver->render_quad(beyond, nullptr, mode_style(render_modes::light));
    EXPECT_EQ(light(v2(0, 0)), 0xFFFFFFu);
    EXPECT_EQ(light(v2(63, 47)), 0xFFFFFFu);
    driver->clear_buffers(buffer_bits::light_map);
    // The clip box also reaches past the surface, so only 60..64 by 40..48 is lit.
    driver->render_clipped_quad(beyond, nullptr, mode_style(render_modes::light), make_box(60, 40, 90, 90));
    EXPECT_EQ(light(v2(59, 47)), 0u);
    EXPECT_EQ(light(v2(60, 40)), 0xFFFFFFu);
    EXPECT_EQ(light(v2(63, 47)), 0xFFFFFFu);
    // An area past the surface edges must be handled without an error; nothing is checked
    // afterwards.
    driver->render_reflection(make_box(-40, 40, 200, 200), 40);
}

// Only depth 32 with red, green and blue masks in that order is accepted. The byte-swapped order,
// 24-bit and 16-bit are all refused. Each surface is freed before the next case.
TEST(SwSurfaceFormat, OnlyThirtyTwoBitRgbIsTaken) {
    const struct {
        int depth;
        Uint32 r, g, b;
        bool expected;
    } cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, true},
        {32, 0xFF, 0xFF00, 0xFF0000, false},
        {24, 0xFF0000, 0xFF00, 0xFF, false},
        {16, 0xF800, 0x7E0, 0x1F, false},
    };
    for (const auto& k : cases) {
        SDL_Surface* s = SDL_CreateRGBSurface(0, 4, 4, k.depth, k.r, k.g, k.b, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(is_rgb888(*s), k.expected) << k.depth << " " << std::hex << k.r;
        SDL_FreeSurface(s);
    }
}

} // namespace
} // namespace corvane::brightloom
