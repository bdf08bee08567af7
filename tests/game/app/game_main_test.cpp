#include "game/app/game_main.h"

#include "brightloom/display.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/world/game.h"
#include "res_archive_writer.h"
#include "util/test_fonts.h"

#include "support/cutscene_watch.h"
#include "support/dummy_video.h"
#include "support/key_events.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

// The game's main function in this process, on SDL's dummy video driver, over a folder of
// its own: "res/res00" is the game's content pack, "res/res00p" a patch that holds another
// version text and an intro that says its name. A clock that moves on at every look runs
// the screens, presses the keys of a script and watches the speech bubbles.
class GameMain : public ::testing::Test {
protected:
    GameMain() {
        corvane::test::use_dummy_video();
        archive = std::filesystem::path(resources.folder()) / "res" / "res00p";
        write_archive(true);
        std::filesystem::create_symlink(std::string(CORVANE_GAME_DIR) + "res/res00",
                                        archive.parent_path() / "res00");
        set_stress_test_delay([this](unsigned int ms) {
            EXPECT_EQ(ms, 1000u);
            ++waits;
        });
        game_clock::set_tick_source([this] { return look(); });
        // The dummy driver's window never has the focus a player's window has.
        game_clock::set_window_flags_source(
            [] { return brightloom::display::shown | brightloom::display::input_focus; });
    }
    ~GameMain() override {
        game_clock::set_window_flags_source(nullptr);
        game_clock::set_tick_source(nullptr);
        set_stress_test_delay(nullptr);
    }

    // Without the version text, the content pack is left out too.
    void write_archive(bool with_version) {
        std::vector<tools::res_member> members = {
            {"fonts/VeraSeBd.ttf", corvane::test::read_font_file(corvane::test::vera_serif_bold_path)},
            {"cutscenes/intro.txt", intro}};
        if (with_version)
            members.push_back({"version.txt", "1.2 test\n"});
        std::filesystem::create_directories(archive.parent_path());
        std::ofstream(archive, std::ios::binary) << tools::write_res_archive(members, {}).bytes;
    }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "game");
        return game_main(args, user.folder(), resources.folder() + "/");
    }

    // Another look at the clock, 20 ms on. A run that never ends is closed at the last look.
    std::uint32_t look() {
        script.look();
        spoken.look();
        if (!spoken.texts.empty() && waits_when_spoken < 0)
            waits_when_spoken = waits;
        const bool ended = !spoken.texts.empty() && game::speech_bubbles.empty();
        if ((quit_when_spoken && !spoken.texts.empty()) || (quit_after_cutscene && ended) ||
            script.looks == last_look) {
            quit_when_spoken = quit_after_cutscene = false;
            corvane::test::push_quit();
        }
        return now += 20;
    }

    // The texts in this order, others allowed between them.
    static bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
        auto at = lines.begin();
        for (const std::string& w : wanted) {
            at = std::find(at, lines.end(), w);
            if (at == lines.end())
                return false;
            ++at;
        }
        return true;
    }

    static constexpr int last_look = 5000;

    std::string intro = corvane::test::speaking_cutscene("intro");
    corvane::test::temp_folder resources;
    corvane::test::temp_folder user;
    std::filesystem::path archive;
    int waits = 0;
    int waits_when_spoken = -1;
    std::uint32_t now = 100000;
    corvane::test::key_script script;
    bool quit_when_spoken = false;
    bool quit_after_cutscene = false;
    corvane::test::bubble_watch spoken;
};

// Test mode: the end pauses, fire plays the cutscene again and the menu key leaves.
const std::vector<corvane::test::key_script::key_event> replay_then_leave = {
    {100, SDLK_x, true}, {110, SDLK_x, false}, {200, SDLK_ESCAPE, true}, {210, SDLK_ESCAPE, false}};

TEST_F(GameMain, PlayRunsOnlyThatCutsceneInTestModeThenShutsDownInOrder) {
    corvane::test::log_capture log;
    script.keys = replay_then_leave;
    EXPECT_EQ(run({"play", "intro"}), 0);
    EXPECT_EQ(spoken.texts, (std::vector<std::string>{"intro", "intro"}));
    EXPECT_GT(script.looks, 200);
    EXPECT_LT(script.looks, last_look);
    const std::vector<std::string> lines = log.texts(log_level::info);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "In main");
    EXPECT_EQ(lines.back(), "Returning from main...");
    EXPECT_TRUE(in_order(lines, {"In main", "display settings loaded.", "Shutting down...",
                                 "Shutting down sound system...", "Sound system successfully shut down.",
                                 "Shutting down input...", "Input successfully shut down.", "Shutting down SDL...",
                                 "SDL successfully shut down.", "Returning from main..."}));
    EXPECT_FALSE(log.contains("Stress testing music..."));
    EXPECT_EQ(get_user_dir(), user.folder());
    EXPECT_EQ(get_version_string(), "1.2 test");
}

TEST_F(GameMain, TheStressTestRunsFirstAndWaitsFifteenTimes) {
    corvane::test::log_capture log;
    script.keys = replay_then_leave;
    EXPECT_EQ(run({"--stress-test", "play", "intro"}), 0);
    EXPECT_EQ(waits, 15);
    EXPECT_EQ(waits_when_spoken, 15);
    EXPECT_TRUE(in_order(log.texts(), {"display settings loaded.", "Stress testing music...",
                                       "Finished stress tests.", "Shutting down..."}));
}

