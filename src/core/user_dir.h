#pragma once

#include <string>

namespace corvane {

namespace fs {
class path;
}

// The media library's preference folder of "Corvane" and the application, made when
// missing, as an absolute native path ending in a separator; empty when there is none.
std::string calculate_user_dir(const std::string& application);
// Fixes the per-user folder: the preference folder of the application, or the folder the
// process started in when that cannot be had. The project id is not used.
void init_user_dir(const std::string& project_id, const std::string& application);
// The per-user folder, fixed on the first call for the whole run. Call it before any
// get_user_path().
const std::string& get_user_dir();
const fs::path& get_user_path();
// The folder for saves shared through the online service: while its storage is not
// available, the per-user folder's "shared" subfolder.
const fs::path& get_online_user_path();
// The preference folder of another application of the same organisation.
const fs::path& get_user_path_for_game(const std::string& application);

} // namespace corvane
