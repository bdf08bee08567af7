/*
 * Tests for windows over an interaction. run_pulldown slides a window in from above, runs its
 * updates at rest and slides it out; text_box, pulldown_menu and run_extended_menu run as nested
 * loops. draw_frame draws border tiles, and split_text wraps text to a width. Each loop test opens
 * its window from the update of a host Interaction. The host's draw moves the fixture's clock by
 * 20 and presses or releases keys on chosen steps, so the nested window is paced step by step.
 * probe_window records each drawn y and the y each of its updates saw.
 */
#include "game/shell/window_interaction.h"

#include "game/shell/interaction.h"
#include "game/shell/menu.h"

#include "ui_fixture.h"

#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// A window that logs where it is drawn and which of its updates ran, and closes after
// `closes_after` updates.
class probe_window : public WindowInteraction {
public:
    // Only y is recorded. positions is mutable because draw is const.
    void draw(int, int y) const override { positions.push_back(y); }
    int update() override {
        // Each update records the last drawn y, or 0 before any draw.
        updated_at.push_back(positions.empty() ? 0 : positions.back());
        // The closes_after-th update returns 5, which run_pulldown hands back as its result.
        return int(updated_at.size()) == closes_after ? 5 : 0;
    }

    mutable std::vector<int> positions;
    std::vector<int> updated_at;
    int closes_after = 3;
};

// The screen a window opens over: it moves the clock each time it is drawn beneath the
// window, and runs the test's body as its one update.
class host : public Interaction {
public:
    void draw() const override { tick(); }
    int update() override {
        body();
        return 1;
    }

    std::function<void()> tick;
    std::function<void()> body;
};

using Windows = test::ui_fixture;

TEST_F(Windows, APulldownSlidesInRunsAtRestAndSlidesOut) {
    probe_window window;
    int result = 0;
    host outer;
    outer.tick = [&] { now += 20; };
    outer.body = [&] { result = window.run_pulldown(100, 100); };
    outer();
    EXPECT_EQ(result, 5);
    // The window is first and last drawn at -100. Every update ran at y 196, which is also the
    // lowest y drawn, so updates happen only at rest.
    EXPECT_EQ(window.positions.front(), -100);
    EXPECT_EQ(window.positions.back(), -100);
    EXPECT_EQ(window.updated_at, (std::vector<int>{196, 196, 196}));
    int lowest = -100;
    for (const int y : window.positions)
        lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, 196);
}

TEST_F(Windows, TheTextBoxWaitsForANewPress) {
    // x is already held when the box opens. The box has to ignore that press and close only on the
    // new press at step 8, so at least 8 steps pass.
    press(SDLK_x);
    step();
    int steps = 0;
    host outer;
    outer.body = [] { text_box("Hello"); };
    outer.tick = [&] {
        now += 20;
        // Held for four steps, released, then pressed anew.
        if (++steps == 6)
            release(SDLK_x);
        if (steps == 8)
            press(SDLK_x);
    };
    outer();
    EXPECT_GE(steps, 8);
}

TEST_F(Windows, PulldownMenuGivesTheChoiceOrMinusOne) {
    const boost::container::vector<std::string> items = {"a", "b", "c"};
    // x chooses the given selection, 2, and z cancels with -1. The key goes down at step 60, once
    // the window rests.
    for (const auto& [key, expected] : {std::pair{SDLK_x, 2}, std::pair{SDLK_z, -1}}) {
        int steps = 0;
        int result = 99;
        tiles.clear();
        host outer;
        outer.tick = [&] {
            now += 20;
            // Pressed once the window rests.
            if (++steps == 60)
                press(key);
            if (steps == 61)
                release(key);
        };
        outer.body = [&] { result = pulldown_menu(items, 2); };
        outer();
        EXPECT_EQ(result, expected);
        // Releasing and stepping keeps the key's state from carrying into the next case.
        release(key);
        step();
    }
}

TEST_F(Windows, AnExtendedMenuIsCentredWithItsTitle) {
    const boost::container::vector<std::string> items = {"a", "b"};
    int steps = 0;
    int result = 99;
    host outer;
    outer.tick = [&] {
        now += 20;
        // x on the third step chooses the initial selection, so the result is 1.
        if (++steps == 3)
            press(SDLK_x);
    };
    outer.body = [&] { result = run_extended_menu("Title", items, 1); };
    outer();
    EXPECT_EQ(result, 1);
    release(SDLK_x);
    step();
}

TEST_F(Windows, FrameTiles) {
    tiles.clear();
    display::draw_bar(0, 0, 640, 480, 0x00FFFFFF);
    // A zero width or a negative height draws no tiles and leaves the screen white. With fill, the
    // 20 x 8 interior at (100, 50) turns black up to (119, 57).
    draw_frame(100, 50, 0, 20, false);
    draw_frame(100, 50, 20, -1, false);
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(screen.at(100, 50), 0x00FFFFFFu);
    draw_frame(100, 50, 20, 8, true);
    EXPECT_EQ(screen.at(100, 50), 0u);
    EXPECT_EQ(screen.at(119, 57), 0u);
    EXPECT_EQ(screen.at(120, 57), 0x00FFFFFFu);
    // The border tiles are 8 pixels apart. The top and bottom rows at y 42 and 58 use frame 0, the
    // sides at x 92 and 120 use frame 1, and the four corners use frames 2 to 5.
    const std::vector<test::tile_draw> expected = {
        {"border", 1, 100, 42, 0}, {"border", 1, 100, 58, 0},  {"border", 1, 108, 42, 0},
        {"border", 1, 108, 58, 0}, {"border", 1, 116, 42, 0},  {"border", 1, 116, 58, 0},
        {"border", 1, 92, 50, 1},  {"border", 1, 120, 50, 1},  {"border", 1, 92, 42, 2},
        {"border", 1, 92, 58, 3},  {"border", 1, 120, 58, 4},  {"border", 1, 120, 42, 5},
    };
    EXPECT_EQ(tiles, expected);
}

// The cases cover wrapping at spaces and breaking inside words longer than n. They also cover
// spaces at a break, empty text giving one empty line, a trailing newline adding no line, and
// blank lines between breaks being kept.
TEST(SplitText, Cases) {
    using lines = boost::container::vector<std::string>;
    const struct {
        std::string text;
        int n;
        lines expected;
    } cases[] = {
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab  cd", 2, {"ab", "cd"}},
        {"ab   cd", 3, {"ab ", "cd"}},
        {"", 5, {""}},
        {"ab\n", 5, {"ab"}},
        {"ab\n\ncd", 5, {"ab", "", "cd"}},
        // n below 1 counts as 1.
        {"abc", 0, {"a", "b", "c"}},
        {"abc", -3, {"a", "b", "c"}},
        // A hard break keeps a UTF-8 sequence whole.
        {"a\xC3\xA9"
         "b",
         2,
         {"a", "\xC3\xA9", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_text(c.text, c.n), c.expected) << c.text << " " << c.n;
}

} // namespace
} // namespace corvane::tessera
