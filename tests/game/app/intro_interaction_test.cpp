#include "game/app/intro_interaction.h"

#include "game/shell/input.h"
#include "game/world/game.h"

#include "stepping_fixture.h"

#include <algorithm>

namespace corvane::tessera {
namespace {

class TitleScreen : public test::stepping_fixture {
protected:
    // Opens the menu with an action key at `from` and picks the last entry, "Quit".
    int quit_from(int from) {
        tap(from, SDLK_x);
        return taps(from + 80, {SDLK_UP, SDLK_x});
    }

    static void start_a_session() {
        game_access::set_player(ptr<entity>(new corvane::test::test_entity(0, 0)));
    }
};

TEST_F(TitleScreen, QuitEndsIt) {
    quit_from(5);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_EQ(test::get_app_calls().starts, 0);
    EXPECT_EQ(test::get_app_calls().runs, 0);
}

TEST_F(TitleScreen, PlayGameRunsAStartedSessionAndEndsIt) {
    test::get_app_calls().on_start = start_a_session;
    tap(5, SDLK_x);
    const int after = taps(85, {SDLK_x});
    quit_from(after + 80);
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_EQ(test::get_app_calls().starts, 1);
    EXPECT_EQ(test::get_app_calls().runs, 1);
    EXPECT_FALSE(game::is_running());
}

TEST_F(TitleScreen, TheEntriesLeadToTheirScreens) {
    // "Delete saved game" is the second entry; a session is not running afterwards.
    tap(5, SDLK_x);
    const int after = taps(85, {SDLK_DOWN, SDLK_x});
    quit_from(after + 80);
    IntroInteraction title;
    title();
    EXPECT_EQ(test::get_app_calls().erase_menus, 1);
    EXPECT_EQ(test::get_app_calls().runs, 0);
}

TEST_F(TitleScreen, TheKeyThatOpensTheMenuPicksNothing) {
    at(5, [] { press(SDLK_x); });
    at(300, [] { release(SDLK_x); });
    taps(380, {SDLK_UP, SDLK_x});
    IntroInteraction title;
    EXPECT_EQ(title(), IntroInteraction::quit);
    EXPECT_EQ(test::get_app_calls().starts, 0);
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
        test::reset_app_calls();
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

TEST_F(TitleScreen, ASaveThatStartsNoSessionLeadsToTheIntro) {
    quit_from(5);
    skip_intro("a.ilseas_quest_savegame");
    EXPECT_EQ(test::get_app_calls().save_starts, std::vector<std::string>{"a.ilseas_quest_savegame"});
    EXPECT_EQ(steps.spoken.texts, std::vector<std::string>{"intro"});
    EXPECT_EQ(test::get_app_calls().runs, 0);
}

TEST_F(TitleScreen, ALoadedSaveRunsThenShowsTheTitle) {
    test::get_app_calls().on_start = start_a_session;
    quit_from(5);
    skip_intro("a.ilseas_quest_savegame");
    EXPECT_TRUE(steps.spoken.texts.empty());
    EXPECT_EQ(test::get_app_calls().runs, 1);
    EXPECT_FALSE(game::is_running());
}

} // namespace
} // namespace corvane::tessera
