#include "game/script/script.h"
#include "game/world/game_script.h"
#include "game/world/game_state.h"
#include "game/world/mini_map_data.h"

#include "game/shell/game_settings.h"
#include "session_fixture.h"
#include "support/log_capture.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>

namespace corvane::tessera::test {
namespace {

using corvane::test::log_capture;

void type_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

class GameStart : public session_fixture {
protected:
    GameStart() {
        game_access::reset();
        run_by_script();
    }
    ~GameStart() override { game_settings("general").set("max_chapter", ""); }

    // "New Game", the name "Ilsea" confirmed, "Normal", then the chapter keys.
    void new_game_with(std::initializer_list<SDL_Keycode> chapter_keys) {
        script.tap(80, SDLK_x);
        script.at(140, [] { type_text("Ilsea"); });
        script.tap(160, SDLK_RETURN);
        script.taps(script.taps(240, {SDLK_x}), chapter_keys);
    }
};

TEST_F(GameStart, ANewGameAsksItsQuestionsRunsTheScriptAndEntersTheFirstRoom) {
    game_settings("general").set("max_chapter", "3");
    game::mini_maps.room = "old";
    new_game_with({SDLK_DOWN, SDLK_DOWN, SDLK_x});
    game::start();
    ASSERT_TRUE(game::is_running());
    EXPECT_EQ(game::var("difficulty"), 1);
    EXPECT_EQ(game::var("chapter"), 3);
    EXPECT_EQ(game::hp, 100);
    EXPECT_EQ(game::mhp, 100);
    EXPECT_EQ(game::mp, 40);
    // Chapter III begins in the cellar under the town hall.
    EXPECT_EQ(game_access::level_name(), "tunnels/cellar");
    EXPECT_EQ(game_session::help_hint_timer(), 128);
    EXPECT_FALSE(game_access::snapshot_requested());
    EXPECT_NE(game::mini_maps.room, "old");
    EXPECT_TRUE(std::filesystem::exists(save_file_path("Ilsea")));
    // The snapshot was taken: trying again returns to the start.
    game::hp = 1;
    game::load_state_snapshot();
    EXPECT_EQ(game::hp, 100);
}

TEST_F(GameStart, ChapterIIsChapterOneAndChaptersNotReachedCannotBeChosen) {
    game_settings("general").set("max_chapter", "1");
    // Chapter II is greyed: choosing it does nothing, and the menu key cancels.
    new_game_with({SDLK_DOWN, SDLK_x, SDLK_ESCAPE});
    game::start();
    EXPECT_FALSE(game::is_running());
    EXPECT_EQ(game_session::save_name(), "Ilsea");
    game_access::reset();
    script.clear();
    new_game_with({SDLK_x});
    game::start();
    ASSERT_TRUE(game::is_running());
    EXPECT_EQ(game::var("chapter"), 1);
}

TEST_F(GameStart, CancellingTheStartMenuOrTheNameChangesNothing) {
    game::var("gold") = 4;
    script.tap(80, SDLK_ESCAPE);
    game::start();
    script.clear();
    script.tap(80, SDLK_x);
    script.tap(160, SDLK_ESCAPE);
    game::start();
    EXPECT_FALSE(game::is_running());
    EXPECT_EQ(game::var("gold"), 4);
    EXPECT_TRUE(game_session::save_name().empty());
}

TEST_F(GameStart, TheStartMenuLoadsAChosenSave) {
    game::hp = game::mhp = 100;
    enter_hall();
    game::var("gold") = 9;
    game::auto_save();
    game_access::reset();
    script.taps(80, {SDLK_DOWN, SDLK_x});
    game::start();
    ASSERT_TRUE(game::is_running());
    EXPECT_EQ(game::var("gold"), 9);
    EXPECT_EQ(game_session::save_name(), "Boat's log");
}

TEST_F(GameStart, TheScriptIsTheLastNewGameBlockAndOtherEventsAreErrors) {
    const log_capture log;
    const game_script holder("on foo:\n    mhp = 1\non new_game:\n    mhp = 2\non new_game:\n    mhp = 3\n", "game.txt");
    ASSERT_TRUE(holder.script());
    bool logged = false;
    for (const std::string& line : log.texts(log_level::error))
        logged = logged || line.find("Illegal event name: 'foo'") != std::string::npos;
    EXPECT_TRUE(logged);
    game_session::begin_new_game(0, 0, holder.script());
    EXPECT_EQ(game::mhp, 3);
    EXPECT_EQ(game::hp, 3);
}

TEST_F(GameStart, AScriptThatQueuesNoRoomEndsTheGameAtOnce) {
    game_session::begin_new_game(1, 0, game_script("on new_game:\n    mhp = 5\n", "game.txt").script());
    EXPECT_FALSE(game::is_running());
    EXPECT_TRUE(game_access::game_over());
    game_session::begin_new_game(1, 0, game_script("", "game.txt").script());
    EXPECT_TRUE(game_access::game_over());
}

TEST_F(GameStart, ACommandLineSaveIsLoadedByItsFileName) {
    game::hp = game::mhp = 100;
    enter_hall();
    game::auto_save();
    game_access::reset();
    game::start("/somewhere/else/Boat-0s_log.ilseas_quest_savegame");
    EXPECT_TRUE(game::is_running());
    // A file name that names no save is told, and no game runs.
    game_access::reset();
    script.tap(80, SDLK_x);
    const log_capture log;
    game::start("/x/x-1y.ilseas_quest_savegame");
    EXPECT_FALSE(game::is_running());
    EXPECT_TRUE(log.has(log_level::error, "Illegal savegame file name: '/x/x-1y.ilseas_quest_savegame'"));
}

} // namespace
} // namespace corvane::tessera::test
