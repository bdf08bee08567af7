/*
 * Reads a start request from the trailing command-line arguments. It tries "play <name>" first,
 * then a save file path, and otherwise leaves the normal start. Only the arguments before the
 * start request are searched for "--stress-test".
 */
#include "game/app/command_line_start.h"

#include "util/project_config.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace corvane::tessera {
namespace {

// The argument must be strictly longer than the extension, so the bare extension alone does not
// count as a save file.
bool names_save_file(const std::string& argument) {
    static const std::size_t suffix_length = std::strlen(project_config::savegame_extension);
    return argument.size() > suffix_length &&
           argument.compare(argument.size() - suffix_length, suffix_length, project_config::savegame_extension) == 0;
}

// Splits the save file's path into its folder and name; false when the path library fails.
bool split_save_path(const std::string& argument, command_line_start& start) {
    try {
        const boost::filesystem::path path(argument);
        std::string folder = path.parent_path().string();
        std::string name = path.filename().string();
        // Both parts are assigned only after both were computed, so a failure leaves start
        // unchanged.
        start.user_dir = std::move(folder);
        start.name = std::move(name);
        return true;
    } catch (const boost::filesystem::filesystem_error&) {
        return false;
    }
}

} // namespace

command_line_start read_command_line(const std::vector<std::string>& args, const std::string& engine_user_dir) {
    command_line_start start;
    start.user_dir = engine_user_dir;
    const std::size_t n = args.size();
    std::size_t options_end = n;
    // n >= 3 keeps args[0], the program, from being read as "play"; {"game", "play", "intro"}
    // gives a cutscene named "intro".
    if (n >= 3 && args[n - 2] == "play") {
        start.mode = command_line_start::cutscene;
        start.name = args[n - 1];
        options_end = n - 2;
    } else if (n >= 2 && names_save_file(args[n - 1]) && split_save_path(args[n - 1], start)) {
        start.mode = command_line_start::save_game;
        options_end = n - 1;
    }
    // The search starts at index 1, or at 0 for an empty list, and stops before the start
    // arguments.
    start.stress_test = std::find(args.begin() + std::min<std::size_t>(1, n), args.begin() + options_end,
                                  "--stress-test") != args.begin() + options_end;
    return start;
}

} // namespace corvane::tessera
