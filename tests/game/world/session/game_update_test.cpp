#include "game/shell/quit_exception.h"
#include "game/sound/music.h"
#include "game/sound/sound.h"
#include "game/world/game_state.h"
#include "game/world/inventory.h"

#include "session_fixture.h"
#include "support/log_capture.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace corvane::tessera::test {
namespace {

using corvane::test::log_capture;
using corvane::test::test_entity;

// An object that stays active, counts its updates and runs a test's action when updated.
class actor : public test_entity {
public:
    actor(int z_order = 16) : test_entity(0, 0) { z = z_order; }
    bool is_always_active() const override { return true; }
    void update() override {
        ++updates;
        if (on_update)
            on_update();
    }
    boost::shared_ptr<Sound> get_music() const override {
        ++music_asks;
        return song;
    }
    void draw_hud() const override { ++huds; }

    int updates = 0;
    mutable int music_asks = 0;
    mutable int huds = 0;
    boost::shared_ptr<Sound> song;
    std::function<void()> on_update;
};

ptr<actor> add_actor(int z = 16) {
    ptr<actor> a(new actor(z));
    game::add_object(a);
    return a;
}

class GameUpdate : public session_fixture {
protected:
    GameUpdate() {
        enter_hall();
        take_state_snapshot();
    }
};

TEST_F(GameUpdate, AnOpenDoorClosesWithItsSoundAfterThirtyTwoSteps) {
    game_access::reset();
    enter_hall(2);
    EXPECT_EQ(game_access::door_counter(2), 32);
    const Sound* close = get_sound("close").get();
    for (int i = 0; i < 31; ++i)
        update();
    EXPECT_TRUE(game::is_door_open(2));
    EXPECT_EQ(std::count(corvane::test::sounds_played().begin(), corvane::test::sounds_played().end(), close), 0);
    update();
    EXPECT_FALSE(game::is_door_open(2));
    EXPECT_EQ(std::count(corvane::test::sounds_played().begin(), corvane::test::sounds_played().end(), close), 1);
}

TEST_F(GameUpdate, AnObjectAddedBehindTheCurrentOneUpdatesInTheSameStep) {
    const ptr<actor> spawner = add_actor(16);
    const ptr<actor> behind(new actor(20));
    const ptr<actor> before(new actor(4));
    spawner->on_update = [&] {
        if (spawner->updates == 1) {
            game::add_object(behind);
            game::add_object(before);
        }
    };
    update();
    EXPECT_EQ(behind->updates, 1);
    EXPECT_EQ(before->updates, 0);
    update();
    EXPECT_EQ(before->updates, 1);
}

TEST_F(GameUpdate, WhilePlayerPhaseIsSetOnlyThePlayerMoves) {
    const ptr<actor> other = add_actor();
    game::var("player_phase") = 1;
    update();
    EXPECT_EQ(other->updates, 0);
    EXPECT_TRUE(other->alive);
    game::var("player_phase") = 0;
    update();
    EXPECT_EQ(other->updates, 1);
}

TEST_F(GameUpdate, ObjectsOutsideTheActiveAreaAreDeactivatedAndRemoved) {
    ptr<entity> far(new test_entity(100000, 100000));
    game::add_object(far);
    update();
    EXPECT_FALSE(far->alive);
    EXPECT_EQ(std::count(game_access::objects().begin(), game_access::objects().end(), far), 0);
}

TEST_F(GameUpdate, TheFirstLiveObjectWithASongDecidesTheMusic) {
    const ptr<actor> dead = add_actor();
    dead->alive = false;
    const ptr<actor> boss = add_actor();
    boss->song = music::get("boss");
    const ptr<actor> later = add_actor();
    later->song = music::get("other");
    update();
    EXPECT_EQ(dead->music_asks, 0);
    EXPECT_EQ(boss->music_asks, 1);
    EXPECT_EQ(later->music_asks, 0);
}

TEST_F(GameUpdate, ASnapshotRequestWaitsWhileThePlayerIsDead) {
    std::filesystem::remove(save_file());
    game::save_state_snapshot();
    game::hp = 0;
    update();
    EXPECT_TRUE(game_access::snapshot_requested());
    EXPECT_FALSE(std::filesystem::exists(save_file()));
    game::hp = 10;
    update();
    EXPECT_FALSE(game_access::snapshot_requested());
    EXPECT_TRUE(std::filesystem::exists(save_file()));
}

TEST_F(GameUpdate, EndingTheGameInsideAnUpdateStopsTheStep) {
    const ptr<actor> ender = add_actor(16);
    const ptr<actor> behind = add_actor(20);
    ender->on_update = [] { game::end(); };
    const log_capture log;
    update();
    EXPECT_EQ(behind->updates, 0);
    EXPECT_FALSE(game::is_running());
    EXPECT_EQ(log.count(log_level::error), 0u);
}

// Leaving a room deactivates it; it asks for the room again each time.
class room_queuer : public actor {
public:
    void deactivate() override {
        entity::deactivate();
        game::queue_level("town/hall", 0);
    }
};

TEST_F(GameUpdate, ARoomThatKeepsQueuingItselfEndsTheGame) {
    game::add_object(ptr<entity>(new room_queuer));
    game::queue_level("town/hall", 0);
    const log_capture log;
    update();
    EXPECT_FALSE(game::is_running());
    EXPECT_TRUE(log.has(log_level::error, "Too many room changes in one step: 'town/hall'"));
}

TEST_F(GameUpdate, TheMenuTitleNamesChapterAndDifficulty) {
    const struct {
        int chapter;
        int difficulty;
        const char* title;
    } cases[] = {
        {1, 1, "Chapter I - Normal"}, {0, 1, "Chapter ? - Normal"}, {7, 2, "Chapter VII - Hard"},
        {4, 0, "Chapter IV - Easy"},  {8, 3, "Chapter ? - ?"},
    };
    for (const auto& c : cases) {
        game::var("chapter") = c.chapter;
        game::var("difficulty") = c.difficulty;
        EXPECT_EQ(game_session::in_game_menu_title(), c.title);
    }
}

TEST_F(GameUpdate, AnUnboundKeyShowsTheHintAndAHotKeyWithoutItsItemDoesNothing) {
    const int potion = item_name_to_num("HEALING_POTION");
    press(SDLK_0);
    update();
    release(SDLK_0);
    EXPECT_EQ(game_session::help_hint_timer(), 0);
    EXPECT_EQ(game::get_inventory().entries[std::size_t(potion)].count, 0);
    press(SDLK_7);
    update();
    release(SDLK_7);
    EXPECT_EQ(game_session::help_hint_timer(), 128);
    for (int i = 0; i < 127; ++i)
        update();
    EXPECT_EQ(game_session::help_hint_timer(), 1);
    update();
    EXPECT_EQ(game_session::help_hint_timer(), 0);
}

TEST_F(GameUpdate, AHotKeyUsesItsItemWhileThePlayerLives) {
    // Using a spell without a use script puts it on; a dead player's key is dropped.
    const int ice = item_name_to_num("ICE_MAGIC");
    game::get_inventory().add(ice, 1);
    game::hp = 0;
    press(SDLK_1);
    update();
    release(SDLK_1);
    EXPECT_FALSE(game::get_inventory().entries[std::size_t(ice)].equipped);
    game::hp = 10;
    press(SDLK_1);
    update();
    EXPECT_TRUE(game::get_inventory().entries[std::size_t(ice)].equipped);
    EXPECT_EQ(game_session::help_hint_timer(), 0);
    // The equipped spell draws without an error.
    const log_capture log;
    game::draw(game::get_view(0));
    EXPECT_EQ(log.count(log_level::error), 0u);
}

class GameRun : public GameUpdate {
protected:
    GameRun() { run_by_script(); }

