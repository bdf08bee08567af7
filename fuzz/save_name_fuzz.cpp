// Reads arbitrary bytes as a command line (arguments split at zero bytes, the first the
// program) and as save-file and save names. The start mode must be the one the end of the
// list asks for; a save file named there must decode to a valid save name or raise the
// one illegal-name error; every valid name must code to a single file name in the game's
// user folder that decodes back to it, which neither it nor its backup's name is ever
// taken for a fresh file's (erasing and cleaning would remove it); a name that is taken
// for one names its target.
#include "game/app/command_line_start.h"
#include "game/shell/data_files.h"
#include "game/world/save_game_file.h"
#include "util/fs/fresh_file.h"
#include "util/project_config.h"

#include "fuzz_support.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::tessera;
using corvane::fuzz::expect;

namespace {

const std::string engine_user_dir = "/home/player/.local/share/game";
const std::string suffix = project_config::savegame_extension;

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A valid name codes to one file name in the user folder that decodes back to it.
void check_valid_name(const std::string& name) {
    expect(std::all_of(name.begin(), name.end(), is_save_name_char));
    const std::string file = encode_save_name(name);
    expect(file.find('/') == std::string::npos && file.find(' ') == std::string::npos &&
           ends_with(file, suffix));
    expect(decode_save_name(file) == name);
    const boost::filesystem::path path(save_file_path(name));
    expect(path.filename().string() == file && path.parent_path().string() == get_user_dir());
    expect(!fs::fresh_file_target(file) && !fs::fresh_file_target(backup_path(file)));
}

void check_fresh_file_name(const std::string& file) {
    if (const std::optional<fs::fresh_file_name> fresh = fs::fresh_file_target(file)) {
        const std::string& target = fresh->target;
        expect(!target.empty() && file.compare(0, target.size(), target) == 0 &&
               file.compare(target.size(), 4, ".new") == 0);
        const std::size_t part = file.size() - target.size() - 4;
        expect(fresh->form == fs::fresh_form::current ? part == 17 : part <= 11);
    }
}

// The save name of a file name, as the start from the command line and the save lists
// read it; the only error is the illegal name.
void check_file_name(const std::string& file) {
    try {
        const std::string name = decode_save_name(file);
        expect(is_valid_save_name(name));
        check_valid_name(name);
    } catch (const std::runtime_error& e) {
        expect(std::strcmp(e.what(), "Illegal savegame file name") == 0);
    }
}

bool has_option(const std::vector<std::string>& args, std::size_t end) {
    return std::find(args.begin() + std::min<std::size_t>(1, end), args.begin() + end, "--stress-test") !=
           args.begin() + end;
}

void check_command_line(const std::vector<std::string>& args) {
    const command_line_start start = read_command_line(args, engine_user_dir);
    const std::size_t n = args.size();
    if (n >= 3 && args[n - 2] == "play") {
        expect(start.mode == command_line_start::cutscene && start.name == args[n - 1]);
        expect(start.user_dir == engine_user_dir && start.stress_test == has_option(args, n - 2));
    } else if (n >= 2 && args[n - 1].size() > suffix.size() && ends_with(args[n - 1], suffix)) {
        const std::string& last = args[n - 1];
        expect(start.mode == command_line_start::save_game);
        expect(ends_with(start.name, suffix) && ends_with(last, start.name));
        expect(last.compare(0, start.user_dir.size(), start.user_dir) == 0);
        expect(start.stress_test == has_option(args, n - 1));
        check_file_name(start.name);
    } else {
        expect(start.mode == command_line_start::normal && start.user_dir == engine_user_dir);
        expect(start.stress_test == has_option(args, n));
    }
}

std::vector<std::string> split_arguments(const std::string& text) {
    std::vector<std::string> args;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\0', begin)) != std::string::npos; begin = end + 1)
        args.push_back(text.substr(begin, end - begin));
    args.push_back(text.substr(begin));
    return args;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    get_user_dir() = "/home/player/saves";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = split_arguments(text);
    check_command_line(args);
    for (const std::string& arg : args) {
        check_file_name(arg);
        check_file_name(arg + suffix);
        check_fresh_file_name(arg);
        if (is_valid_save_name(arg))
            check_valid_name(arg);
    }
    return 0;
}
