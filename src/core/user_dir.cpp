/*
 * Chooses and caches the per-user folder: the media library's preference folder for an application
 * under a fixed organisation, or else the folder the process started in. get_user_dir sets it up
 * on first use from the project configuration. get_user_path and get_online_user_path each build
 * their fs::path once and keep it for the run, so they only ever see the folder in place at their
 * first call. Folders of other applications are computed on demand and cached by name.
 */
#include "core/user_dir.h"

#include "core/steam.h"
#include "util/fs/native_path.h"
#include "util/fs/path.h"
#include "util/project_config.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <boost/filesystem/operations.hpp>
#include <boost/unordered_map.hpp>

namespace corvane {

namespace {

const char* const organisation = "Corvane";

// Set before any folder is tried, so a setup that ends on the start folder is never retried.
bool user_dir_set_up = false;

std::string& user_dir() {
    static std::string folder;
    return folder;
}

} // namespace

std::string calculate_user_dir(const std::string& application) {
    // The returned string is allocated by the library and must go back through SDL_free; null
    // means no preference folder could be had.
    char* const pref = SDL_GetPrefPath(organisation, application.c_str());
    if (!pref)
        return "";
    std::string folder(pref);
    SDL_free(pref);
    as_valid_path(folder);
    return folder;
}

void init_user_dir(const std::string&, const std::string& application) {
    user_dir_set_up = true;
    // Default first, so every early return below leaves the start folder in place.
    user_dir() = boost::filesystem::initial_path().native();
    const std::string candidate = calculate_user_dir(application);
    if (candidate.empty())
        return;
    try {
        boost::filesystem::create_directories(candidate);
    } catch (const boost::filesystem::filesystem_error&) {
        // A folder that cannot be created keeps the start folder.
        return;
    }
    user_dir() = candidate;
}

const std::string& get_user_dir() {
    if (!user_dir_set_up)
        init_user_dir(project_config::project_id_string, project_config::project_title);
    return user_dir();
}

const fs::path& get_user_path() {
    static const fs::path path = fs::path_from_native(user_dir());
    return path;
}

const fs::path& get_online_user_path() {
    static const fs::path path = steam::is_storage_available()
                                     ? fs::path("STEAM") & (get_user_path() / "steam")
                                     : get_user_path() / "shared";
    return path;
}

const fs::path& get_user_path_for_game(const std::string& application) {
    static boost::unordered_map<std::string, fs::path> folders;
    // A new name inserts an empty path; an empty result stays empty and is computed again on the
    // next call.
    fs::path& folder = folders[application];
    if (!folder)
        folder = fs::path_from_native(calculate_user_dir(application));
    return folder;
}

} // namespace corvane
