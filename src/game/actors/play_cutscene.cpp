#include "game/actors/cutscene_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/quit_exception.h"
#include "game/sound/music.h"
#include "game/world/cutscene.h"
#include "game/world/game.h"
#include "game/world/level.h"

namespace corvane::tessera {

namespace {

// Puts back what a cutscene borrows from the session, however it ends.
class borrowed_session {
public:
    borrowed_session() {
        game::disable_auto_save();
        game::speech_bubbles.clear();
    }
    ~borrowed_session() {
        game::speech_bubbles.clear();
        game::enable_auto_save();
    }
    borrowed_session(const borrowed_session&) = delete;
    borrowed_session& operator=(const borrowed_session&) = delete;
};

} // namespace

void play_cutscene(const std::string& name, bool test_mode) {
    const borrowed_session session;
    music::stop();
    const std::string text = data_files.read("cutscenes/" + name + ".txt");
    CutsceneInteraction cutscene(text, test_mode);
    game::set_level(nullptr);
    game::set_view(0, 0);
    game::clear_objects();
    try {
        cutscene();
    } catch (const quit_exception&) {
        // The scene has taken the room from the game it interrupts: what is left is no game
        // to save, so the game's last save stays its save.
        game::end();
        throw;
    }
}

} // namespace corvane::tessera
