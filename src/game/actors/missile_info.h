#pragma once

#include "game/world/tile_sequence_id.h"

#include <string>

namespace corvane::tessera {

// One kind of missile from "missiles.txt".
struct missile_info {
    enum flag_bits {
        gravity = 0x01,
        floats = 0x02,
        underwater = 0x04,
        mirror_horizontally = 0x08,
        mirror_vertically = 0x10,
        rotate = 0x20,
    };

    std::string name;
    TileSequenceId appearance;
    int damage = 0;
    int damage_type = 0;
    int flags = 0;
    // The collision box in pixels, centred on the position.
    int width = 0;
    int height = 0;
    int half_width = 0;
    int half_height = 0;

    bool has(int flag) const { return (flags & flag) != 0; }
};

} // namespace corvane::tessera
