/*
 * Runs opengl2_display_impl on a real X window and checks its output. The areas covered are the
 * light-map texture, bitmap uploads, uniform and state caching, the colour and light modes, lit
 * styles, scissored quads, clears, screenshots, margins, shader build errors and reopening through
 * display. Opengl2DriverTest opens a 640x480 driver in SetUp and closes it in TearDown, flushing
 * bitmaps' native copies first. Window results are read back with capture_screenshot and light-map
 * results with read_texture; gl_call_counter shows which GL calls a draw repeats.
 */
#include "brightloom/opengl2_display_impl.h"

#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "brightloom/exception.h"
#include "brightloom/render_context.h"
#include "brightloom/shader.h"

#include "brightloom/opengl/gl_inspection.h"
#include "brightloom/opengl/x_server.h"
#include "support/log_capture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane::brightloom {
namespace {

using corvane::test::gl_call_counter;
using corvane::test::log_capture;
using corvane::test::read_texture;
using v2 = vector<int, 2>;

// Keeps the low 24 colour bits and drops the top byte, which screenshots return as 0.
constexpr unsigned int opaque_mask = 0x00FFFFFFu;

// The window is the same size as the render dimensions, and the driver is forced to opengl2.
display_settings window_settings(v2 size) {
    display_settings s(size);
    s.window_size = size;
    s.driver = "opengl2";
    s.title = "opengl2 driver test";
    return s;
}

// Shifting left by 16 gives the 16.16 fixed point that vertex_quad holds, so 4 becomes 0x40000.
// The corners run min-min, max-min, max-max, min-max, and the uv corners follow the same order.
vertex_quad quad(box<int, 2> b, box<int, 2> uv = box<int, 2>()) {
    const auto f = [](int v) { return v << 16; };
    return vertex_quad{{{f(b.min.x), f(b.min.y), f(uv.min.x), f(uv.min.y)},
                        {f(b.max.x), f(b.min.y), f(uv.max.x), f(uv.min.y)},
                        {f(b.max.x), f(b.max.y), f(uv.max.x), f(uv.max.y)},
                        {f(b.min.x), f(b.max.y), f(uv.min.x), f(uv.max.y)}}};
}

render_style mode_style(render_modes::type mode, unsigned char alpha = 255) {
    render_style s;
    s.mode = mode;
    s.alpha = alpha;
    return s;
}

// A lit style: black where unlit, the colour where fully lit.
render_style lit_style() {
    // Only transform 0 is set, so the two transforms differ and the draw mixes them by the light
    // map.
    render_style s;
    s.set_color_transform(0, color_transform(0, 0, 0));
    return s;
}

class Opengl2DriverTest : public corvane::test::x_server_test {
protected:
    // Returning early when the base skipped or failed keeps a driver from being opened without an
    // X display.
    void SetUp() override {
        x_server_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        open(v2(640, 480));
    }
    void TearDown() override {
        // The driver is closed before the base shuts down SDL video.
        close();
        x_server_test::TearDown();
    }

    void open(v2 size) {
        close();
        // Closing first means two drivers never exist at once.
        driver.reset(new opengl2_display_impl(window_settings(size)));
    }
    // Native copies point to their driver, so they go first.
    void close() {
        bitmap::flush_all();
        driver.reset();
    }

    native_bitmap* native(const bitmap& b) {
        // The copy is created on first use and kept on the bitmap, so later draws of the same
        // bitmap reuse its texture.
        if (!b.get_native())
            b.set_native(driver->create_native_bitmap(&b));
        return b.get_native();
    }
    void fill(box<int, 2> b, unsigned int colour, render_style style = render_style()) {
        driver->render_rect(box<float, 2>(b), colour, style);
    }
    // Takes a whole screenshot for each call; tests that read many pixels capture once instead.
    unsigned int pixel(v2 p) { return driver->capture_screenshot()[p]; }
    // The light-map entry under a window pixel (the texture's rows run bottom-up).
    unsigned int light(v2 p) {
        const corvane::test::texture_image image = read_texture(driver->get_light_map_texture());
        // Window row y maps to texture row window_size.y - 1 - y, so row 1 of a 480-high window is
        // texture row 478 and rows 480 and up are outside the window. Shifting right by 8 drops
        // the alpha byte and leaves 0xRRGGBB.
        return image.at(p.x, driver->settings.window_size.y - 1 - p.y) >> 8;
    }

