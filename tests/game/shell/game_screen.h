#pragma once

#include "brightloom/bitmap.h"
#include "game/shell/display.h"

#include <gtest/gtest.h>

namespace corvane::test {

// The game's context built over a bitmap as display::init builds it over the window, for
// pixel checks of the game's draws; the bitmap starts as one known colour.
class game_screen {
public:
    static constexpr unsigned int background = 0x00102030;

    explicit game_screen(vector<int, 2> size = tessera::screen_size) : target(size) {
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                target[vector<int, 2>(x, y)] = background;
        tessera::display::attach(target);
    }
    ~game_screen() { tessera::display::detach(); }
    game_screen(const game_screen&) = delete;
    game_screen& operator=(const game_screen&) = delete;

    unsigned int at(int x, int y) const { return target[vector<int, 2>(x, y)]; }

    // The box of pixels that differ from the background; empty when none does.
    box<int, 2> changed() const {
        const vector<int, 2> size = target.get_dimensions();
        box<int, 2> found(size, vector<int, 2>(0, 0));
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (at(x, y) != background) {
                    found.min = vector<int, 2>(std::min(found.min.x, x), std::min(found.min.y, y));
                    found.max = vector<int, 2>(std::max(found.max.x, x + 1), std::max(found.max.y, y + 1));
                }
        return found.empty() ? box<int, 2>() : found;
    }

    brightloom::bitmap target;
};

} // namespace corvane::test
