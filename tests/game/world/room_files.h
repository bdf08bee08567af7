#pragma once

#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile_fixtures.h"
#include "game/world/world_monsters.h"
#include "support/dummy_video.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "tile_file_writer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace corvane::test {

// Areas, maps and tile sets written into a folder that the data files read, for tests
// that load rooms as the game does. Each test runs in a process of its own, so the
// caches start empty.
class room_files : public world_test {
protected:
    room_files() {
        folder.put("data/tilesets/cells.tessera_tileset",
                   tools::encode_tile_set(solid_set(32, {0x00FF0000, 0x0000FF00}), 1));
        folder.put("data/tilesets/doors.tessera_tileset",
                   tools::encode_tile_set(solid_set(32, {0x000000FF, 0x00FFFF00}), 1));
        tessera::data_files.add_dir_archive(folder.at("data") + "/");
        use_dummy_video();
        sdl = std::make_unique<tessera::sdl_system>();
    }

    void put_area(const std::string& name, const std::string& text) const {
        folder.put("data/areas/" + name + ".txt", text);
    }

    // A monster kind of the tests' own, see probe_monster.
    void put_monster(const std::string& name) const {
        folder.put("data/monsters/" + name + ".txt", probe_monster);
    }

    // A map of columns x rows cells of tile set "cells"; codes and flags by cell.
    void put_map(const std::string& name, int columns, int rows,
                 const std::map<std::pair<int, int>, int>& codes = {},
                 const std::map<std::pair<int, int>, int>& flags = {}) const {
        tools::tile_map_data map;
        map.tile_set = "cells";
        map.width = columns;
        map.height = rows;
        map.cells.assign(std::size_t(columns * rows), tools::map_cell{});
        for (const auto& [cell, code] : codes)
            map.cells[std::size_t(cell.first + cell.second * columns)].code = std::uint8_t(code);
        for (const auto& [cell, f] : flags)
            map.cells[std::size_t(cell.first + cell.second * columns)].flags = std::uint8_t(f);
        folder.put("data/maps/" + name + ".tessera_map", tools::encode_tile_map(map));
    }

    temp_folder folder;
    std::unique_ptr<tessera::sdl_system> sdl;
};

} // namespace corvane::test
