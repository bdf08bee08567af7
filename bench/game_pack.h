#pragma once

#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "res_archive_writer.h"
#include "tile_file_writer.h"

#include <boost/filesystem/operations.hpp>

#include <cstdint>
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

// A 200 x 100-cell map of the set "generated" (512 tiles), four layers of varied tiles, two
// of them behind the objects, and varied cell bounds; map codes are left at 0.
inline corvane::tools::tile_map_data generated_big_map() {
    corvane::tools::tile_map_data map;
    map.tile_set = "generated";
    map.width = 200;
    map.height = 100;
    for (int i = 0; i < map.width * map.height; ++i) {
        corvane::tools::map_cell c;
        for (int layer = 0; layer < 4; ++layer)
            c.layers[layer] = std::uint16_t((i * 7 + layer * 131) % 513);
        c.bounds = std::uint8_t(i % 5);
        c.back_count = 2;
        map.cells.push_back(c);
    }
    return map;
}