TEST_F(GameMain, ASaveFileStartUsesItsOwnFolderAndACloseRequestEndsItNormally) {
    // The stress test's last wait sends the close request; what follows a save that does
    // not load is tested with the title screen.
    set_stress_test_delay([this](unsigned int) {
        if (++waits == 15)
            corvane::test::push_quit();
    });
    const std::string folder = user.folder() + "/saves";
    corvane::test::log_capture log;
    EXPECT_EQ(run({"--stress-test", folder + "/a.ilseas_quest_savegame"}), 0);
    EXPECT_TRUE(log.contains("SDL successfully shut down."));
    EXPECT_TRUE(spoken.texts.empty());
    EXPECT_EQ(get_user_dir(), folder);
}

TEST_F(GameMain, AQuitRequestEndsWithZeroAfterTheShutDown) {
    // The close request comes while the intro plays.
    quit_when_spoken = true;
    corvane::test::log_capture log;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(spoken.texts, std::vector<std::string>{"intro"});
    EXPECT_LT(script.looks, last_look);
    EXPECT_FALSE(log.contains("Shutting down..."));
    EXPECT_TRUE(in_order(log.texts(), {"Shutting down sound system...", "Shutting down input...",
                                       "SDL successfully shut down.", "Returning from main..."}));
}

TEST_F(GameMain, WithoutArgumentsTheIntroLeadsToTheTitleScreen) {
    // A close request once the intro has ended by itself (not in test mode): the title
    // screen's first step quits.
    quit_after_cutscene = true;
    corvane::test::log_capture log;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(spoken.texts, std::vector<std::string>{"intro"});
    EXPECT_LT(script.looks, last_look);
    // The title screen's cave, picture and font are in the content pack.
    for (const std::string& line : log.texts(log_level::error))
        for (const char* folder : {"maps/", "tilesets/", "fonts/"})
            EXPECT_EQ(line.find(folder), std::string::npos) << line;
}

TEST_F(GameMain, OneProcessStartsRunsAndShutsTheGameDownTwice) {
    // The intro shows a room of the pack for a while before the title screen: the second
    // start loads the room's maps and the title's again, as the first did, and draws them.
    intro = "level town/plaza 0 0\nadvance 50\n" + intro;
    write_archive(true);
    std::vector<std::vector<std::string>> loads;
    for (int start = 1; start <= 2; ++start) {
        script = corvane::test::key_script();
        spoken = corvane::test::bubble_watch();
        quit_after_cutscene = true;
        const corvane::test::log_capture log;
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(spoken.texts, std::vector<std::string>{"intro"});
        EXPECT_LT(script.looks, last_look);
        loads.emplace_back();
        for (const std::string& line : log.texts())
            if (line.rfind("Loading tile map ", 0) == 0)
                loads.back().push_back(line);
    }
    EXPECT_FALSE(loads[0].empty());
    EXPECT_EQ(loads[1], loads[0]);
}

TEST_F(GameMain, AfterTheShutDownTheGameDrawsOnNothing) {
    quit_after_cutscene = true;
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(display::get_render_context().target, brightloom::render_context().target);
    // The window's context, which a presented frame clears, must not reach the closed display.
    display::show_back_buffer();
}

TEST_F(GameMain, AStartWithoutThePatchArchiveLogsNoErrorUntilItShutsDown) {
    std::filesystem::remove(archive);
    // The dummy video driver has no OpenGL: trying it first would log its own failure.
    user.put("config", "[display]\ndriver=software\n");
    quit_after_cutscene = true;
    corvane::test::log_capture log;
    EXPECT_EQ(run({}), 0);
    EXPECT_FALSE(spoken.texts.empty());
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Shutting down sound system...", "Sound system successfully shut down.",
                                        "Returning from main..."}));
}

TEST_F(GameMain, AMissingVersionTextIsAFailure) {
    write_archive(false);
    const std::filesystem::path pack = archive.parent_path() / "res00";
    std::filesystem::remove(pack);
    std::ofstream(pack, std::ios::binary) << tools::write_res_archive({{"cutscenes/intro.txt", intro}}, {}).bytes;
    corvane::test::log_capture log;
    EXPECT_EQ(run({"play", "intro"}), 1);
    EXPECT_TRUE(spoken.texts.empty());
    EXPECT_TRUE(log.contains("SDL successfully shut down."));
    EXPECT_TRUE(log.has(log_level::error, "Returning from main..."));
}

TEST_F(GameMain, AStartWithoutThePackNamesItAndIsAFailure) {
    const std::filesystem::path pack = archive.parent_path() / "res00";
    std::filesystem::remove(pack);
    corvane::test::log_capture log;
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(spoken.texts.empty());
    EXPECT_TRUE(log.has(log_level::error, "The game's resource archive is missing: '" + pack.string() + "'"));
    EXPECT_TRUE(in_order(log.texts(), {"SDL successfully shut down.", "Returning from main..."}));
}

TEST_F(GameMain, AMediaLibraryThatCannotStartIsAFailure) {
    setenv("SDL_VIDEODRIVER", "bogus", 1);
    corvane::test::log_capture log;
    EXPECT_EQ(run({"play", "intro"}), 1);
    const std::vector<std::string> errors = log.texts(log_level::error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Error initializing SDL: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "Returning from main...");
    EXPECT_FALSE(log.contains("Shutting down SDL..."));
}

} // namespace
} // namespace corvane::tessera
