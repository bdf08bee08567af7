#pragma once

#include "game/shell/sound_hooks.h"
#include "support/key_events.h"

#include <SDL.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>

namespace corvane::test {

// Actions at counted update steps of any running screen: installed as the loop's sound
// hook, which is called once before every update, nested loops included. A script that
// never ends its screens stops at the step limit.
class step_script : public tessera::sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override {
        if (++step > limit)
            throw std::runtime_error("the scripted screens did not end");
        const auto found = script.find(step);
        if (found != script.end())
            found->second();
    }

    void at(int when, std::function<void()> action) {
        std::function<void()>& slot = script[when];
        slot = [first = std::move(slot), action = std::move(action)] {
            if (first)
                first();
            action();
        };
    }
    void tap(int when, SDL_Keycode key) {
        at(when, [key] { push_key(true, key); });
        at(when + 1, [key] { push_key(false, key); });
    }
    // Taps the keys `gap` steps apart from `first`; returns the step after the last gap.
    int taps(int first, std::initializer_list<SDL_Keycode> keys, int gap = 80) {
        for (const SDL_Keycode key : keys) {
            tap(first, key);
            first += gap;
        }
        return first;
    }
    void clear() {
        script.clear();
        step = 0;
    }

    std::map<int, std::function<void()>> script;
    int step = 0;
    int limit = 20000;
};

} // namespace corvane::test
