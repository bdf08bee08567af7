// The built game run as a player runs it, under the test command's X server: scripted keys
// through a new game and back, then the saved game from the command line, on both drivers;
// and once with real X key presses from xdotool.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

// Events ~120 steps apart: the title's pull-down and every menu have opened by the next one.
// "Save and quit" is taken when X goes down; the title comes back while X is still held, and
// a held action opens its menu at once. Up wraps the menu's selection to "Quit".
const char new_game_script[] =
    "1 down Escape\n3 up Escape\n"              // skip the intro
    "120 down X\n126 up X\n"                    // the title's menu
    "240 down X\n246 up X\n"                    // "Play game"
    "360 down X\n366 up X\n"                    // "New Game"
    "480 text Tester\n"                         // the save's name
    "540 down Return\n546 up Return\n"
    "660 down X\n666 up X\n"                    // "Normal"
    "780 down X\n786 up X\n"                    // "Chapter I"
    "900 down Escape\n906 up Escape\n"          // skip its two scenes
    "1020 down Escape\n1026 up Escape\n"
    "1200 down Right\n1500 up Right\n"          // walk right
    "1620 down Escape\n1626 up Escape\n"        // the game's menu
    "1740 down X\n1746 up X\n"                  // "Save and quit", and the title's menu
    "1920 down Up\n1926 up Up\n"                // to "Quit"
    "2040 down X\n2046 up X\n"
    "2940 quit\n";                              // a safety net only

// The saved game from the command line goes straight to its room.
const char saved_game_script[] =
    "120 down Escape\n126 up Escape\n"          // the game's menu
    "240 down X\n246 up X\n"                    // "Save and quit", and the title's menu
    "420 down Up\n426 up Up\n"                  // to "Quit"
    "540 down X\n546 up X\n"
    "1500 quit\n";

bool have_display() { return std::getenv("DISPLAY") != nullptr; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            list.push_back(line);
    return list;
}

std::vector<std::string> saves(const game_process& game) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(game.user_folder()))
        if (entry.path().extension() == ".ilseas_quest_savegame")
            found.push_back(entry.path().string());
    return found;
}

std::string user_log(const game_process& game, const char* name) {
    return game.home().get(std::string("data/Corvane/Ilsea's Quest/") + name);
}

// The only lines a clean run logs at err: the shut-down's own lines.
void expect_clean_error_log(const game_process& game) {
    const std::regex allowed("Shutting down sound system\\.\\.\\.$|Sound system successfully shut down\\.$|"
                             "Returning from main\\.\\.\\.$");
    const std::vector<std::string> logged = lines(user_log(game, "error_log.txt"));
    EXPECT_FALSE(logged.empty());
    for (const std::string& line : logged)
        EXPECT_TRUE(std::regex_search(line, allowed)) << line;
}

// "Shutting down..." is logged only when the game's start returns by itself, here through the
// title's "Quit"; a quit request, the scripts' safety net among them, unwinds past it.
bool quit_from_the_title_menu(const game_process& game) {
    const std::vector<std::string> logged = lines(user_log(game, "log.txt"));
    return std::any_of(logged.begin(), logged.end(),
                       [](const std::string& line) { return line.ends_with("Shutting down..."); });
}

// The tile maps in the order the run first loaded them.
std::vector<std::string> maps_loaded(const game_process& game) {
    const std::regex loading("Loading tile map (\\S+)\\.\\.\\.");
    std::vector<std::string> maps;
    for (const std::string& line : lines(user_log(game, "log.txt"))) {
        std::smatch found;
        if (std::regex_search(line, found, loading))
            maps.push_back(found[1]);
    }
    return maps;
}

class end_to_end : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (have_display())
            return;
        if (std::getenv("CORVANE_REQUIRE_DISPLAY"))
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
};

TEST_P(end_to_end, new_game_saved_and_loaded_again) {
    game_process game(GAME_PROGRAM);
    game.use_driver(GetParam());
    game.script(new_game_script);
    const game_process::outcome first = game.run();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(quit_from_the_title_menu(game)) << "the script's safety net ended the game";
    // The title's cave, then the first room with its layers.
    const std::vector<std::string> maps = maps_loaded(game);
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.front(), "drow_cavern1");
    EXPECT_NE(std::find(maps.begin(), maps.end(), "hall"), maps.end());
    expect_clean_error_log(game);
    const std::vector<std::string> saved = saves(game);
    ASSERT_EQ(saved.size(), 1u);

    game.script(saved_game_script);
    const game_process::outcome second = game.run({saved[0]});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(quit_from_the_title_menu(game)) << "the script's safety net ended the game";
    // The saved room first, before the title's cave: no intro, no title on the way in.
    const std::vector<std::string> again = maps_loaded(game);
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again.front(), "drow_cavern1");
    EXPECT_NE(std::find(again.begin(), again.end(), "hall"), again.end());
    expect_clean_error_log(game);
}

INSTANTIATE_TEST_SUITE_P(drivers, end_to_end, ::testing::Values("opengl2", "software"));

class real_keys : public end_to_end {};

// Whether the process ends within about a minute; it is left for game_process::wait.
bool ends_by_itself(int process) {
    for (int look = 0; look < 600; ++look) {
        if (game_process::has_ended(process))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// xdotool finds the game's window by its process, gives it the focus and presses Alt+F4
// through the X server, as a player's keyboard would: nothing else ends the game, so a game
// the keys never reach is killed and the test fails. Keys to the game's menus would race the
// game's steps (a menu sliding in ignores them), so the menus are left to the scripted tests.
TEST_F(real_keys, alt_f4_ends_the_game) {
    game_process game(GAME_PROGRAM);
    game.use_driver("software");
    const int process = game.start();
    const std::string command = "timeout 120 sh -c 'w=$(xdotool search --sync --onlyvisible --pid " +
                                std::to_string(process) +
                                " | head -n 1) && xdotool windowfocus --sync $w && xdotool key alt+F4'";
    const int keys = std::system(command.c_str());
    if (keys != 0 || !ends_by_itself(process))
        kill(process, SIGKILL);
    const game_process::outcome result = game.wait(process);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(result.status, 0) << "the keys did not reach the game\n" << result.err;
}

} // namespace
} // namespace corvane::test
