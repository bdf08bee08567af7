/*
 * Tests display_settings: the defaults, the min, size and max limits and how set_resizable changes
 * them, resizing by scale, how set_margins splits free space, and which fields equality compares.
 * Most of the file covers calibrate_for_resolution. It picks an integer scale, fits the dimensions
 * to the screen, sets the window size and centres the picture with margins in window pixels. It
 * also logs request and result, and throws on empty or negative sizes.
 */
#include "brightloom/display_settings.h"

#include "brightloom/exception.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::brightloom {
namespace {

using corvane::test::log_capture;
using v2 = vector<int, 2>;

// Stored as the limit when none applies; the calibration log prints it as (65535, 65535).
const v2 unbounded = display_settings::unbounded_dimensions;
// A default box, which is what settings hold before any margins are set.
const box<int, 2> no_margins;

TEST(DisplaySettings, ConstructionAndLimits) {
    const display_settings none;
    EXPECT_EQ(none.dimensions, v2(0, 0));
    EXPECT_EQ(none.driver, "opengl2");
    EXPECT_EQ(none.scale, 1);

    // The size constructor pins both minimum and maximum to that size, which makes the settings
    // not resizable.
    display_settings s(640, 480);
    EXPECT_EQ(s.get_min_dimensions(), v2(640, 480));
    EXPECT_EQ(s.get_max_dimensions(), v2(640, 480));
    EXPECT_EQ(s.window_size, v2(0, 0));
    EXPECT_EQ(s.margins, no_margins);
    EXPECT_FALSE(s.full_screen || s.maximized);
    EXPECT_TRUE(s.title.empty());
    EXPECT_FALSE(s.get_resizable());

    // Turning resizing on relaxes the limits to at least 1 × 1 and unbounded, but a minimum set by
    // hand afterwards survives a second call.
    s.set_resizable(true);
    EXPECT_EQ(s.get_min_dimensions(), v2(1, 1));
    EXPECT_EQ(s.get_max_dimensions(), unbounded);
    s.min_dimensions = v2(2, 2);
    s.set_resizable(true);
    EXPECT_EQ(s.get_min_dimensions(), v2(2, 2));
    // Turning resizing off pins both limits back to the current size.
    s.set_resizable(false);
    EXPECT_EQ(s.get_min_dimensions(), v2(640, 480));
    EXPECT_EQ(s.get_max_dimensions(), v2(640, 480));

    // A size or maximum of (0, 0) reads back as unbounded, while a size with only one zero
    // component, as in the next call, is kept as given.
    s.set_dimensions(v2(10, 20), v2(0, 0), v2(0, 0));
    EXPECT_EQ(s.get_dimensions(), unbounded);
    EXPECT_EQ(s.get_max_dimensions(), unbounded);
    s.set_dimensions(v2(0, 0), v2(0, 5), v2(0, 7));
    EXPECT_EQ(s.get_min_dimensions(), v2(0, 0));
    EXPECT_EQ(s.get_dimensions(), v2(0, 5));
    EXPECT_EQ(s.get_max_dimensions(), v2(0, 7));

    // resize sets the dimensions and derives the window size as dimensions times scale, here 100 ×
    // 3 and 50 × 3; the limits are left alone.
    s.scale = 3;
    s.resize(v2(100, 50));
    EXPECT_EQ(s.dimensions, v2(100, 50));
    EXPECT_EQ(s.window_size, v2(300, 150));
    EXPECT_EQ(s.get_min_dimensions(), v2(0, 0));
}

// Free space is halved with the odd pixel going to the right and bottom: 5 gives 2 left and 3
// right, 4 gives 2 and 2. The largest int splits without overflow.
TEST(DisplaySettings, MarginsPutTheOddPixelRightAndDown) {
    display_settings s;
    s.set_margins(v2(5, 4));
    EXPECT_EQ(s.margins, make_box(-2, -2, 3, 2));
    s.set_margins(v2(0x7FFFFFFF, 1));
    EXPECT_EQ(s.margins, make_box(-0x3FFFFFFF, 0, 0x40000000, 1));
}

// Margins are derived state, so two settings differing only there compare equal; title and
// maximized both count.
TEST(DisplaySettings, EqualityIgnoresMargins) {
    display_settings a(640, 480), b(640, 480);
    b.set_margins(v2(10, 10));
    EXPECT_TRUE(a == b);
    b.title = "x";
    EXPECT_FALSE(a == b);
    b = a;
    b.maximized = true;
    EXPECT_FALSE(a == b);
}

// One request, the desktop resolution it is calibrated for, and the scale, dimensions, window size
// and margins expected afterwards.
struct calibration_case {
    const char* name;
    display_settings request;
    v2 resolution;
    int scale;
    v2 dimensions, window_size;
    box<int, 2> margins;
};

display_settings full_screen(display_settings s) {
    s.full_screen = true;
    return s;
}

display_settings windowed(v2 min, v2 size, v2 max, int scale) {
    display_settings s;
    s.set_dimensions(min, size, max);
    s.scale = scale;
    return s;
}

// Asks for the desktop size itself, which calibrates to scale 1 with the picture filling the
// screen.
display_settings game_full_screen(v2 desktop) {
    display_settings s(640, 480);
    s.set_dimensions(desktop);
    return full_screen(s);
}

// Plain full screen on 1920 × 1080: 1920 / 640 = 3 and 1080 / 480 = 2, so scale 2 gives 1280 ×
// 960. The free 640 × 120 window pixels split into margins 320 and 60.
TEST(DisplaySettings, CalibrationPicksScaleSizeAndMargins) {
    const v2 hd(1920, 1080);
    // Other traces: an oversized request is cut to min(max, screen) = 1900 × 1080 with 10 px
    // margins. A resizable request grows to screen / scale, 960 × 540 or 683 × 384. A fixed window
    // drops from scale 3 to 1 because 640 × 2 × 480 × 2 exceeds 768 in height. A window larger
    // than a small desktop is kept as is.
    const calibration_case cases[] = {
        {"plain full screen",
         full_screen(display_settings(640, 480)),
         hd,
         2,
         {640, 480},
         hd,
         make_box(-320, -60, 320, 60)},
        {"game full screen", game_full_screen(hd), hd, 1, hd, hd, no_margins},
        {"game full screen 1280x800",
         game_full_screen({1280, 800}),
         {1280, 800},
         1,
         {1280, 800},
         {1280, 800},
         no_margins},
        {"larger than the screen",
         full_screen(windowed({1, 1}, {2000, 1200}, {1900, 5000}, 1)),
         hd,
         1,
         {1900, 1080},
         hd,
         make_box(-10, 0, 10, 0)},
        {"grows to the maximum",
         full_screen(windowed({320, 240}, {640, 480}, {0, 0}, 1)),
         hd,
         2,
         {960, 540},
         hd,
         no_margins},
        {"odd free space",
         full_screen(display_settings(640, 480)),
         {1285, 965},
         2,
         {640, 480},
         {1285, 965},
         make_box(-2, -2, 3, 3)},
        {"game window at scale 2",
         windowed({1280, 960}, {1280, 960}, {1280, 960}, 1),
         hd,
         1,
         {1280, 960},
         {1280, 960},
         no_margins},
        {"window larger than a small desktop",
         windowed({1280, 960}, {1280, 960}, {1280, 960}, 1),
         {1280, 800},
         1,
         {1280, 960},
         {1280, 960},
         no_margins},
        {"window scale drops",
         windowed({640, 480}, {640, 480}, {640, 480}, 3),
         {1366, 768},
         1,
         {640, 480},
         {640, 480},
         no_margins},
        {"window scale kept",
         windowed({320, 200}, {320, 200}, {320, 200}, 3),
         {1366, 768},
         3,
         {320, 200},
         {960, 600},
         no_margins},
        {"window cut to the screen",
         windowed({100, 100}, {1000, 1000}, {0, 0}, 2),
         {1366, 768},
         2,
         {683, 384},
         {1366, 768},
         no_margins},
        {"window at scale 0",
         windowed({640, 480}, {640, 480}, {640, 480}, 0),
         hd,
         0,
         {640, 480},
         {0, 0},
         no_margins},
    };
    // Calibration must leave the full-screen choice as requested, whatever else it changes.
    for (const calibration_case& k : cases) {
        SCOPED_TRACE(k.name);
        display_settings s = k.request;
        s.calibrate_for_resolution(k.resolution);
        EXPECT_EQ(s.scale, k.scale);
        EXPECT_EQ(s.dimensions, k.dimensions);
        EXPECT_EQ(s.window_size, k.window_size);
        EXPECT_EQ(s.margins, k.margins);
        EXPECT_EQ(s.full_screen, k.request.full_screen);
    }
}

TEST(DisplaySettings, CalibrationLogsItsRequestAndResult) {
    display_settings s = full_screen(display_settings(640, 480));
    log_capture log;
    s.calibrate_for_resolution(v2(1920, 1080));
    // Each log line shows min, size and max, then the scale and mode. The result line repeats them
    // after calibration, and the last line gives the margins as x and y ranges.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{
                  "Calibrating display settings (640, 480) (640, 480) (640, 480) x1 full screen for "
                  "resolution (1920, 1080)",
                  "Calibrated display settings to (640, 480) (640, 480) (640, 480) x2 full screen at "
                  "(1920, 1080)",
                  "Margins = (-320:320, -60:60)",
              }));

    // Windowed at scale 2 on 1024 × 768, the 640 × 480 request is cut to 1024 / 2 by 768 / 2 = 512
    // × 384 with no margins.
    display_settings w = windowed({320, 240}, {640, 480}, {0, 0}, 2);
    log.lines.clear();
    w.calibrate_for_resolution(v2(1024, 768));
    EXPECT_EQ(
        log.texts(),
        (std::vector<std::string>{
            "Calibrating display settings (320, 240) (640, 480) (65535, 65535) x2 windowed for resolution "
            "(1024, 768)",
            "Calibrated display settings to (320, 240) (512, 384) (65535, 65535) x2 windowed at (1024, 768)",
            "Margins = (0:0, 0:0)",
        }));
}

// A zero or negative component in the requested size or in the resolution, full screen or
// windowed, makes calibration throw brightloom's exception.
TEST(DisplaySettings, CalibrationRefusesEmptySizes) {
    const struct {
        display_settings request;
        v2 resolution;
    } cases[] = {
        {full_screen(display_settings(0, 0)), {1920, 1080}},
        {full_screen(windowed({0, 0}, {0, 480}, {0, 480}, 1)), {1920, 1080}},
        {full_screen(windowed({0, 0}, {-640, 480}, {640, 480}, 1)), {1920, 1080}},
        {display_settings(0, 0), {1920, 1080}},
        {full_screen(display_settings(640, 480)), {0, 1080}},
        {display_settings(640, 480), {1920, -1}},
    };
    for (const auto& k : cases) {
        display_settings s = k.request;
        EXPECT_THROW(s.calibrate_for_resolution(k.resolution), exception);
    }
}

} // namespace
} // namespace corvane::brightloom