    std::unique_ptr<opengl2_display_impl> driver;
};

TEST_F(Opengl2DriverTest, LightMapIsAPowerOfTwoTextureCoveringTheWindow) {
    // Each side is rounded up to a power of two on its own: 640 becomes 1024 and 480 becomes 512.
    EXPECT_EQ(driver->get_light_map_size(), v2(1024, 512));
    EXPECT_EQ(read_texture(driver->get_light_map_texture()).size, v2(1024, 512));

    // A lit draw reads it through the reciprocal of its size.
    fill(make_box(0, 0, 1, 1), 0xFFFFFF, lit_style());
    const shader_program& lit_untextured = driver->get_program(2);
    GLfloat inv[2] = {0, 0};
    glGetUniformfv(lit_untextured.id, glGetUniformLocation(lit_untextured.id, "u_inv_screen_dim"), inv);
    // An exact comparison works because 1/1024 and 1/512 are powers of two and exactly
    // representable in float.
    EXPECT_EQ(inv[0], 1.0f / 1024);
    EXPECT_EQ(inv[1], 1.0f / 512);

    driver->resize(v2(1920, 1080));
    // 1080 rounds up to 2048, so this map is square.
    EXPECT_EQ(driver->get_light_map_size(), v2(2048, 2048));
    EXPECT_EQ(read_texture(driver->get_light_map_texture()).size, v2(2048, 2048));
}

TEST(Opengl2TextureSide, PowersOfTwoUpTo8192) {
    const struct {
        int side, expected;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {8192, 8192}, {8193, 8193}, {9000, 9000}};
    for (const auto& k : cases)
        EXPECT_EQ(texture_side(k.side), k.expected) << k.side;
}

// Each pixel holds y in the top byte, x in the second and 0x5A in the low byte, so every texel is
// distinct; (99, 36) is 0x2400635A. The 100x37 bitmap pads to 128x64.
TEST_F(Opengl2DriverTest, BitmapTexturesRepeatTheLastColumnAndRow) {
    bitmap b(100, 37);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 100; ++x)
            b[v2(x, y)] = unsigned(y) << 24 | unsigned(x) << 8 | 0x5A;
    auto* copy = static_cast<opengl2_bitmap*>(native(b));
    EXPECT_EQ(copy->texture_size, v2(128, 64));
    const corvane::test::texture_image image = read_texture(copy->texture);
    ASSERT_EQ(image.size, v2(128, 64));
    // Uploaded as the bitmap's own 32-bit pixels: read back alike, row 0 first.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(image.at(x, y), b[v2(std::min(x, 99), std::min(y, 36))]) << x << ", " << y;
}

TEST_F(Opengl2DriverTest, WideBitmapsKeepTheirWidth) {
    const bitmap wide(9000, 1);
    // At 9000, the width is past 8192, so it is not rounded; the height of 1 is already a power of
    // two.
    EXPECT_EQ(read_texture(static_cast<opengl2_bitmap*>(native(wide))->texture).size, v2(9000, 1));
}

TEST_F(Opengl2DriverTest, EmptyBitmapsAreOneTransparentTexel) {
    for (const v2 size : {v2(0, 0), v2(5, 0), v2(0, 3)}) {
        const bitmap b(size);
        auto* copy = static_cast<opengl2_bitmap*>(native(b));
        EXPECT_EQ(copy->texture_size, v2(1, 1));
        const corvane::test::texture_image image = read_texture(copy->texture);
        ASSERT_EQ(image.size, v2(1, 1));
        // The single texel is 0xFF000000 in the bitmap's own pixel layout.
        EXPECT_EQ(image.at(0, 0), 0xFF000000u);
    }
}

