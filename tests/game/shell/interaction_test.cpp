/*
 * Runs Interaction's loop against the fixture's settable clock `now`. A scripted screen logs every
 * draw with its fraction (0 to 256 of a step) and every update, and ends the loop with its first
 * non-zero update result. The tests cover fraction arithmetic with 20 ms steps, the eight-step
 * catch-up limit, a wrapping clock, the screen stack behind draw_background, pausing the sound
 * while the window is inactive, and the frame-rate display.
 */
#include "game/shell/interaction.h"

#include "ui_fixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// A screen whose draws and updates run the test's functions and are logged in order.
class scripted : public Interaction {
public:
    void draw(int fraction) const override {
        events.push_back("draw " + std::to_string(fraction));
        if (on_draw)
            on_draw();
    }
    int update() override {
        events.push_back("update");
        // updates counts calls before on_update sees the number, so the first update passes 1.
        return on_update ? on_update(++updates) : 0;
    }

    mutable std::vector<std::string> events;
    std::function<void()> on_draw;
    std::function<int(int)> on_update;
    int updates = 0;
};

using InteractionLoop = test::ui_fixture;

TEST_F(InteractionLoop, FractionsFollowTheClockPastTheLastStep) {
    scripted s;
    const int advances[] = {1, 18, 1};
    int render = 0;
    // Draws advance the clock 1, 18, then 1 ms: 1 ms gives 1*256/20 = 12, 19 ms gives 243, and at
    // 20 ms the step is due and update runs.
    s.on_draw = [&] { now += advances[std::min(render++, 2)]; };
    s.on_update = [&](int) {
        // A screen redrawing from its update sees a full step, and more, as 256.
        now += 25;
        Interaction::render();
        return -1;
    };
    // The -1 from update ends the loop, and operator() returns it.
    EXPECT_EQ(s(), -1);
    const std::vector<std::string> expected = {"draw 0", "draw 12", "draw 243", "update", "draw 256"};
    EXPECT_EQ(s.events, expected);
}

// The first update jumps the clock by 1000 ms, about 50 steps. The loop runs only eight updates,
// drops the rest, and then goes back to one draw per update until update 11 returns 7.
TEST_F(InteractionLoop, AStallRunsEightStepsThenDropsTheBacklog) {
    scripted s;
    s.on_draw = [&] { now += 20; };
    s.on_update = [&](int n) {
        if (n == 1)
            now += 1000;
        return n == 11 ? 7 : 0;
    };
    EXPECT_EQ(s(), 7);
    std::vector<std::string> expected = {"draw 0"};
    for (int i = 0; i < 8; ++i)
        expected.push_back("update");
    for (int i = 0; i < 3; ++i) {
        expected.push_back("draw 0");
        expected.push_back("update");
    }
    EXPECT_EQ(s.events, expected);
}

TEST_F(InteractionLoop, AWrappingClockKeepsStepping) {
    // The clock starts 16 ms before unsigned wrap; steps must keep coming through the wrap, giving
    // three updates.
    now = 0xFFFFFFF0u;
    scripted s;
    s.on_draw = [&] { now += 20; };
    s.on_update = [&](int n) { return n == 3 ? 1 : 0; };
    EXPECT_EQ(s(), 1);
    EXPECT_EQ(s.updates, 3);
}

TEST_F(InteractionLoop, AnExceptionPopsTheScreenAndPassesOn) {
    scripted outer;
    scripted inner;
    outer.on_draw = [&] { now += 20; };
    inner.on_draw = [&] { now += 20; };
    inner.on_update = [](int) -> int { throw std::runtime_error("boom"); };
    bool caught = false;
    outer.on_update = [&](int) {
        try {
            inner();
        } catch (const std::runtime_error& e) {
            caught = std::string(e.what()) == "boom";
        }
        // Back on top: a screen outside the stack has the outer one draw beneath it.
        scripted probe;
        outer.events.clear();
        // After the throw the inner screen is off the stack, so the outer one is the screen drawn
        // beneath the probe.
        probe.draw_background();
        EXPECT_EQ(outer.events, std::vector<std::string>{"draw 0"});
        return 1;
    };
    EXPECT_EQ(outer(), 1);
    EXPECT_TRUE(caught);
}

TEST_F(InteractionLoop, DrawBackgroundIsBlackAtTheBottomAndTheScreenBelowAbove) {
    scripted outer;
    scripted inner;
    outer.on_draw = inner.on_draw = [&] { now += 20; };
    display::draw_bar(0, 0, 640, 480, 0x00FFFFFF);
    scripted probe;
    // With no screen running, the background is plain black.
    probe.draw_background();
    EXPECT_EQ(screen.at(320, 240), 0u);
    outer.on_update = [&](int) {
        display::draw_bar(0, 0, 640, 480, 0x00FFFFFF);
        // The outer screen is the bottom of the stack, so its own background clears the white bar
        // to black.
        outer.draw_background();
        EXPECT_EQ(screen.at(0, 0), 0u);
        EXPECT_EQ(screen.at(639, 479), 0u);
        inner.on_update = [&](int) {
            outer.events.clear();
            // The inner screen's background is the outer screen drawn at fraction 0.
            inner.draw_background();
            EXPECT_EQ(outer.events, std::vector<std::string>{"draw 0"});
            return 1;
        };
        // The inner loop returns 1, so the outer returns 2.
        return inner() + 1;
    };
    EXPECT_EQ(outer(), 2);
}

TEST_F(InteractionLoop, AnInactiveWindowWaitsWithTheSoundPaused) {
    scripted s;
    int inactive_checks = 0;
    s.on_draw = [&] { now += 20; };
    s.on_update = [&](int n) {
        if (n == 1)
            flags = 0;
        return n == 3 ? 1 : 0;
    };
    // Flags change only through this source. While inactive, each check adds 5000 ms and pushes an
    // event to wake the wait; the third check makes the window active again.
    game_clock::set_window_flags_source([&]() -> unsigned int {
        if (flags == active)
            return flags;
        // Three checks while minimised, each wait woken by an event, the clock running on.
        if (++inactive_checks == 3)
            flags = active;
        now += 5000;
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        return 0;
    });
    EXPECT_EQ(s(), 1);
    // One pause while inactive and one unpause after.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"pause", "unpause"}));
    EXPECT_EQ(sound.updates, 3);
    // No catch-up for the time spent waiting: one update per render, as before.
    const std::vector<std::string> expected = {"draw 0", "update", "draw 0", "update", "draw 0", "update"};
    EXPECT_EQ(s.events, expected);
}

TEST_F(InteractionLoop, TheFrameRateShowsOnlyForOnExactly) {
    const std::string values[] = {"on", "On", "on ", "off", ""};
    for (const std::string& value : values) {
        test::game_settings("display").set("show_fps", value);
        scripted s;
        s.on_draw = [&] { now += 20; };
        s.on_update = [](int) { return 1; };
        s();
        // Reads pixel (9, 465) of the presented image; it is expected to be non-zero only for the
        // exact value "on".
        const bool drawn = screen.presented[vector<int, 2>(9, 465)] != 0;
        EXPECT_EQ(drawn, value == "on") << value;
    }
    // Blanks the setting so later tests run with the frame rate hidden.
    test::game_settings("display").set("show_fps", "");
}

} // namespace
} // namespace corvane::tessera
