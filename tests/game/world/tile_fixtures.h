#pragma once

#include "game/world/tile_set.h"
#include "tile_file_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// A set of size x size images, image i + 1 all of colours[i], and tile i showing image i + 1.
inline tools::tile_set_data solid_set(int size, const std::vector<std::uint32_t>& colours) {
    tools::tile_set_data set;
    set.width = size;
    set.height = size;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        set.images.emplace_back(std::size_t(size * size), colours[i]);
        set.tiles.push_back({int(i), {std::uint16_t(i + 1)}, 0});
    }
    return set;
}

// One screen of the game, 20 x 15 cells of the named set, every cell empty.
inline tools::tile_map_data screen_map(const std::string& tile_set) {
    tools::tile_map_data map;
    map.tile_set = tile_set;
    map.width = 20;
    map.height = 15;
    map.cells.assign(std::size_t(map.width * map.height), tools::map_cell{});
    return map;
}

inline std::shared_ptr<tessera::TileSet> load_set(const tools::tile_set_data& data, const std::string& name = "test",
                                                  int version = 1) {
    return std::make_shared<tessera::TileSet>(name, tools::encode_tile_set(data, version));
}

} // namespace corvane::test