// The first pair of draws, textured and then untextured with the same style, sets uniforms.
// Repeating the pair must set none, because the cached values still match; a third fill on the
// program already in use must change nothing at all.
TEST_F(Opengl2DriverTest, AnIdenticalSecondDrawSetsNoUniform) {
    bitmap b(4, 4);
    b[v2(0, 0)] = 0x00FF0000;
    render_style style = lit_style();
    style.alpha = 200;
    gl_call_counter counter;
    driver->render_quad(quad(make_box(0, 0, 4, 4), make_box(0, 0, 4, 4)), native(b), style);
    fill(make_box(10, 0, 14, 4), 0x336699, style);
    EXPECT_GT(gl_call_counter::uniforms, 0);
    // The counts are reset so that only the repeated pair is measured.
    gl_call_counter::uniforms = 0;
    gl_call_counter::state_changes = 0;
    driver->render_quad(quad(make_box(20, 0, 24, 4), make_box(0, 0, 4, 4)), native(b), style);
    fill(make_box(30, 0, 34, 4), 0x336699, style);
    // Only the switches between the two programs are made again.
    EXPECT_EQ(gl_call_counter::uniforms, 0);
    // The program switches made by the repeated pair are counted here, so they are cleared before
    // the lone fill.
    gl_call_counter::state_changes = 0;
    fill(make_box(40, 0, 44, 4), 0x336699, style);
    EXPECT_EQ(gl_call_counter::uniforms, 0);
    EXPECT_EQ(gl_call_counter::state_changes, 0);
}

TEST_F(Opengl2DriverTest, AlphaZeroDrawsNothingAndChangesNoState) {
    fill(make_box(0, 0, 8, 8), 0x102030);
    const bitmap b(4, 4);
    // The native copy is made before the counter exists, so its upload is not counted.
    native_bitmap* copy = native(b);
    gl_call_counter counter;
    driver->render_quad(quad(make_box(0, 0, 4, 4), make_box(0, 0, 4, 4)), copy,
                        mode_style(render_modes::light, 0));
    fill(make_box(0, 0, 8, 8), 0xFFFFFF, mode_style(render_modes::normal, 0));
    EXPECT_EQ(gl_call_counter::uniforms, 0);
    EXPECT_EQ(gl_call_counter::state_changes, 0);
    EXPECT_EQ(pixel(v2(3, 3)), 0x102030u);
    // The light map still reads 0 there, so the alpha-0 light draw added nothing.
    EXPECT_EQ(light(v2(3, 3)), 0u);
}

// A fill colour reads back exactly under Mesa's default settings whatever came before it in
// the frame. llvmpipe's fast path for simple shaders, which takes a window's scene that does
// not start with a clear, reads uniform colours with their components out of place (red
// drawn over white read back as magenta); the driver's window keeps it from running.
using Opengl2FirstWindowTest = corvane::test::x_server_test;

TEST_F(Opengl2FirstWindowTest, AFillOverWhiteReadsBackItsOwnColour) {
    const struct {
        const char* before;
        void (*step)(display&);
    } cases[] = {
        {"a clear", [](display& d) { d.clear_buffers(buffer_bits::color_buffer); }},
        {"nothing", [](display&) {}},
        {"a present", [](display& d) { d.update(); }},
        {"a light-map draw", [](display& d) { render_context(d).fill(0x404040, render_modes::light); }},
    };
    for (const auto& k : cases) {
        // A new display for each case makes every step the first thing in a fresh window's scene.
        display d;
        d.open(window_settings(v2(64, 48)));
        ASSERT_EQ(d.get_settings().driver, "opengl2");
        k.step(d);
        render_context ctx(d);
        ctx.fill(0xFFFFFF, render_modes::normal);
        draw_bar(ctx, make_box(10, 10, 20, 15), 0x00FF0000);
        const bitmap shot = d.capture_screenshot();
        EXPECT_EQ(shot[v2(12, 12)], 0x00FF0000u) << "after " << k.before;
        EXPECT_EQ(shot[v2(30, 30)], 0x00FFFFFFu) << "after " << k.before;
    }
}

