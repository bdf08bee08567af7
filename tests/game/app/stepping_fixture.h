#pragma once

#include "game/shell/data_files.h"
#include "game/shell/game_clock.h"
#include "game/shell/sound_hooks.h"

#include "game/shell/ui_fixture.h"
#include "support/cutscene_watch.h"
#include "support/step_script.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

#include <SDL.h>

#include <functional>

namespace corvane::tessera::test {

// Screens run over the bitmap screen and the game's content pack (its cutscenes replaced by
// speaking ones), with a clock that moves a step at every look, so every nested loop steps
// on by itself; the script runs at counted update steps (the loop's sound hook is called
// once before each update of any screen). A script that never ends its screens stops at
// the step limit.
class stepping_fixture : public ui_fixture {
protected:
    stepping_fixture() {
        static const bool opened = open_data();
        EXPECT_TRUE(opened);
        game_clock::set_tick_source([this] { return now += 20; });
        set_sound_control(&steps);
        game_access::reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~stepping_fixture() override {
        set_sound_control(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        game_access::reset();
    }

    // The script, which also notes the cutscenes played, each saying its name.
    class step_control : public corvane::test::step_script {
    public:
        void update() override {
            spoken.look();
            step_script::update();
        }

        corvane::test::bubble_watch spoken;
    };

    // Every cutscene the title screen plays says its name (speaking_cutscene) and ends by
    // itself; one in test mode would wait for the menu key until the step limit.
    static bool open_data() {
        static const corvane::test::temp_folder scenes;
        for (const char* name : {"intro", "chapter1a", "chapter1b", "chapter2", "chapter3", "chapter4", "chapter5",
                                 "chapter6", "chapter7", "conclusion"})
            scenes.put(std::string("cutscenes/") + name + ".txt", corvane::test::speaking_cutscene(name));
        data_files.add_dir_archive(scenes.folder());
        return data_files.add_res_archive(std::string(CORVANE_GAME_DIR) + "res/res00");
    }

    void at(int step, std::function<void()> action) { steps.at(step, std::move(action)); }
    void tap(int step, SDL_Keycode key) { steps.tap(step, key); }
    int taps(int first, std::initializer_list<SDL_Keycode> keys, int gap = 80) { return steps.taps(first, keys, gap); }
    // Restarts the script for another run in the same test.
    void clear_script() {
        steps.clear();
        steps.spoken = corvane::test::bubble_watch();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::reset();
    }

    step_control steps;
};

} // namespace corvane::tessera::test
