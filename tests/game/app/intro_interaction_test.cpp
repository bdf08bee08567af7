#include "game/app/intro_interaction.h"

#include "game/shell/input.h"
#include "game/shell/quit_exception.h"
#include "game/world/game.h"
#include "game/world/game_session.h"
#include "game/world/save_game_file.h"

#include "stepping_fixture.h"
#include "support/key_events.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane::tessera {
namespace {

class TitleScreen : public test::stepping_fixture {
protected:
    TitleScreen() : previous_user_dir_(get_user_dir()) { get_user_dir() = saves.folder(); }
    ~TitleScreen() override { get_user_dir() = previous_user_dir_; }

    // Opens the menu with an action key at `from` and picks the last entry, "Quit".
    int quit_from(int from) {
        tap(from, SDLK_x);
        return taps(from + 80, {SDLK_UP, SDLK_x});
    }

    // A saved game in the town hall, the play state empty again afterwards.
    static void save_a_game(const std::string& name) {
        game_session::save_name() = name;
        game::hp = game::mhp = 100;
        game::enter_level("town/hall", 0);
        game::auto_save();
        game_access::reset();
    }

    // In a running game: the menu key, then "Save and quit". Returns the step after.
    int save_and_quit(int from) { return taps(from, {SDLK_ESCAPE, SDLK_x}); }

    bool saved(const std::string& name) const { return std::filesystem::exists(save_file_path(name)); }

    corvane::test::temp_folder saves;

private:
    std::string previous_user_dir_;
};

TEST_F(TitleScreen, QuitEndsIt) {
    quit_from(5);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_FALSE(game::is_running());
}

TEST_F(TitleScreen, PlayGameRunsTheChosenSaveUntilSaveAndQuit) {
    save_a_game("Boat's log");
    // "Play game", then the save under "New Game"; in the game, the menu's first entry.
    tap(5, SDLK_x);
    const int in_game = taps(85, {SDLK_x, SDLK_DOWN, SDLK_x});
    bool ran = false;
    at(in_game, [&ran] { ran = game::is_running(); });
    quit_from(save_and_quit(in_game + 40) + 80);
    const corvane::test::log_capture log;
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(game::is_running());
    EXPECT_EQ(log.count(log_level::error), 0u);
    EXPECT_TRUE(saved("Boat's log"));
}

TEST_F(TitleScreen, DeleteSavedGameAsksThenDeletes) {
    save_a_game("Boat's log");
    // "Delete saved game" is the second entry; then the save, then "Delete 'Boat's log'".
    tap(5, SDLK_x);
    const int after = taps(85, {SDLK_DOWN, SDLK_x, SDLK_x, SDLK_x});
    quit_from(after + 80);
    IntroInteraction title;
    title();
    EXPECT_FALSE(saved("Boat's log"));
    EXPECT_FALSE(game::is_running());
}

// A save renamed by hand, whose file is not the one its name codes to, is listed, played,
// saved and deleted under its own file.
TEST_F(TitleScreen, ASaveRenamedByHandIsPlayedAndDeletedUnderItsOwnFile) {
    save_a_game("My-Game");
    const std::string by_hand = "My-Game.ilseas_quest_savegame";
    std::filesystem::rename(save_file_path("My-Game"), saves.at(by_hand));
    tap(5, SDLK_x);
    const int in_game = taps(85, {SDLK_x, SDLK_DOWN, SDLK_x});
    bool ran = false;
    at(in_game, [&ran] { ran = game::is_running(); });
    const int back = save_and_quit(in_game + 40);
    std::vector<std::string> after_play;
    at(back + 40, [&] { after_play = saves.entries(); });
    tap(back + 80, SDLK_x);
    quit_from(taps(back + 160, {SDLK_DOWN, SDLK_x, SDLK_x, SDLK_x}) + 80);
    const corvane::test::log_capture log;
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.count(log_level::error), 0u);
    std::erase(after_play, "config");
    EXPECT_EQ(after_play, (std::vector<std::string>{by_hand, by_hand + ".bak"}));
    std::vector<std::string> after_delete = saves.entries();
    std::erase(after_delete, "config");
    EXPECT_EQ(after_delete, std::vector<std::string>());
}

