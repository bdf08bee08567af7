#pragma once

// Serves the game's content folder as its sources hold it (the item, missile and particle
// tables, the monster kinds) and the outline fonts under "fonts/" as the data files, packed
// into a resource archive as the game's data is: there a name read from a record is only
// ever missing, never refused as leaving a folder. The target is built with
// CORVANE_CONTENT_DIR and linked with corvane_res_writer.
#include "game/shell/data_files.h"
#include "game_media_setup.h"
#include "res_archive_writer.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::fuzz {

inline void serve_packed_game_content(const std::string& target) {
    std::vector<tools::res_member> members = tools::read_folder(CORVANE_CONTENT_DIR, false);
    for (tools::res_member& font : tools::read_folder(font_folder, false)) {
        font.name = "fonts/" + font.name;
        members.push_back(std::move(font));
    }
    static const std::string packed =
        (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(target + "-%%%%%%%%.res")).string();
    std::ofstream(packed, std::ios::binary | std::ios::trunc) << tools::write_res_archive(members, {}).bytes;
    tessera::data_files.add_res_archive(packed);
    std::atexit([] {
        boost::system::error_code ignored;
        boost::filesystem::remove(packed, ignored);
    });
}

} // namespace corvane::fuzz
