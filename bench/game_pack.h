#pragma once

#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "res_archive_writer.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Members written once into a version 1 .xz resource archive that the game's data files
// read, and the media library whose exit callbacks the game's caches register with.
class game_pack {
public:
    explicit game_pack(const std::vector<corvane::tools::res_member>& members) {
        namespace bfs = boost::filesystem;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sdl_ = std::make_unique<corvane::tessera::sdl_system>();
        file_ = (bfs::temp_directory_path() / bfs::unique_path("corvane-pack-%%%%-%%%%.res")).native();
        std::ofstream(file_, std::ios::binary) << corvane::tools::write_res_archive(members, {}).bytes;
        corvane::tessera::data_files.add_res_archive(file_);
    }
    ~game_pack() { boost::filesystem::remove(file_); }
    game_pack(const game_pack&) = delete;
    game_pack& operator=(const game_pack&) = delete;

private:
    std::unique_ptr<corvane::tessera::sdl_system> sdl_;
    std::string file_;
};
