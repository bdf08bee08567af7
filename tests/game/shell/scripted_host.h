#pragma once

#include "game/shell/interaction.h"
#include "support/key_events.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

namespace corvane::tessera::test {

// The screen that nested screens open over: each time it is drawn beneath them it moves
// the clock one step and runs what the script holds for that frame; its one update runs
// the test's body. A script that never ends its screens stops at the frame limit.
class scripted_host : public Interaction {
public:
    explicit scripted_host(std::uint32_t& now) : now(now) {}

    void draw() const override {
        now += 20;
        ++frame;
        if (frame > frame_limit)
            throw std::runtime_error("the scripted screens did not end");
        const auto found = script.find(frame);
        if (found != script.end())
            found->second();
    }
    int update() override {
        body();
        return 1;
    }

    // Runs the action at frame `at`.
    void at(int at_frame, std::function<void()> action) {
        std::function<void()>& slot = script[at_frame];
        slot = [first = std::move(slot), action = std::move(action)] {
            if (first)
                first();
            action();
        };
    }
    // Presses the key at that frame and releases it two frames later.
    void tap(int at_frame, SDL_Keycode key) {
        at(at_frame, [key] { push_key(SDL_KEYDOWN, key); });
        at(at_frame + 2, [key] { push_key(SDL_KEYUP, key); });
    }
    // Taps the keys one after the other, `gap` frames apart, from frame `first`; returns
    // the frame after the last gap.
    int taps(int first, std::initializer_list<SDL_Keycode> keys, int gap = 60) {
        for (const SDL_Keycode key : keys) {
            tap(first, key);
            first += gap;
        }
        return first;
    }

    static void push_key(Uint32 type, SDL_Keycode key) { corvane::test::push_key(type == SDL_KEYDOWN, key); }

    std::function<void()> body;
    int frame_limit = 5000;
    mutable int frame = 0;

private:
    std::uint32_t& now;
    mutable std::map<int, std::function<void()>> script;
};

} // namespace corvane::tessera::test