    // The game user folder becomes one where no file can be made: below a regular file.
    void block_saves() {
        put("blocker", "");
        get_user_dir() = at("blocker/saves");
    }

    bool menu_drawn() const {
        return std::any_of(tiles.begin(), tiles.end(),
                           [](const tile_draw& t) { return std::get<0>(t) == "border"; });
    }
};

TEST_F(GameRun, SaveAndQuitEndsTheGameSavedWhenTheMenuOpened) {
    std::filesystem::remove(save_file());
    game::var("gold") = 3;
    script.taps(10, {SDLK_ESCAPE, SDLK_x});
    game::run();
    EXPECT_FALSE(game::is_running());
    ASSERT_TRUE(std::filesystem::exists(save_file()));
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_EQ(game::var("gold"), 3);
}

TEST_F(GameRun, AQuitRequestSavesTheRunningGameFirst) {
    std::filesystem::remove(save_file());
    game::var("gold") = 8;
    script.at(10, corvane::test::push_quit);
    try {
        game::run();
        ADD_FAILURE() << "the game did not quit";
    } catch (const quit_exception& quit) {
        EXPECT_FALSE(quit.game_unsaved);
    }
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_EQ(game::var("gold"), 8);
}

// A quit is no failure: with the in-game menu open the game, saved as the menu opened,
// ends without an error logged.
TEST_F(GameRun, AQuitWithTheMenuOpenLogsNoFailure) {
    std::filesystem::remove(save_file());
    game::var("gold") = 5;
    script.tap(10, SDLK_ESCAPE);
    bool open = false;
    script.at(60, [this, &open] {
        open = menu_drawn();
        corvane::test::push_quit();
    });
    const log_capture log;
    try {
        game::run();
        ADD_FAILURE() << "the game did not quit";
    } catch (const quit_exception& quit) {
        EXPECT_FALSE(quit.game_unsaved);
    }
    EXPECT_TRUE(open);
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>());
    game_access::reset();
    ASSERT_TRUE(try_load_saved_game("Boat's log"));
    EXPECT_EQ(game::var("gold"), 5);
}

