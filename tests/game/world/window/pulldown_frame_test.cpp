// A pull-down menu on the game's real window, with the frame and cursor drawn from the
// content pack's tile sets, under the test command's X server with both drivers.

#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/interaction.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/sdl_system.h"
#include "game/shell/sound_hooks.h"
#include "game/shell/window_interaction.h"
#include "game/world/tile_draw_style.h"
#include "game/world/ui_tile_drawer.h"

#include "brightloom/bitmap.h"
#include "brightloom/display.h"

#include "content_art.h"
#include "game/shell/game_settings.h"
#include "support/game_window_test.h"
#include "support/key_events.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

tools::tile_set_data source_art(const std::string& name) {
    std::ifstream in(std::string(CORVANE_CONTENT_DIR) + "tilesets/" + name + ".tileset.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return tools::tile_set_from_art(text.str());
}

// The image a frame of a tile shows; none of these frames is mirrored or turned.
const std::vector<std::uint32_t>& frame_image(const tools::tile_set_data& art, int tile, int frame) {
    for (const auto& t : art.tiles)
        if (t.number == tile)
            return art.images.at(t.frames.at(std::size_t(frame_index(frame, t.frames.size()))) - 1u);
    throw std::out_of_range("no tile " + std::to_string(tile));
}

// Where the picture shows the image at (x, y) over black: its opaque pixels, black where
// it is clear. Returns the first pixel that differs.
std::string compare_image(const brightloom::bitmap& shot, const std::vector<std::uint32_t>& image, int size, int x,
                          int y) {
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const std::uint32_t pixel = image[std::size_t(column + row * size)];
            const std::uint32_t expected = (pixel >> 24) == 0 ? pixel & 0xFFFFFF : 0;
            const std::uint32_t shown = shot[v2(x + column, y + row)] & 0xFFFFFF;
            if (shown != expected) {
                std::ostringstream at;
                at << std::hex << "(" << std::dec << x + column << ", " << y + row << ") shows 0x" << std::hex
                   << shown << ", not 0x" << expected;
                return at.str();
            }
        }
    return "";
}

// Runs the test's check before the update of each step.
class step_hook : public sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override { on_step(++steps); }

    std::function<void(int)> on_step;
    int steps = 0;
};

// Black beneath the window; each render moves the clock one step.
class black_screen : public Interaction {
public:
    explicit black_screen(std::uint32_t& now) : now(now) {}
    void draw() const override {
        now += 20;
        display::draw_bar(0, 0, screen_size.x, screen_size.y, 0);
    }
    int update() override { return body(); }

    std::uint32_t& now;
    std::function<int()> body;
};

// Not on the stack, so what lies beneath it is the whole running screen.
class onlooker : public Interaction {
public:
    void draw() const override {}
    int update() override { return 1; }
};

class PulldownOnScreen : public corvane::test::game_window_test {
protected:
    void SetUp() override {
        game_window_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        test::game_settings("general").set("controller", "keyboard");
        Input::open();
        Input::reset();
        game_clock::set_tick_source([this] { return now; });
        game_clock::set_window_flags_source(
            [] { return unsigned(brightloom::display::shown | brightloom::display::input_focus); });
        set_sound_control(&hook);
    }

    void TearDown() override {
        if (window) {
            set_sound_control(nullptr);
            game_clock::set_window_flags_source(nullptr);
            game_clock::set_tick_source(nullptr);
            Input::close();
            Input::reset();
        }
        game_window_test::TearDown();
    }

    std::uint32_t now = 100000;
    step_hook hook;
};

TEST_P(PulldownOnScreen, ShowsTheBorderFrameAndTheCursorOnTheSelectedRow) {
    const boost::container::vector<std::string> items = {"Continue", "Options", "Quit"};
    const int selected = 1;
    black_screen screen(now);

    brightloom::bitmap shot;
    std::uint32_t shot_time = 0;
    hook.on_step = [&](int step) {
        // At rest by now: draw the top screen once more, keep the picture, then cancel.
        if (step == 60) {
            onlooker().draw_background();
            shot = window->capture_screenshot();
            shot_time = now;
            corvane::test::push_key(true, SDLK_z);
        }
        if (step == 61)
            corvane::test::push_key(false, SDLK_z);
    };
    int result = 99;
    screen.body = [&] {
        result = pulldown_menu(items, selected);
        return 1;
    };
    screen();
    EXPECT_EQ(result, -1);
    ASSERT_EQ(shot.get_dimensions(), screen_size);

    // The window of an untitled menu, centred across and slid down in steps of 8 from
    // just above the top to where it first reaches the middle.
    const menu choices(items, selected);
    const formatted_text title = menu_text("");
    const int w = std::max(choices.get_width(), title.get_width());
    const int h = choices.get_height() + title.get_height();
    const int x = (screen_size.x - w) / 2;
    const int middle = (screen_size.y - h) / 2;
    const int y = -h + (middle + h + 7) / 8 * 8;

    const tools::tile_set_data border = source_art("border");
    const auto frame_at = [&](int frame, int fx, int fy) {
        EXPECT_EQ(compare_image(shot, frame_image(border, 0, frame), 8, fx, fy), "")
            << "frame " << frame << " at " << fx << ", " << fy;
    };
    for (int c = x; c + 8 <= x + w; c += 8) {
        frame_at(0, c, y - 8);
        frame_at(0, c, y + h);
    }
    for (int r = y; r + 8 <= y + h; r += 8) {
        frame_at(1, x - 8, r);
        frame_at(1, x + w, r);
    }
    frame_at(2, x - 8, y - 8);
    frame_at(3, x - 8, y + h);
    frame_at(4, x + w, y + h);
    frame_at(5, x + w, y - 8);

    const tools::tile_set_data misc = source_art("misc16x16");
    const int cursor_y = y + title.get_height() + selected * menu::row_height() + 1;
    EXPECT_EQ(compare_image(shot, frame_image(misc, 1, int(shot_time / 20)), 16, x, cursor_y), "");
    // The rows above and below show no cursor.
    EXPECT_EQ(compare_image(shot, std::vector<std::uint32_t>(256, 0xFF000000u), 16, x, cursor_y - menu::row_height()),
              "");
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, PulldownOnScreen, ::testing::Values("opengl2", "software"));

} // namespace
} // namespace corvane::tessera
