#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::tools {

// The contents of a tile-set file; pixels are the graphics layer's T R G B words.
struct tile_set_data {
    struct tile {
        int number = 0;
        std::vector<std::uint16_t> frames;
        std::uint8_t extra = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint32_t>> images;
    std::vector<tile> tiles;
};

struct map_cell {
    std::uint16_t layers[4] = {0, 0, 0, 0};
    std::uint8_t code = 0;
    std::uint8_t bounds = 0;
    std::uint8_t flags = 0;
    std::uint8_t back_count = 0;
};

struct tile_map_data {
    std::string tile_set;
    int width = 0;
    int height = 0;
    std::vector<map_cell> cells; // row by row
};

// Version 1 stores pixels as they are and numbers every tile record; version 0 stores
// R G B A words and tiles in slot order (records are then written for slots 0 .. n - 1).
std::string encode_tile_set(const tile_set_data& set, int version);
std::string encode_tile_map(const tile_map_data& map);

} // namespace corvane::tools
