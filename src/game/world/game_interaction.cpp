#include "game/world/game_interaction.h"

#include "game/shell/quit_exception.h"
#include "game/sound/music.h"
#include "game/world/game.h"
#include "util/log.h"

namespace corvane::tessera {

void GameInteraction::draw(int fraction) const {
    try {
        game::draw(game::get_view(fraction));
    } catch (...) {
        log_error("Exception in game::draw...");
        throw;
    }
}

int GameInteraction::update() {
    try {
        game::update();
    } catch (...) {
        log_error("Exception in game::update...");
        throw;
    }
    return game::is_running() ? 0 : 1;
}

// A request to leave the program saves the game it interrupts; the request carries on
// whether that save failed, so the program can end with a failure.
void game::run() {
    GameInteraction interaction;
    try {
        interaction();
    } catch (quit_exception& quit) {
        if (player && !game_over && !auto_save_disabled && !auto_save())
            quit.game_unsaved = true;
        throw;
    }
    music::stop();
}

} // namespace corvane::tessera