// A save whose header is damaged, its length whole, is played from its backup. The quit
// save keeps the damaged bytes aside, leaves the backup as it was and writes a whole save;
// deleting the save from the title menu takes the kept file too.
TEST_F(TitleScreen, ASaveThatCouldNotLoadIsKeptAsideByTheQuitSaveAndDeletedWithIt) {
    save_a_game("Boat's log");
    save_a_game("Boat's log");
    const std::string file_name = encode_save_name("Boat's log");
    const std::string backup = saves.get(file_name + ".bak");
    std::string damaged = saves.get(file_name);
    damaged.replace(4, 12, "not_a_header");
    saves.put(file_name, damaged);
    tap(5, SDLK_x);
    const int in_game = taps(85, {SDLK_x, SDLK_DOWN, SDLK_x});
    bool ran = false;
    at(in_game + 40, [&ran] {
        ran = game::is_running();
        corvane::test::push_quit();
    });
    {
        IntroInteraction title;
        EXPECT_THROW(title(), quit_exception);
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(saves.get(file_name + ".unloadable"), damaged);
    EXPECT_EQ(saves.get(file_name + ".bak"), backup);
    game_access::reset();
    {
        const corvane::test::log_capture log;
        EXPECT_TRUE(try_load_saved_game("Boat's log"));
        EXPECT_EQ(log.count(log_level::error), 0u);
    }
    game_access::reset();

    clear_script();
    tap(5, SDLK_x);
    quit_from(taps(85, {SDLK_DOWN, SDLK_x, SDLK_x, SDLK_x}) + 80);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    std::vector<std::string> after_delete = saves.entries();
    std::erase(after_delete, "config");
    EXPECT_EQ(after_delete, std::vector<std::string>());
}

TEST_F(TitleScreen, TheKeyThatOpensTheMenuPicksNothing) {
    at(5, [] { press(SDLK_x); });
    at(300, [] { release(SDLK_x); });
    taps(380, {SDLK_UP, SDLK_x});
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_FALSE(game::is_running());
}

TEST_F(TitleScreen, EachQueuedF1OpensTheHelp) {
    at(3, [] {
        press(SDLK_F1);
        release(SDLK_F1);
        press(SDLK_F1);
        release(SDLK_F1);
    });
    // Each help closes on a menu key pressed and released inside it.
    at(20, [] {
        press(SDLK_ESCAPE);
        release(SDLK_ESCAPE);
    });
    bool second_help_shown = false;
    at(30, [this] { tiles.clear(); });
    at(50, [&] {
        second_help_shown = std::any_of(tiles.begin(), tiles.end(), [](const test::tile_draw& t) {
            return std::get<0>(t) == "quest_ilsea_walk";
        });
    });
    at(60, [] {
        press(SDLK_ESCAPE);
        release(SDLK_ESCAPE);
    });
    quit_from(100);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_TRUE(second_help_shown);
}

TEST_F(TitleScreen, TheChapterMenuOffersTheChaptersReached) {
    const struct {
        const char* max_chapter;
        int row;
        std::vector<std::string> cutscenes;
    } cases[] = {
        {"", 0, {"intro"}},
        {"", 1, {}},
        {"3", 3, {"chapter3"}},
        {"3", 4, {}},
        {"1", 1, {"chapter1a", "chapter1b"}},
        {"8", 8, {"conclusion"}},
        {"12", 7, {"chapter7"}},
    };
    for (const auto& c : cases) {
        clear_script();
        test::game_settings("general").set("max_chapter", c.max_chapter);
        int next = 80;
        for (int i = 0; i < c.row; ++i)
            next = taps(next, {SDLK_DOWN}, 20);
        // A greyed entry cannot be chosen: cancel then.
        taps(next + 20, {SDLK_x, SDLK_z});
        view_chapters();
        EXPECT_EQ(steps.spoken.texts, c.cutscenes) << c.max_chapter << " " << c.row;
    }
    test::game_settings("general").set("max_chapter", "");
}

TEST_F(TitleScreen, RunIntroPlaysTheIntroThenTheTitle) {
    quit_from(5);
    run_intro();
    EXPECT_EQ(steps.spoken.texts, std::vector<std::string>{"intro"});
}

TEST_F(TitleScreen, TheCaveKeepsScrollingPastTheSignedRangeOfTheClock) {
    const auto picture_at = [this](std::uint32_t ms) {
        game_clock::set_tick_source([ms] { return ms; });
        IntroInteraction().draw();
        std::vector<unsigned int> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(screen.at(x, y));
        return pixels;
    };
    // The cave moves a pixel every 64 ms; at 2^30 ms four times the clock has wrapped once
    // round the 32 bits, back to where it started.
    const std::vector<unsigned int> early = picture_at(640);
    EXPECT_NE(picture_at(640 + 64), early);
    EXPECT_EQ(picture_at((1u << 30) + 640), early);
}

TEST_F(TitleScreen, ASaveThatDoesNotLoadIsToldThenTheIntroPlays) {
    // A key closes "Unable to load the saved game."; then the title quits.
    tap(5, SDLK_x);
    quit_from(85);
    const corvane::test::log_capture log;
    skip_intro("a.ilseas_quest_savegame");
    EXPECT_TRUE(log.contains("Error loading savegame file '" + save_file_path("a") +
                             "': Unable to open savegame file for reading"));
    EXPECT_EQ(steps.spoken.texts, std::vector<std::string>{"intro"});
    EXPECT_FALSE(game::is_running());
}

TEST_F(TitleScreen, ALoadedSaveRunsThenShowsTheTitle) {
    save_a_game("a");
    quit_from(save_and_quit(5) + 80);
    skip_intro("/elsewhere/a.ilseas_quest_savegame");
    EXPECT_TRUE(steps.spoken.texts.empty());
    EXPECT_FALSE(game::is_running());
}

} // namespace
} // namespace corvane::tessera
