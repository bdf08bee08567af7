/*
 * Checks how read_command_line turns an argument list and a default user folder, "USER", into a
 * start mode, a name, a user folder and the stress-test flag.
 */
#include "game/app/command_line_start.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

using start = command_line_start;

// The first argument is the program and is never read as an option. "--stress-test" counts only
// when spelled exactly. "play" takes the next argument as a cutscene name, even one that looks
// like an option. A save file as the last argument gives save_game, its folder as the user folder,
// and an empty folder when it has none. An extension alone, or a trailing extra argument, gives a
// normal start.
TEST(CommandLineStart, TheEndOfTheArgumentsChoosesTheStart) {
    const struct {
        std::vector<std::string> args;
        start::mode_type mode;
        std::string name;
        std::string user_dir;
        bool stress_test;
    } cases[] = {
        {{"game"}, start::normal, "", "USER", false},
        {{"game", "play", "intro"}, start::cutscene, "intro", "USER", false},
        {{"game", "--stress-test", "play", "intro"}, start::cutscene, "intro", "USER", true},
        {{"game", "play"}, start::normal, "", "USER", false},
        {{"game", "saves/a.ilseas_quest_savegame"}, start::save_game, "a.ilseas_quest_savegame", "saves", false},
        {{"game", "--stress-test", "a.ilseas_quest_savegame"}, start::save_game, "a.ilseas_quest_savegame", "", true},
        {{"game", ".ilseas_quest_savegame"}, start::normal, "", "USER", false},
        {{"game", "a.ilseas_quest_savegame", "x"}, start::normal, "", "USER", false},
        {{"game", "--stress-test=1"}, start::normal, "", "USER", false},
        {{"game", "-stress-test"}, start::normal, "", "USER", false},
        {{"game", "--Stress-Test"}, start::normal, "", "USER", false},
        {{"game", "--stress-test"}, start::normal, "", "USER", true},
        {{"game", "play", "--stress-test"}, start::cutscene, "--stress-test", "USER", false},
        {{"--stress-test", "play", "intro"}, start::cutscene, "intro", "USER", false},
    };
    for (const auto& c : cases) {
        const start s = read_command_line(c.args, "USER");
        // The last argument names the failing case in the message.
        EXPECT_EQ(s.mode, c.mode) << c.args.back();
        EXPECT_EQ(s.name, c.name) << c.args.back();
        EXPECT_EQ(s.user_dir, c.user_dir) << c.args.back();
        EXPECT_EQ(s.stress_test, c.stress_test) << c.args.back();
    }
}

} // namespace
} // namespace corvane::tessera
