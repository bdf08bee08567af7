#pragma once

// What the game's own fuzz targets need to lay out text: the media library started once
// with drivers that need no display or sound card, and the game's outline font under
// "fonts/" of the data files, as the pack holds it. Broken input is logged; the log's
// standard-error copy is kept quiet.
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

namespace corvane::fuzz {

// The folder whose files the data files read as "fonts/<name>".
inline const char* const font_folder = "/usr/share/fonts/truetype/ttf-bitstream-vera";

// With fonts_as_folder false the caller serves "fonts/" itself.
inline void start_game_media(const std::string& folder_name, bool fonts_as_folder = true) {
    std::cerr.setstate(std::ios::badbit);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never stopped: the caches it would empty are gone when static objects are destroyed.
    static const tessera::sdl_system* const sdl = new tessera::sdl_system;
    (void)sdl;
    if (!fonts_as_folder)
        return;
    const boost::filesystem::path root = boost::filesystem::temp_directory_path() / folder_name;
    boost::filesystem::create_directories(root);
    boost::system::error_code ignored;
    boost::filesystem::create_directory_symlink(font_folder, root / "fonts",
                                                ignored);
    tessera::data_files.add_dir_archive(root.string());
}

} // namespace corvane::fuzz
