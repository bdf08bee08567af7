#pragma once

#include <string>
#include <vector>

namespace corvane::tessera {

// What the command line asks the game to do: a final "play <cutscene>"; a save file as
// the last argument (its folder then holds the settings and saves); else the intro and
// the title screen. "--stress-test" among the other arguments plays the songs first.
struct command_line_start {
    enum mode_type { normal, cutscene, save_game };

    mode_type mode = normal;
    // The cutscene or the save file's name (without its folder).
    std::string name;
    // The game's user folder: the engine's per-user folder, or the save file's folder.
    std::string user_dir;
    bool stress_test = false;
};

// args[0] is the program; engine_user_dir is the engine's per-user folder.
command_line_start read_command_line(const std::vector<std::string>& args, const std::string& engine_user_dir);

} // namespace corvane::tessera
