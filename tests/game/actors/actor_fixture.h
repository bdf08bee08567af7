#pragma once

#include "game/shell/data_files.h"
#include "game/shell/ui_fixture.h"
#include "support/world_fixture.h"

namespace corvane::tessera::test {

// Screens and input as the game runs them, over the built content pack (its tile sets and
// cutscenes), from an empty play state.
class actor_fixture : public ui_fixture {
protected:
    actor_fixture() {
        static const bool pack = (open_data_files(CORVANE_GAME_DIR), true);
        (void)pack;
        game_access::reset();
    }
    ~actor_fixture() override { game_access::reset(); }

    // One input step with the keys pressed and released so far, as the loop runs it.
    void tap(SDL_Keycode sym) {
        press(sym);
        step();
        release(sym);
    }
};

} // namespace corvane::tessera::test
