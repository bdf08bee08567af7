#pragma once

#include "util/fs/compound_archive.h"

#include <string>

namespace corvane::tessera {

// The folder of the program's resources, ending in '/'; empty when the media library
// names none.
extern std::string path_prefix;

// Every game data file is read through this: the resource archives in the order added.
extern fs::compound_archive data_files;

// Adds "res/res00p" and then "res/res00" below the folder to data_files. An absent patch
// is left out silently, one that is there but does not open is logged and left out; a
// pack that is absent or does not open raises std::runtime_error naming its file.
void open_data_files(const std::string& folder);

// The text of "version.txt" without one trailing line feed, read on the first call and
// kept; a missing file raises file_not_found.
const std::string& get_version_string();

// The folder of the settings file and the save games, chosen once at start-up.
std::string& get_user_dir();

} // namespace corvane::tessera
