/*
 * Draws one scene through the opengl2 driver and the software driver on an X server, saves both
 * screenshots as PNG files, and compares them pixel by pixel. Above the reflection line, each
 * colour channel may differ by at most the blend tolerance, and the opaque tile strip must match
 * exactly. Below it, only the software driver mirrors the scene, so those pixels are counted and
 * only checked not to be darker in the low byte. The largest channel difference and a histogram of
 * differences are reported.
 */
#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "brightloom/render_context.h"
#include "util/image/png_codec.h"

#include "brightloom/opengl/x_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::brightloom {
namespace {

using v2 = vector<int, 2>;

// The scene's 32-pixel tiles cover this size exactly, 20 across and 15 down.
constexpr v2 screen(640, 480);
// The reflection band: rows from here down mirror the rows above in software only, since
// the OpenGL driver draws no reflections.
constexpr int reflection_line = 430;
// Opaque tiles at integer positions and scale, with nothing blended over them.
constexpr box<int, 2> opaque_area = make_box(0, 0, 640, 64);
// Blends are rounded by OpenGL where the rasterizer truncates, and the lit mix truncates
// the transformed copies first: each channel may differ by this much.
constexpr int blend_tolerance = 3;

// A premultiplied pixel of the given opacity over a colour given at full opacity.
unsigned int premultiplied(unsigned int opacity, unsigned int rgb) {
    // Truncating division: with opacity 128, 0xFF4020 becomes 128, 32, 16 and the pixel becomes
    // 0x7F802010. Opacity 255 keeps the colour with a zero top byte, and opacity 0 gives
    // 0xFF000000.
    const auto scale = [opacity](unsigned int c) { return c * opacity / 255; };
    return (255 - opacity) << 24 | scale((rgb >> 16) & 0xFF) << 16 | scale((rgb >> 8) & 0xFF) << 8 |
           scale(rgb & 0xFF);
}

bitmap tile() {
    // Red rises 2 per column from 40, green 2 per row from 50, and blue is 60 or 108 in a
    // checkerboard of 16-pixel squares taken from bit 4 of x XOR y.
    bitmap b(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            b[v2(x, y)] =
                unsigned(40 + x * 2) << 16 | unsigned(50 + y * 2) << 8 | unsigned(60 + ((x ^ y) & 16) * 3);
    return b;
}

// A disc of falling opacity with a clear outside.
bitmap sprite(unsigned int rgb) {
    bitmap b(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Squared distance from the centre (24, 24). Opacity falls linearly with it, so a
            // pixel at 288 gets opacity 255 minus 127, which is 128. Pixels at 576 or beyond are
            // fully clear.
            const int d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
            b[v2(x, y)] =
                d2 >= 24 * 24 ? 0xFF000000u : premultiplied(255 - unsigned(d2 * 255 / (24 * 24)), rgb);
        }
    return b;
}

bitmap light_blob() {
    // Red falls 3 per column and green falls 4 per row away from the centre (48, 32), with a floor
    // of 0, while blue stays 0x60. Corner (0, 0) is red 111 and green 127.
    bitmap b(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            b[v2(x, y)] = unsigned(std::max(0, 255 - 3 * std::abs(x - 48))) << 16 |
                          unsigned(std::max(0, 255 - 4 * std::abs(y - 32))) << 8 | 0x60;
    return b;
}

boost::array<basic_vertex<float>, 4> rect_quad(box<float, 2> b, box<float, 2> uv) {
    return {{{b.min.x, b.min.y, uv.min.x, uv.min.y},
             {b.max.x, b.min.y, uv.max.x, uv.min.y},
             {b.max.x, b.max.y, uv.max.x, uv.max.y},
             {b.min.x, b.max.y, uv.min.x, uv.max.y}}};
}

// Opaque tiles, translucent and additive sprites, lit sprites over a light map drawn with
// light bitmaps, light quads and shadows, a subtractive bar and a reflection band.
void draw_scene(display& d) {
    const render_context whole(d);
    // Both the colour buffer and the light map are cleared, so light drawn by an earlier capture
    // cannot leak into this one.
    whole.target->clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    const bitmap ground = tile(), red = sprite(0xFF4020), blue = sprite(0x3080FF), blob = light_blob();
    for (int y = 0; y < screen.y; y += 32)
        for (int x = 0; x < screen.x; x += 32)
            whole.render_bitmap(ground, v2(x, y), render_modes::normal);

    whole.render_bitmap(red, v2(40, 80), render_modes::normal);
    // Changes go on copies of the context, so later draws through whole keep full alpha, no clip
    // and no transform.
    render_context faded = whole;
    faded.apply_alpha(150);
    faded.render_bitmap(blue, v2(70, 90), render_modes::normal);
    whole.render_bitmap(blue, v2(140, 80), render_modes::additive);
    render_context bar = whole;
    bar.clip(make_box(200, 80, 260, 140));
    bar.fill(0x203040, render_modes::subtractive);

    whole.render_bitmap(blob, v2(300, 100), render_modes::light);
    whole.render_bitmap(blob, v2(360, 120), render_modes::weak_light);
    // An empty uv box with no bitmap draws a plain light rectangle. The next quad instead maps all
    // 96 by 64 texels of the blob.
    whole.render_quad(rect_quad(make_box(300.0f, 200.0f, 420.0f, 260.0f), box<float, 2>()), nullptr,
                      render_modes::light);
    whole.render_quad(rect_quad(make_box(450.0f, 100.0f, 546.0f, 164.0f), make_box(0.0f, 0.0f, 96.0f, 64.0f)),
                      &blob, render_modes::light);
    render_context shadow = whole;
    shadow.clip(make_box(330, 130, 370, 150));
    shadow.fill(0x606060, render_modes::shadow);
    render_context set_light = whole;
    set_light.clip(make_box(470, 180, 530, 240));
    set_light.apply_alpha(128);
    set_light.fill(0xC0C0C0, render_modes::set_light);

    render_context lit = whole;
    lit.transform_colors(color_transform(0x303030, 0, 0), color_transform());
    for (const v2 p : {v2(290, 100), v2(340, 110), v2(390, 130), v2(330, 205), v2(470, 110), v2(480, 190)})
        lit.render_bitmap(red, p, render_modes::normal);
    render_context lit_tiles = whole;
    lit_tiles.transform_colors(color_transform(0, 0x808080, 0), color_transform());
    lit_tiles.render_bitmap(ground, v2(400, 220), render_modes::normal);

    whole.render_reflection(reflection_line);
}

bitmap capture(const std::string& driver_name) {
    display d;
    display_settings s(screen);
    s.driver = driver_name;
    s.title = "driver comparison";
    d.open(s);
    // Fails if the display opened a driver other than the one asked for, which would make the
    // comparison meaningless.
    EXPECT_EQ(d.get_settings().driver, driver_name);
    draw_scene(d);
    bitmap shot = d.capture_screenshot();
    d.update();
    return shot;
}

void save_png(const bitmap& shot, const std::string& name) {
    // CORVANE_TEST_BINARY_DIR comes from the build. The PNG files are left there so the two
    // drivers can be compared by eye.
    const std::filesystem::path folder = std::filesystem::path(CORVANE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out << encode_png(shot.get_data()->pixels);
    ASSERT_TRUE(out.good());
}

int channel_difference(unsigned int a, unsigned int b) {
    int largest = 0;
    // Only the three low bytes are compared, so a difference in the top opacity byte does not
    // count. For example, 0x102030 against 0x122f30 gives 2.
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

class DriverComparisonTest : public corvane::test::x_server_test {};

TEST_F(DriverComparisonTest, BothDriversDrawTheSameScene) {
    const bitmap opengl = capture("opengl2");
    const bitmap software = capture("software");
    save_png(opengl, "opengl2.png");
    save_png(software, "software.png");
    ASSERT_EQ(opengl.get_dimensions(), screen);
    ASSERT_EQ(software.get_dimensions(), screen);

    int largest = 0, differing = 0, brighter = 0;
    // A difference is one byte's distance, 0 to 255, so it always fits as an index.
    int histogram[256] = {};
    for (int y = 0; y < screen.y; ++y)
        for (int x = 0; x < screen.x; ++x) {
            const v2 p(x, y);
            const unsigned int g = opengl[p], s = software[p];
            // Below the line, the software driver adds the reflection. A pixel there only has to
            // keep at least the OpenGL low byte, minus the tolerance.
            if (y >= reflection_line) {
                brighter += s != g;
                EXPECT_GE(int(s & 0xFF), int(g & 0xFF) - blend_tolerance) << p;
                continue;
            }
            if (opaque_area.contains(p)) {
                // ASSERT ends the test at the first mismatch, because integer-placed opaque tiles
                // involve no rounding at all.
                ASSERT_EQ(s, g) << "opaque tiles differ at " << p;
            }
            const int difference = channel_difference(g, s);
            largest = std::max(largest, difference);
            differing += difference != 0;
            ++histogram[difference];
            EXPECT_LE(difference, blend_tolerance) << std::hex << g << " " << s << " at " << p;
        }
    RecordProperty("largest_channel_difference", largest);
    RecordProperty("differing_pixels", differing);
    std::cout << "largest channel difference " << largest << ", pixels differing " << differing
              << ", reflection pixels added " << brighter << '\n';
    for (int k = 0; k <= largest; ++k)
        std::cout << "  difference " << k << ": " << histogram[k] << " pixels\n";
    // At least one reflection pixel must differ, which shows the software driver really drew the
    // band.
    EXPECT_GT(brighter, 0) << "the software driver draws the reflection";
}

} // namespace
} // namespace corvane::brightloom