TEST_F(GameRun, AQuitRequestWhoseSaveFailsLeavesMarkedUnsaved) {
    block_saves();
    script.at(10, corvane::test::push_quit);
    const log_capture log;
    try {
        game::run();
        ADD_FAILURE() << "the game did not quit";
    } catch (const quit_exception& quit) {
        EXPECT_TRUE(quit.game_unsaved);
    }
    EXPECT_TRUE(log.has(log_level::error, "Unable to open savegame file for writing"));
}

TEST_F(GameRun, SaveAndQuitThatCannotSaveSaysSoAndStaysInTheGame) {
    block_saves();
    // The menu opens at 10 and "Save and quit" is chosen at 90; a window then stands over
    // the game, which does not step, until a key closes it.
    script.taps(10, {SDLK_ESCAPE, SDLK_x});
    int frame = -1;
    script.at(130, [this, &frame] {
        tiles.clear();
        frame = game::get_frame();
    });
    bool told = false;
    script.at(200, [this, &frame, &told] { told = menu_drawn() && game::get_frame() == frame; });
    script.tap(220, SDLK_x);
    bool stayed = false;
    script.at(300, [this, &frame, &stayed] {
        stayed = game::is_running() && game::get_frame() > frame;
        get_user_dir() = folder();
    });
    // Saving works again: "Save and quit" now ends the game.
    script.taps(320, {SDLK_ESCAPE, SDLK_x});
    const log_capture log;
    game::run();
    EXPECT_TRUE(told);
    EXPECT_TRUE(stayed);
    const std::vector<std::string> errors = log.texts(log_level::error);
    // As the menu opened and once more for "Save and quit".
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unable to open savegame file for writing"), 2);
    EXPECT_FALSE(game::is_running());
    EXPECT_TRUE(std::filesystem::exists(save_file()));
}

TEST_F(GameRun, FElevenWithUpHeldShowsTheVariables) {
    // Without up: nothing; with up: the pull-down, which the menu key closes; then quit.
    script.tap(10, SDLK_F11);
    script.at(30, [this] { EXPECT_FALSE(menu_drawn()); });
    script.at(40, [] { corvane::test::push_key(true, SDLK_UP); });
    script.tap(50, SDLK_F11);
    script.at(70, [this] { EXPECT_TRUE(menu_drawn()); });
    script.at(80, [] { corvane::test::push_key(false, SDLK_UP); });
    script.taps(200, {SDLK_ESCAPE, SDLK_ESCAPE, SDLK_x});
    game::run();
    EXPECT_FALSE(game::is_running());
}

