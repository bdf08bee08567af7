#pragma once

#include "game/shell/data_files.h"
#include "game/shell/game_clock.h"
#include "game/shell/sound_hooks.h"

#include "game/shell/ui_fixture.h"
#include "support/app_doubles.h"
#include "support/cutscene_watch.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace corvane::tessera::test {

// Screens run over the bitmap screen and the game's content pack (its cutscenes replaced by
// speaking ones), with a clock that moves a step at every look, so
// every nested loop steps on by itself; the script runs at counted update steps (the
// loop's sound hook is called once before each update of any screen). A script that
// never ends its screens stops at the step limit.
class stepping_fixture : public ui_fixture {
protected:
    stepping_fixture() {
        static const bool opened = open_data();
        EXPECT_TRUE(opened);
        game_clock::set_tick_source([this] { return now += 20; });
        set_sound_control(&steps);
        reset_app_calls();
        game_access::reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~stepping_fixture() override {
        set_sound_control(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        game_access::reset();
    }

    class step_control : public sound_control {
    public:
        void pause() override {}
        void unpause() override {}
        void configure() override {}
        void update() override {
            spoken.look();
            if (++step > limit)
                throw std::runtime_error("the scripted screens did not end");
            const auto found = script.find(step);
            if (found != script.end())
                found->second();
        }

        std::map<int, std::function<void()>> script;
        int step = 0;
        int limit = 20000;
        // The cutscenes played, each saying its name.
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

    void at(int step, std::function<void()> action) {
        std::function<void()>& slot = steps.script[step];
        slot = [first = std::move(slot), action = std::move(action)] {
            if (first)
                first();
            action();
        };
    }
    void tap(int step, SDL_Keycode key) {
        at(step, [key] { press(key); });
        at(step + 1, [key] { release(key); });
    }
    // Taps the keys `gap` steps apart from `first`; returns the step after the last gap.
    int taps(int first, std::initializer_list<SDL_Keycode> keys, int gap = 80) {
        for (const SDL_Keycode key : keys) {
            tap(first, key);
            first += gap;
        }
        return first;
    }
    // Restarts the script for another run in the same test.
    void clear_script() {
        steps.script.clear();
        steps.step = 0;
        steps.spoken = corvane::test::bubble_watch();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::reset();
    }

    step_control steps;
};

} // namespace corvane::tessera::test
