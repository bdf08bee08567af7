#pragma once

#include "brightloom/bitmap.h"
#include "brightloom/display.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/sdl_system.h"
#include "game/shell/sound_hooks.h"
#include "game/shell/ui_tiles.h"
#include "util/test_fonts.h"

#include "game/shell/font_archive.h"
#include "game/shell/font_fixtures.h"
#include "game/shell/game_settings.h"
#include "support/dummy_video.h"
#include "support/key_events.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::tessera::test {

// Records the sound operations of the interaction loop, and the order of the display's
// restore against them.
class recording_sound : public sound_control {
public:
    void pause() override { calls.push_back("pause"); }
    void unpause() override { calls.push_back("unpause"); }
    void update() override { ++updates; }
    void configure() override { calls.push_back("configure"); }

    std::vector<std::string> calls;
    int updates = 0;
};

// The game's screen over a bitmap that keeps a copy of each presented picture, since
// presenting clears the picture for the next one.
class presenting_screen : public brightloom::bitmap {
public:
    presenting_screen() : bitmap(screen_size) { display::attach(*this); }
    ~presenting_screen() override { display::detach(); }
    presenting_screen(const presenting_screen&) = delete;
    presenting_screen& operator=(const presenting_screen&) = delete;

    void update() override {
        presented = brightloom::bitmap(*this);
        presented.make_unique();
        ++frames;
    }

    unsigned int at(int x, int y) const { return static_cast<const brightloom::bitmap&>(*this)[vector<int, 2>(x, y)]; }

    brightloom::bitmap presented;
    int frames = 0;
};

// One recorded ui tile draw: set, tile, x, y, frame.
using tile_draw = std::tuple<std::string, int, int, int, int>;

// Screens, menus and windows over a bitmap screen, with the keyboard as the controller,
// a clock advanced by hand, an active window and recorded tile and sound calls.
class ui_fixture : public ::testing::Test {
protected:
    ui_fixture() {
        static const corvane::test::font_archive fonts({{"VeraSeBd.ttf", corvane::test::read_font_file(corvane::test::vera_serif_bold_path)},
                                         {"default.fnt", corvane::test::full_block_fnt()}});
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
        game_settings("general").set("controller", "keyboard");
        Input::open();
        Input::reset();
        game_clock::set_tick_source([this] { return now; });
        game_clock::set_window_flags_source([this] { return flags; });
        set_sound_control(&sound);
        ui_tiles::install([this](const std::string& set, int tile, int x, int y, int frame) {
            tiles.emplace_back(set, tile, x, y, frame);
        });
    }

    ~ui_fixture() override {
        ui_tiles::install(nullptr);
        set_sound_control(nullptr);
        game_clock::set_window_flags_source(nullptr);
        game_clock::set_tick_source(nullptr);
        Input::close();
        Input::reset();
    }

    static void key(bool down, SDL_Keycode sym) { corvane::test::push_key(down, sym); }
    static void press(SDL_Keycode sym) { key(true, sym); }
    static void release(SDL_Keycode sym) { key(false, sym); }
    // One input step outside any loop.
    static void step() { Input::update(nullptr, false); }

    static constexpr unsigned int active = brightloom::display::shown | brightloom::display::input_focus;

    std::uint32_t now = 100000;
    unsigned int flags = active;
    recording_sound sound;
    std::vector<tile_draw> tiles;
    std::unique_ptr<sdl_system> sdl;
    presenting_screen screen;
};

} // namespace corvane::tessera::test
