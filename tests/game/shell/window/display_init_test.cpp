/*
 * Tests for display::init and drawing through it, run under an X server fixture for both the
 * "opengl2" and "software" drivers. open makes a new display window, sets the driver from the test
 * parameter and initialises the game's display with the settings. TearDown detaches the display,
 * destroys the window, then tears down the X server. The tests check the logged full-screen switch
 * and pixels read from screenshots.
 */
#include "game/shell/display.h"

#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "brightloom/window.h"
#include "util/log.h"

#include "brightloom/opengl/x_server.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

class DisplayInit : public corvane::test::x_server_test, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        display::detach();
        window.reset();
        x_server_test::TearDown();
    }

    // The settings are taken by value, so the driver is set without changing the caller's copy.
    brightloom::display& open(brightloom::display_settings settings) {
        window = std::make_unique<brightloom::display>();
        settings.driver = GetParam();
        display::init(settings);
        return *window;
    }

    std::unique_ptr<brightloom::display> window;
};

TEST_P(DisplayInit, WindowAtTwiceTheSizeDrawsAtScaleTwo) {
    corvane::test::log_capture log;
    brightloom::display& d = open(brightloom::display_settings(1280, 960));
    EXPECT_EQ(d.get_settings().driver, GetParam());
    EXPECT_TRUE(log.has(log_level::debug, "Full screen --> false"));
    EXPECT_TRUE(log.has(log_level::debug, "Full screen = false"));

    // At 1280 x 960 the 640 x 480 picture is drawn at scale 2. The 3 x 2 bar at (10, 20) covers
    // pixels 20 to 25 by 40 to 43, and the pixels just outside keep the background.
    display::draw_bar(0, 0, 640, 480, 0x203040);
    display::draw_bar(10, 20, 3, 2, 0xFFFFFF);
    const brightloom::bitmap shot = d.capture_screenshot();
    ASSERT_EQ(shot.get_dimensions(), v2(1280, 960));
    EXPECT_EQ(shot[v2(19, 39)], 0x203040u);
    EXPECT_EQ(shot[v2(20, 40)], 0xFFFFFFu);
    EXPECT_EQ(shot[v2(25, 43)], 0xFFFFFFu);
    EXPECT_EQ(shot[v2(26, 44)], 0x203040u);
    EXPECT_EQ(shot[v2(1279, 959)], 0x203040u);
}

TEST_P(DisplayInit, FullScreenCentresThePictureAndShowingLeavesBlack) {
    corvane::test::log_capture log;
    brightloom::display_settings settings(640, 480);
    settings.full_screen = true;
    brightloom::display& d = open(settings);
    EXPECT_TRUE(log.has(log_level::debug, "Full screen --> true"));
    EXPECT_TRUE(log.has(log_level::debug, "Full screen = true"));

    // fit_picture gives the picture's rectangle on the desktop. Its corner pixels are white, and
    // when there is a margin above, the row just above is not.
    const v2 desktop = brightloom::get_desktop_resolution();
    const picture_fit fit = fit_picture(desktop);
    display::draw_bar(0, 0, 640, 480, 0xFFFFFF);
    brightloom::bitmap shot = d.capture_screenshot();
    ASSERT_EQ(shot.get_dimensions(), desktop);
    EXPECT_EQ(shot[fit.picture.min], 0xFFFFFFu);
    EXPECT_EQ(shot[fit.picture.max - v2(1, 1)], 0xFFFFFFu);
    if (fit.picture.min.y > 0) {
        EXPECT_NE(shot[fit.picture.min - v2(0, 1)], 0xFFFFFFu);
    }

    // After the back buffer is shown, the corners, the picture's corner and the centre all read
    // black.
    display::show_back_buffer();
    shot = d.capture_screenshot();
    for (const v2 p : {v2(0, 0), fit.picture.min, v2(desktop.x / 2, desktop.y / 2), desktop - v2(1, 1)})
        EXPECT_EQ(shot[p], 0u) << p;
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, DisplayInit, ::testing::Values("opengl2", "software"));

} // namespace
} // namespace corvane::tessera
