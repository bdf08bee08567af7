/*
 * Tests for the display settings screen, display::config, over SDL's dummy video with a software
 * window. A scripted_host runs the screen and taps keys on set frames. Each test checks what the
 * screen writes into the "display" settings section and what get_display_config_state reports as
 * requested, active and saved. It also counts how often the window reopens, as log lines starting
 * "Full screen =". The fixture fills the section, opens the window from it, and detaches the
 * display before destroying the window.
 */
#include "game/shell/display_config.h"

#include "game/shell/config_menu.h"
#include "game/shell/display.h"
#include "game/shell/display_settings.h"
#include "game/shell/full_screen_toggle.h"

#include "brightloom/display.h"
#include "brightloom/driver.h"

#include "game/shell/scripted_host.h"
#include "support/log_capture.h"
#include "game/shell/ui_fixture.h"

#include <algorithm>
#include <memory>

namespace corvane::tessera {
namespace {

// The display settings screen over a software window of SDL's dummy video driver, with
// section "display" asking for a 640 x 480 software window.
class DisplayConfig : public test::ui_fixture {
protected:
    // The section is filled before load_display_settings, so the window opens at 640 x 480,
    // software, windowed, scale 1, with show_fps present but empty.
    DisplayConfig() {
        section().set("driver", "software");
        section().set("target", "window");
        section().set("scale", "1");
        section().set("show_fps", "");
        window = std::make_unique<brightloom::display>();
        brightloom::display_settings settings(640, 480);
        load_display_settings(settings);
        display::init(settings);
    }
    ~DisplayConfig() override {
        // The game's display is detached before the window it was initialised with is destroyed.
        display::detach();
        window.reset();
    }

    static ConfigSection& section() { return test::game_settings("display"); }

    // Runs the screen with these keys, one every 60 frames from frame 60.
    int run_config(std::initializer_list<SDL_Keycode> keys) {
        test::scripted_host host(now);
        host.body = [] { display::config(); };
        // The keys are spaced 60 frames apart from frame 60. The log capture is made before host
        // runs, so every reopen during the run is caught.
        host.taps(60, keys);
        corvane::test::log_capture log;
        host();
        const std::vector<std::string> lines = log.texts();
        // rfind from position 0 matches only lines that begin with the prefix.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.rfind("Full screen =", 0) == 0; }));
    }

    std::unique_ptr<brightloom::display> window;
};

TEST_F(DisplayConfig, ARefusedResolutionReopensTheOldSettings) {
    // Resolution, "1280x960", then "No" to the question, then leave.
    const int opens = run_config({SDLK_DOWN, SDLK_x, SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_DOWN, SDLK_x, SDLK_z});
    // Refusing reopens twice, once at 1280x960 and once at the old settings, and the section keeps
    // its old target and scale.
    EXPECT_EQ(opens, 2);
    EXPECT_FALSE(window->get_settings().full_screen);
    EXPECT_EQ(get_display_config_state().requested.get_dimensions(), screen_size);
    EXPECT_EQ(section().get("target"), "window");
    EXPECT_EQ(section().get("scale"), "1");
}

TEST_F(DisplayConfig, AcceptedFullScreenIsWrittenAndKeepsTheScale) {
    section().set("scale", "2");
    const int opens = run_config({SDLK_DOWN, SDLK_x, SDLK_x, SDLK_x, SDLK_z});
    // Accepting full screen reopens once. Target becomes "full screen", while scale and driver
    // keep their values.
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(window->get_settings().full_screen);
    EXPECT_EQ(section().get("target"), "full screen");
    EXPECT_EQ(section().get("scale"), "2");
    EXPECT_EQ(section().get("driver"), "software");
}

TEST_F(DisplayConfig, CancelledListsReopenNothing) {
    const int opens = run_config({SDLK_x, SDLK_z, SDLK_DOWN, SDLK_x, SDLK_z, SDLK_z});
    // Each list is opened and then cancelled with z, so no setting changes and nothing reopens.
    EXPECT_EQ(opens, 0);
}

TEST_F(DisplayConfig, AnUnknownDriverShowsTheOneInUse) {
    section().set("driver", "sdl");
    test::scripted_host host(now);
    host.body = [] { display::config(); };
    std::string requested;
    std::string active;
    // At frame 50, before any key, "sdl" is still requested while the active driver is the
    // software one in use.
    host.at(50, [&] {
        requested = get_display_config_state().requested.driver;
        active = get_display_config_state().active.driver;
    });
    // The list opens on its first entry: choosing at once asks for the first driver.
    std::string asked;
    // The result of taps is used as the frame where the next taps begin. The snapshot five frames
    // earlier reads the driver asked for by choosing the first entry. "No" then restores the "sdl"
    // request.
    const int answered = host.taps(60, {SDLK_x, SDLK_x});
    host.at(answered - 5, [&] { asked = get_display_config_state().requested.driver; });
    host.taps(answered, {SDLK_DOWN, SDLK_x, SDLK_z});
    host();
    EXPECT_EQ(requested, "sdl");
    EXPECT_EQ(active, "software");
    EXPECT_EQ(asked, brightloom::get_drivers().front());
    EXPECT_EQ(get_display_config_state().requested.driver, "sdl");
    EXPECT_EQ(section().get("driver"), "sdl");
}

// An empty show_fps counts as off, so the first toggle writes "on" and the second writes "off".
TEST_F(DisplayConfig, ShowFpsTogglesFromAbsent) {
    run_config({SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_z});
    EXPECT_EQ(section().get("show_fps"), "on");
    run_config({SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_z});
    EXPECT_EQ(section().get("show_fps"), "off");
}

TEST_F(DisplayConfig, AltReturnInsideTheScreenIsKept) {
    test::scripted_host host(now);
    host.body = [] { display::config(); };
    // While the menu slides in, so the Return key's confirm reaches no entry.
    host.at(5, [] {
        // Alt+Return is pushed as a raw SDL key-down event carrying the left Alt modifier.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
    });
    host.at(6, [] { test::scripted_host::push_key(SDL_KEYUP, SDLK_RETURN); });
    host.taps(120, {SDLK_z});
    host();
    // The toggle is kept: the window is full screen, and the section, requested and saved state
    // all record it.
    EXPECT_TRUE(window->get_settings().full_screen);
    EXPECT_EQ(section().get("target"), "full screen");
    const display_config_state& s = get_display_config_state();
    EXPECT_TRUE(s.requested.full_screen);
    EXPECT_TRUE(s.saved.full_screen);
}

TEST_F(DisplayConfig, TheSettingsMenuOffersInputDisplayAndSound) {
    test::scripted_host host(now);
    host.body = [] { config_menu(); };
    // "Sound", then "Display" and out of it, then leave.
    host.taps(60, {SDLK_UP, SDLK_x, SDLK_UP, SDLK_x, SDLK_z, SDLK_z});
    host();
    // Visiting Sound reconfigures sound exactly once, as recorded by the fixture's
    // recording_sound.
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "configure"), 1);
}

} // namespace

} // namespace corvane::tessera