TEST_F(GameRun, AfterDeathTryAgainReturnsToTheSnapshotAndQuitSavesIt) {
    const struct {
        const char* what;
        std::initializer_list<SDL_Keycode> keys;
        bool running;
    } cases[] = {
        {"try again", {SDLK_x, SDLK_x}, true},
        {"quit", {SDLK_x, SDLK_DOWN, SDLK_x}, false},
        {"cancel", {SDLK_x, SDLK_ESCAPE}, false},
    };
    for (const auto& c : cases) {
        game_access::reset();
        std::filesystem::remove(save_file());
        enter_hall();
        game::hp = 60;
        take_state_snapshot();
        game::hp = 0;
        script.clear();
        const int after = script.taps(10, c.keys);
        // A running game is left by the menu's "Save and quit".
        if (c.running)
            script.taps(after + 40, {SDLK_ESCAPE, SDLK_x});
        bool restored = false;
        script.at(after + 20, [&restored] { restored = game::is_running() && game::hp == 60; });
        game::run();
        EXPECT_EQ(restored, c.running) << c.what;
        game_access::reset();
        ASSERT_TRUE(try_load_saved_game("Boat's log")) << c.what;
        EXPECT_EQ(game::hp, 60) << c.what;
    }
}

class GameDraw : public GameUpdate {
protected:
    static unsigned red(unsigned pixel) { return (pixel >> 16) & 0xFF; }
};

TEST_F(GameDraw, AStatusBarFillsItsMiddleUpToTheFill) {
    // Length 40, fill 20 at x 16: the left end to 32, the middle to 57, the right end to 73.
    game::draw_status_bar(16, 16, 0, false, 40, 20);
    const int row = 16 + 7;
    EXPECT_GT(red(screen.at(33, row)), 0x60u);
    EXPECT_GT(red(screen.at(51, row)), 0x60u);
    EXPECT_LT(red(screen.at(53, row)), 0x30u);
    EXPECT_LT(red(screen.at(70, row)), 0x30u);
    EXPECT_EQ(screen.at(72, 16 + 3), screen.at(40, 16 + 3));
    EXPECT_EQ(screen.at(74, row), screen.at(74, 2));
    // Right-aligned, the same bar ends at x.
    game::draw_status_bar(600, 100, 1, true, 40, 40);
    EXPECT_NE(screen.at(599, 100 + 3), screen.at(599, 2));
    EXPECT_EQ(screen.at(601, 100 + 3), screen.at(601, 2));
    EXPECT_GT(screen.at(590, 100 + 7) & 0xFF, 0x60u);
}

TEST_F(GameDraw, AMissingDifficultyDrawsTheBarsAtEasysHalfLength) {
    // Health and mana 100: halved, each bar ends at x 83; whole, x 96 is inside it.
    const struct {
        const char* what;
        int difficulty;
        bool half;
    } cases[] = {{"missing", -1, true}, {"Easy", 0, true}, {"Normal", 1, false}, {"Hard", 2, false}};
    for (const auto& c : cases) {
        game_access::reset();
        game::hp = game::mhp = game::mp = game::mmp = 100;
        if (c.difficulty >= 0)
            game::var("difficulty") = c.difficulty;
        screen.clear_buffers(brightloom::buffer_bits::color_buffer);
        game::draw(game::get_view(0));
        for (const int row : {16 + 7, 32 + 7})
            EXPECT_EQ(screen.at(96, row) == screen.at(300, row), c.half) << c.what << " " << row;
    }
}

TEST_F(GameDraw, AFrameDrawnWithoutADifficultyAddsNoGameVariable) {
    game_access::reset();
    game::hp = game::mhp = game::mp = game::mmp = 100;
    game::var("chapter") = 3;
    game::draw(game::get_view(0));
    EXPECT_EQ(game_access::variables(), (std::map<std::string, int>{{"chapter", 3}}));
}

TEST_F(GameDraw, OverlaysOfLiveObjectsAreDrawnWithoutASpell) {
    const ptr<actor> live = add_actor();
    const ptr<actor> dead = add_actor();
    dead->alive = false;
    const log_capture log;
    game::draw(game::get_view(0));
    EXPECT_EQ(live->huds, 1);
    EXPECT_EQ(dead->huds, 0);
    EXPECT_EQ(log.count(log_level::error), 0u);
}

} // namespace
} // namespace corvane::tessera::test