// Each colour mode over an opaque background, with the exact result of the rasterizer's
// arithmetic; blends through an opacity are rounded by the GPU where the rasterizer
// truncates, so they may lie one above.
TEST_F(Opengl2DriverTest, ColourModesBlendAsTheTableGives) {
    const struct {
        render_modes::type mode;
        unsigned char alpha;
        unsigned int background, colour, expected;
        unsigned int tolerance;
    } cases[] = {
        {render_modes::normal, 255, 0x404040, 0x102030, 0x102030, 0},
        {render_modes::normal, 128, 0x404040, 0xFF0000, 0x9F1F1F, 1},
        {render_modes::additive, 255, 0x404040, 0x302010, 0x706050, 0},
        {render_modes::additive, 255, 0xE0E0E0, 0x404040, 0xFFFFFF, 0},
        {render_modes::subtractive, 255, 0x404040, 0x102050, 0x302000, 0},
    };
    // Stepping x by 8 gives each case a 4-pixel box followed by a gap, and x + 5 falls in that
    // gap.
    int x = 0;
    for (const auto& k : cases) {
        fill(make_box(x, 0, x + 4, 4), k.background);
        fill(make_box(x, 0, x + 4, 4), k.colour, mode_style(k.mode, k.alpha));
        const unsigned int got = pixel(v2(x + 1, 1));
        // Only the three colour bytes are compared; the top byte is ignored.
        for (int shift : {0, 8, 16}) {
            const int g = int((got >> shift) & 0xFF), e = int((k.expected >> shift) & 0xFF);
            EXPECT_GE(g, e) << std::hex << got << " mode " << k.mode;
            EXPECT_LE(g, e + int(k.tolerance)) << std::hex << got << " mode " << k.mode;
        }
        EXPECT_EQ(pixel(v2(x + 5, 1)), 0u) << "outside the rectangle";
        // Worked example for normal at 128: red goes from 0x40 toward 0xFF by 191 * 128 / 255,
        // about 95.9, giving 159.9. That is 0x9F truncated and 0xA0 rounded, hence a tolerance of
        // 1. Additive saturates: 0xE0 + 0x40 clamps to 0xFF.
        x += 8;
    }
}

TEST_F(Opengl2DriverTest, LightModesDrawIntoTheLightMapOnly) {
    // Both buffers start cleared, so each light draw below starts from 0.
    driver->clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    const struct {
        render_modes::type mode;
        unsigned char alpha;
        unsigned int colour, expected;
        unsigned int tolerance;
    } cases[] = {
        {render_modes::light, 255, 0x302010, 0x706050, 0},
        {render_modes::light, 255, 0xE0E0E0, 0xFFFFFF, 0},
        {render_modes::weak_light, 255, 0x205030, 0x405040, 0},
        {render_modes::shadow, 255, 0x105080, 0x300000, 0},
        {render_modes::set_light, 128, 0xFFFFFF, 0x9F9F9F, 1},
    };
    int x = 0;
    for (const auto& k : cases) {
        // Light is added onto the cleared map, so the base level is 0x404040.
        fill(make_box(x, 0, x + 4, 4), 0x404040, mode_style(render_modes::light));
        fill(make_box(x, 0, x + 4, 4), k.colour, mode_style(k.mode, k.alpha));
        const unsigned int got = light(v2(x + 1, 1));
        for (int shift : {0, 8, 16}) {
            const int g = int((got >> shift) & 0xFF), e = int((k.expected >> shift) & 0xFF);
            EXPECT_GE(g, e) << std::hex << got << " mode " << k.mode;
            EXPECT_LE(g, e + int(k.tolerance)) << std::hex << got << " mode " << k.mode;
        }
        EXPECT_EQ(light(v2(x + 5, 1)), 0u) << "outside the rectangle";
        x += 8;
    }
    // Only light modes were drawn, so the window pixel stays at its cleared 0.
    EXPECT_EQ(pixel(v2(1, 1)), 0u) << "the window is untouched";
}

