#include "game/world/game_interaction.h"

#include "game/shell/quit_exception.h"
#include "game/sound/music.h"
#include "game/world/game.h"
#include "util/log.h"

namespace corvane::tessera {

void GameInteraction::draw(int fraction) const {
    reporting_failures([fraction] { game::draw(game::get_view(fraction)); },
                       [] { log_error("Exception in game::draw..."); });
}

int GameInteraction::update() {
    reporting_failures([] { game::update(); }, [] { log_error("Exception in game::update..."); });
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
