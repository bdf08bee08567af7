/*
 * Tests loading and saving the "display" config section. Scale multiplies the 640 x 480 window
 * size, driver and open_gl choose the renderer, and target chooses full screen. Saving writes back
 * what was loaded. set_display writes all four keys before each load, so no case inherits values
 * from the one before.
 */
#include "game/shell/display_settings.h"

#include "brightloom/display.h"
#include "game/shell/display.h"

#include "game/shell/game_settings.h"
#include "support/dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

// The game's defaults: 640 x 480, "opengl2", full screen.
brightloom::display_settings defaults() {
    brightloom::display_settings settings(640, 480);
    settings.full_screen = true;
    return settings;
}

void set_display(const std::string& driver, const std::string& open_gl, const std::string& scale,
                 const std::string& target) {
    ConfigSection& section = test::game_settings("display");
    section.set("driver", driver);
    section.set("open_gl", open_gl);
    section.set("scale", scale);
    section.set("target", target);
}

TEST(DisplaySettings, ScaleSetsTheWindowSize) {
    // Scale 3 gives 1920 x 1440, but 7 gives only 2560 x 1920, four times the base; zero,
    // negative, non-numeric, empty and trailing-space values leave the size alone.
    const std::pair<const char*, v2> cases[] = {
        {"1", v2(640, 480)},  {"3", v2(1920, 1440)}, {"7", v2(2560, 1920)},  {"0", v2(640, 480)},
        {"-3", v2(640, 480)}, {"abc", v2(640, 480)}, {"", v2(640, 480)},     {"2 ", v2(640, 480)},
    };
    for (const auto& [scale, size] : cases) {
        set_display("", "", scale, "");
        brightloom::display_settings settings = defaults();
        load_display_settings(settings);
        EXPECT_EQ(settings.get_dimensions(), size) << scale;
        // The minimum and maximum are pinned to the same size.
        EXPECT_EQ(settings.get_min_dimensions(), size) << scale;
        EXPECT_EQ(settings.get_max_dimensions(), size) << scale;
    }
    // A value that is no number leaves what the settings had.
    set_display("", "", "abc", "");
    brightloom::display_settings settings(1280, 960);
    load_display_settings(settings);
    EXPECT_EQ(settings.get_dimensions(), v2(1280, 960));
}

TEST(DisplaySettings, DriverAndTarget) {
    struct driver_case {
        const char *driver, *open_gl, *target;
        const char* expected_driver;
        bool full_screen;
    };
    // An explicit driver wins over open_gl, open_gl "off" alone gives "sdl", and otherwise
    // "opengl2" is used; only "window" turns full screen off.
    const driver_case cases[] = {
        {"software", "on", "window", "software", false},
        {"", "on", "full screen", "opengl2", true},
        {"", "off", "", "sdl", true},
        {"", "", "anything", "opengl2", true},
        {"opengl2", "off", "window", "opengl2", false},
    };
    for (const driver_case& c : cases) {
        set_display(c.driver, c.open_gl, "", c.target);
        brightloom::display_settings settings = defaults();
        load_display_settings(settings);
        EXPECT_EQ(settings.driver, c.expected_driver) << c.driver << "/" << c.open_gl;
        EXPECT_EQ(settings.full_screen, c.full_screen) << c.target;
    }
}

TEST(DisplaySettings, SdlOpensAsSoftware) {
    // The dummy video driver lets SDL start its video subsystem without a real display.
    corvane::test::use_dummy_video();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    set_display("", "off", "1", "window");
    brightloom::display_settings settings = defaults();
    load_display_settings(settings);
    {
        brightloom::display window;
        display::init(settings);
        // The "sdl" driver chosen by open_gl "off" is opened as "software" by display::init.
        EXPECT_EQ(window.get_settings().driver, "software");
        EXPECT_EQ(display::get_scale(), 1);
        display::detach();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DisplaySettings, SavedAsLoadedAndFullScreenKeepsItsOwnScale) {
    set_display("", "", "3", "window");
    brightloom::display_settings settings = defaults();
    load_display_settings(settings);
    save_display_settings(settings);
    ConfigSection& section = test::game_settings("display");
    EXPECT_EQ(section.get("scale"), "3");
    EXPECT_EQ(section.get("target"), "window");
    EXPECT_EQ(section.get("driver"), "opengl2");

    settings.full_screen = true;
    save_display_settings(settings);
    // Going full screen writes target "full screen" but keeps the saved scale of 3.
    EXPECT_EQ(section.get("target"), "full screen");
    EXPECT_EQ(section.get("scale"), "3");
}

} // namespace
} // namespace corvane::tessera
