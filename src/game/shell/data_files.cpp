#include "game/shell/data_files.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace corvane::tessera {

std::string path_prefix;
fs::compound_archive data_files;

namespace {

bool exists(const std::string& file) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored);
}

} // namespace

void open_data_files(const std::string& folder) {
    // Usually there is no patch: only one that is there and will not open is logged.
    const std::string patch = folder + "res/res00p";
    if (exists(patch))
        data_files.add_res_archive(patch);
    // Without the pack the game has nothing to show: say which file it misses.
    const std::string pack = folder + "res/res00";
    if (!exists(pack))
        throw std::runtime_error("The game's resource archive is missing: '" + pack + "'");
    if (!data_files.add_res_archive(pack))
        throw std::runtime_error("The game's resource archive is damaged or unreadable: '" + pack + "'");
}

const std::string& get_version_string() {
    static std::string version;
    if (version.empty()) {
        // Read as raw bytes: a carriage return before the final line feed belongs to the text.
        data_files.read("version.txt", version);
        if (!version.empty() && version.back() == '\n')
            version.pop_back();
    }
    return version;
}

std::string& get_user_dir() {
    static std::string folder;
    return folder;
}

} // namespace corvane::tessera