// A style whose transforms differ mixes them by the light map per channel: black unlit and
// the colour lit shows the light level itself. Equal transforms do not read the light map,
// and light modes never do.
TEST_F(Opengl2DriverTest, LitDrawsMixTheirTransformsByTheLightMap) {
    driver->clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    fill(make_box(0, 0, 16, 4), 0xFF0080, mode_style(render_modes::light));
    // A white lit fill over the light level 0xFF0080 reads back as that level itself.
    fill(make_box(0, 0, 4, 4), 0xFFFFFF, lit_style());
    EXPECT_EQ(pixel(v2(1, 1)), 0xFF0080u);

    bitmap b(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            b[v2(x, y)] = 0x00C0C0C0;
    driver->render_quad(quad(make_box(4, 0, 6, 2), make_box(0, 0, 2, 2)), native(b), lit_style());
    // Each channel is texel times light / 255: 0xC0 * 0xFF / 255 = 0xC0, green is 0, and 0xC0 *
    // 0x80 / 255 is about 96.4, giving 0x60.
    EXPECT_EQ(pixel(v2(4, 0)), 0xC00060u);

    // A light mode draws transform 0 even when the two differ.
    render_style light_mode = lit_style();
    light_mode.mode = render_modes::light;
    fill(make_box(0, 0, 4, 4), 0xFFFFFF, light_mode);
    // Transform 0 of lit_style is black, so the added light is zero and the map keeps 0xFF0080.
    EXPECT_EQ(light(v2(1, 1)), 0xFF0080u);

    render_style unlit;
    unlit.set_color_transform(color_transform(0x808080, 0, 0));
    fill(make_box(8, 0, 12, 4), 0xFFFFFF, unlit);
    EXPECT_EQ(pixel(v2(9, 1)), 0x808080u);
}

TEST_F(Opengl2DriverTest, TexturesDrawThroughTheTransformsAndOrientation) {
    bitmap b(2, 1);
    b[v2(0, 0)] = 0x00FF0000;
    b[v2(1, 0)] = 0x0000FF00;
    fill(make_box(0, 0, 8, 4), 0x000040);
    render_style flipped;
    flipped.flip_x = true;
    driver->render_quad(
        rects_to_vertices(make_box(0.0f, 0.0f, 2.0f, 1.0f), make_box(0.0f, 0.0f, 2.0f, 1.0f), flipped),
        native(b), flipped);
    // With flip_x the two texels swap, so the green texel lands at x 0.
    EXPECT_EQ(pixel(v2(0, 0)), 0x00FF00u);
    EXPECT_EQ(pixel(v2(1, 0)), 0xFF0000u);

    render_style grey;
    grey.set_color_transform(color_transform(0, 0xFFFFFF, 0));
    driver->render_quad(quad(make_box(4, 0, 6, 1), make_box(0, 0, 2, 1)), native(b), grey);
    const color_transform t(0, 0xFFFFFF, 0);
    // The expected value comes from color_transform itself, with the top byte masked off to match
    // the screenshot.
    EXPECT_EQ(pixel(v2(4, 0)), t.transform_color(0xFF0000) & opaque_mask);

    // Fully transparent texels leave the background.
    bitmap hole(1, 1);
    driver->render_quad(quad(make_box(6, 0, 7, 1), make_box(0, 0, 1, 1)), native(hole), render_style());
    // The default bitmap's texel is fully transparent, so the 0x000040 fill shows through.
    EXPECT_EQ(pixel(v2(6, 0)), 0x000040u);
}

TEST_F(Opengl2DriverTest, ClippedQuadsAreCutByTheScissor) {
    driver->clear_buffers(buffer_bits::color_buffer);
    driver->render_clipped_quad(quad(make_box(0, 0, 100, 100)), nullptr, tinted(render_style(), 0xFFFFFF),
                                make_box(10, 20, 30, 40));
    const bitmap shot = driver->capture_screenshot();
    for (const v2 p : {v2(10, 20), v2(29, 39), v2(15, 30)})
        EXPECT_EQ(shot[p], 0xFFFFFFu) << p;
    // The scissor box's max edge is exclusive: x 29 and y 39 are inside, while x 30 and y 40 are
    // outside.
    for (const v2 p : {v2(9, 20), v2(30, 39), v2(10, 19), v2(29, 40), v2(50, 50)})
        EXPECT_EQ(shot[p], 0u) << p;
    // The scissor ends with the draw.
    fill(make_box(50, 50, 51, 51), 0xFFFFFF);
    EXPECT_EQ(pixel(v2(50, 50)), 0xFFFFFFu);
}

// A light-map clear keeps the window colour, a stencil clear touches neither buffer, and a colour
// clear keeps the light map.
TEST_F(Opengl2DriverTest, ClearingTouchesOnlyTheNamedBuffers) {
    fill(make_box(0, 0, 640, 480), 0x123456);
    fill(make_box(0, 0, 640, 480), 0x654321, mode_style(render_modes::light));
    driver->clear_buffers(buffer_bits::light_map);
    EXPECT_EQ(pixel(v2(7, 7)), 0x123456u);
    EXPECT_EQ(light(v2(7, 7)), 0u);

    fill(make_box(0, 0, 640, 480), 0x654321, mode_style(render_modes::light));
    driver->clear_buffers(buffer_bits::stencil_buffer);
    EXPECT_EQ(pixel(v2(7, 7)), 0x123456u);
    driver->clear_buffers(buffer_bits::color_buffer);
    EXPECT_EQ(pixel(v2(7, 7)), 0u);
    EXPECT_EQ(light(v2(7, 7)), 0x654321u);
}

TEST_F(Opengl2DriverTest, ScreenshotsAreOpaqueAndTopRowFirst) {
    fill(make_box(0, 0, 640, 1), 0xFF0000);
    fill(make_box(0, 479, 640, 480), 0x0000FF);
    const bitmap shot = driver->capture_screenshot();
    EXPECT_EQ(shot.get_dimensions(), v2(640, 480));
    // The red fill at y 0 comes back in screenshot row 0, so screenshots run top row first.
    EXPECT_EQ(shot[v2(0, 0)], 0xFF0000u);
    EXPECT_EQ(shot[v2(639, 479)], 0x0000FFu);
    EXPECT_TRUE(shot.is_opaque());
}

TEST_F(Opengl2DriverTest, MarginsAreClearedAfterEveryPresent) {
    close();
    display_settings s = window_settings(v2(64, 64));
    s.set_margins(v2(0, 4));
    // The driver is built directly here because open takes only a size and cannot set margins.
    driver.reset(new opengl2_display_impl(s));
    fill(make_box(0, 0, 64, 64), 0xFFFFFF);
    driver->update();
    EXPECT_EQ(pixel(v2(0, 0)), 0u);
    EXPECT_EQ(pixel(v2(32, 32)), 0u);
}

TEST_F(Opengl2DriverTest, ModesBeyondTheSevenDrawNothing) {
    fill(make_box(0, 0, 4, 4), 0x102030);
    // Mode 7 is one past the last of the seven modes.
    fill(make_box(0, 0, 4, 4), 0xFFFFFF, mode_style(render_modes::type(7)));
    EXPECT_EQ(pixel(v2(1, 1)), 0x102030u);
}

TEST_F(Opengl2DriverTest, BrokenShadersAndProgramsThrow) {
    log_capture log;
    EXPECT_THROW(shader(GL_FRAGMENT_SHADER, "not a shader"), exception);
    EXPECT_TRUE(log.has(log_level::error, "Failed to compile shader."));

    const auto vertex =
        std::make_shared<shader>(GL_VERTEX_SHADER, "void main() { gl_Position = vec4(0.0); }");
    // The fragment shader compiles on its own, but it reads a varying that the vertex shader never
    // writes, so the failure comes at link time.
    const auto fragment = std::make_shared<shader>(
        GL_FRAGMENT_SHADER,
        "varying vec2 v_unwritten;\nvoid main() { gl_FragColor = vec4(v_unwritten, 0.0, 1.0); }");
    EXPECT_THROW(shader_program(vertex, fragment), exception);
    EXPECT_TRUE(log.has(log_level::error, "Failed to link shader program."));
}

TEST_F(Opengl2DriverTest, EveryProgramIsBuiltWhenTheDriverOpens) {
    close();
    log_capture log;
    open(v2(64, 64));
    EXPECT_EQ(log.count(log_level::error), 0u);
    int compiled = 0, linked = 0;
    for (const std::string& text : log.texts(log_level::info)) {
        // rfind with position 0 returns 0 only when the text starts with the prefix, so this is a
        // starts-with test.
        compiled += text.rfind("Compiled shader: ", 0) == 0;
        linked += text.rfind("Linked shader program: ", 0) == 0;
    }
    EXPECT_EQ(compiled, 5);
    EXPECT_EQ(linked, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(driver->get_program(i).id, 0u);
}

// Through the display: "opengl2" opens without falling back, and a closed driver leaves
// nothing behind that keeps a second one from opening.
TEST_F(Opengl2DriverTest, TheDisplayOpensAndReopensIt) {
    // The fixture's driver is closed first so that display opens its own driver alone.
    close();
    display d;
    for (int round = 0; round < 3; ++round) {
        d.open(window_settings(v2(320, 240)));
        ASSERT_EQ(d.get_settings().driver, "opengl2");
        render_context ctx(d);
        ctx.fill(0x00FF00, render_modes::normal);
        bitmap b(2, 2);
        b[v2(1, 1)] = 0x000000FF;
        ctx.render_bitmap(b, v2(10, 10), render_modes::normal);
        const bitmap shot = d.capture_screenshot();
        EXPECT_EQ(shot[v2(0, 0)], 0x00FF00u);
        EXPECT_EQ(shot[v2(11, 11)], 0x0000FFu);
        // The other texels of the 2x2 bitmap are left transparent, so (10, 10) keeps the green
        // fill.
        EXPECT_EQ(shot[v2(10, 10)], 0x00FF00u);
        d.update();
        // Presenting and then closing every round checks that a full open, draw, present and close
        // cycle can repeat.
        d.close();
    }
}

} // namespace
} // namespace corvane::brightloom
