// The title screen and the first room of a new game on the game's real window, under the
// test command's X server with both drivers. The pictures are saved as PNG beside the
// drivers' own screenshots, for review.

#include "game/app/intro_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/input.h"
#include "game/shell/sdl_system.h"
#include "game/shell/ui_tiles.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_interaction.h"
#include "game/world/ui_tile_drawer.h"

#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "util/image/png_codec.h"

#include "game/shell/game_settings.h"
#include "support/game_window_test.h"
#include "support/key_events.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

void save_png(const brightloom::bitmap& shot, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(CORVANE_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out << encode_png(shot.get_data()->pixels);
    ASSERT_TRUE(out.good());
}

// Pixels of a box, clipped to the screen, that differ between two pictures.
int differences(const brightloom::bitmap& a, const brightloom::bitmap& b, int x0, int y0, int size) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(screen_size.y, y0 + size); ++y)
        for (int x = std::max(0, x0); x < std::min(screen_size.x, x0 + size); ++x)
            count += (a[v2(x, y)] & 0xFFFFFF) != (b[v2(x, y)] & 0xFFFFFF);
    return count;
}

int lit_pixels(const brightloom::bitmap& shot) {
    int count = 0;
    for (int y = 0; y < screen_size.y; ++y)
        for (int x = 0; x < screen_size.x; ++x)
            count += (shot[v2(x, y)] & 0xFFFFFF) != 0;
    return count;
}

class GameOnScreen : public corvane::test::game_window_test {
protected:
    void SetUp() override {
        game_window_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        game_access::reset();
    }

    void TearDown() override {
        if (window)
            game_access::reset();
        game_window_test::TearDown();
    }

    std::string shot_name(const char* screen) const { return std::string(screen) + "_" + GetParam() + ".png"; }
};

TEST_P(GameOnScreen, TitleScreen) {
    IntroInteraction().draw();
    const brightloom::bitmap shot = window->capture_screenshot();
    ASSERT_EQ(shot.get_dimensions(), screen_size);
    save_png(shot, shot_name("title"));
    // The cave, the title picture and the version line cover most of the screen.
    EXPECT_GT(lit_pixels(shot), screen_size.x * screen_size.y / 2);
}

// The heroine stands in the first room in front of its layers: taking her away changes the
// picture where she stood.
TEST_P(GameOnScreen, FirstRoomShowsTheHeroine) {
    game::hp = game::mhp = 100;
    game::enter_level("town/hall", 0);
    const ptr<entity> heroine = game::get_player();
    ASSERT_TRUE(heroine);
    const GameInteraction room;
    room.draw(0);
    const brightloom::bitmap shot = window->capture_screenshot();
    ASSERT_EQ(shot.get_dimensions(), screen_size);
    save_png(shot, shot_name("first_room"));

    const int sx = heroine->x / 8 - game::view_x;
    const int sy = heroine->y / 8 - game::view_y;
    heroine->x = heroine->prev_x = heroine->x + 8 * 4096;
    room.draw(0);
    const brightloom::bitmap without = window->capture_screenshot();
    EXPECT_GT(differences(shot, without, sx - 32, sy - 48, 64), 50) << "at " << sx << ", " << sy;
}

// The right key walks her on from where she enters.
TEST_P(GameOnScreen, RightWalksTheHeroine) {
    test::game_settings("general").set("controller", "keyboard");
    Input::open();
    Input::reset();
    game::hp = game::mhp = 100;
    game::enter_level("town/hall", 0);
    const ptr<entity> heroine = game::get_player();
    ASSERT_TRUE(heroine);
    const int start = heroine->x;
    corvane::test::push_key(true, SDLK_RIGHT);
    for (int step = 0; step < 50; ++step) {
        Input::update(nullptr, false);
        game::update();
    }
    corvane::test::push_key(false, SDLK_RIGHT);
    Input::update(nullptr, false);
    Input::close();
    Input::reset();
    EXPECT_GT(heroine->x, start + 8 * 32);
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, GameOnScreen, ::testing::Values("opengl2", "software"));

} // namespace
} // namespace corvane::tessera
