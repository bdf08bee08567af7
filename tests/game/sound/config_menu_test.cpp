// The sound settings pull-down, driven by keys through the interaction loop, with the
// settings file in the tests' temporary user folder.

#include "game/sound/config_menu_interaction.h"

#include "game/shell/interaction.h"
#include "game/sound/music.h"
#include "game/sound/sound_state.h"

#include "../shell/ui_fixture.h"
#include "sound_test_support.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace corvane::tessera {
namespace {

std::string config_file() {
    return get_user_dir() + "/config";
}

bool file_exists(const std::string& file) {
    return std::ifstream(file).good();
}

bool same_pixels(const brightloom::bitmap& a, const brightloom::bitmap& b) {
    if (a.get_dimensions() != b.get_dimensions())
        return false;
    const vector<int, 2> size = a.get_dimensions();
    for (int y = 0; y < size.y; ++y)
        if (!std::equal(a[y], a[y] + size.x, b[y]))
            return false;
    return true;
}

// The screen the pull-down opens over: it moves the clock one step each time it is
// drawn, calls the test's keys with the step's number, and runs the pull-down as its
// one update.
class host : public Interaction {
public:
    void draw() const override { on_step(++steps); }
    int update() override {
        configure_sound();
        return 1;
    }

    std::function<void(int)> on_step;
    mutable int steps = 0;
};

class ConfigMenu : public test::ui_fixture {
protected:
    ConfigMenu() {
        test::use_test_media();
        test::reset_sound(true, true);
        test::game_settings("audio").set("effects", "on");
        test::game_settings("audio").set("music", "on");
    }
    ~ConfigMenu() override { test::reset_sound(false, false); }

    // Presses the key on the given step of a host running the pull-down, which rests
    // from step 40 on, and releases it on the next.
    void run_with_keys(const std::map<int, SDL_Keycode>& keys) {
        host outer;
        outer.on_step = [&](int step) {
            now += 20;
            if (const auto k = keys.find(step); k != keys.end())
                press(k->second);
            if (const auto k = keys.find(step - 1); k != keys.end())
                release(k->second);
        };
        outer();
        for (const auto& [step, key] : keys)
            release(key);
        ui_fixture::step();
    }

    void choose(ConfigMenuInteraction& pulldown, SDL_Keycode k) {
        press(k);
        step();
        EXPECT_EQ(pulldown.update(), 0);
        release(k);
        step();
    }

    // What the pull-down's contents look like at (100, 100), over black.
    brightloom::bitmap drawn(const std::function<void()>& draw) {
        display::draw_bar(0, 0, 640, 480, 0);
        draw();
        brightloom::bitmap shot(screen);
        shot.make_unique();
        return shot;
    }
};

TEST_F(ConfigMenu, ASwitchShowsAtOnceKeepsTheSelectionAndIsWritten) {
    ConfigMenuInteraction pulldown;
    const auto shows = [&](const boost::container::vector<std::string>& rows, int selected) {
        EXPECT_EQ(pulldown.choices.selected, selected);
        const brightloom::bitmap expected = drawn([&] { menu(rows, selected).draw(100, 100); });
        EXPECT_TRUE(same_pixels(drawn([&] { pulldown.draw(100, 100); }), expected)) << rows[0] << ", " << rows[1];
    };
    shows({"Sound effects: on", "Music: on"}, 0);

    choose(pulldown, SDLK_x);
    shows({"Sound effects: off", "Music: on"}, 0);
    EXPECT_FALSE(sound_effects_enabled);
    EXPECT_NE(test::read_native(config_file()).find("[audio]\neffects=off\nmusic=on\n"), std::string::npos);

    choose(pulldown, SDLK_DOWN);
    choose(pulldown, SDLK_x);
    shows({"Sound effects: off", "Music: off"}, 1);
    EXPECT_FALSE(music_enabled);
    EXPECT_FALSE(audio_device.backend);
    EXPECT_NE(test::read_native(config_file()).find("[audio]\neffects=off\nmusic=off\n"), std::string::npos);
}

TEST_F(ConfigMenu, RunsAsAPulldownOfItsSizeUntilCancelled) {
    run_with_keys({{45, SDLK_x}, {50, SDLK_z}});
    EXPECT_FALSE(sound_effects_enabled);
    EXPECT_TRUE(music_enabled);
    // 320 x 48 centred, resting at 216 after sliding in from -48.
    const std::set<test::tile_draw> drawn(tiles.begin(), tiles.end());
    EXPECT_EQ(drawn.count({"border", 0, 152, 208, 2}), 1u);
    EXPECT_EQ(drawn.count({"border", 0, 480, 264, 4}), 1u);
    EXPECT_EQ(drawn.count({"border", 0, 152, -56, 2}), 1u);
    EXPECT_NE(test::read_native(config_file()).find("[audio]\neffects=off\nmusic=on\n"), std::string::npos);
}

TEST_F(ConfigMenu, LeavingWithCancelWritesNothing) {
    ASSERT_EQ(std::remove(config_file().c_str()), 0);
    run_with_keys({{41, SDLK_DOWN}, {45, SDLK_z}});
    EXPECT_TRUE(sound_effects_enabled);
    EXPECT_TRUE(music_enabled);
    EXPECT_FALSE(file_exists(config_file()));
}

} // namespace
} // namespace corvane::tessera
