#pragma once

#include "game/script/script.h"

#include <array>
#include <string>
#include <vector>

namespace corvane::tessera {

class TileMap;

// A place a door or an exit leads to: "<area>/<room>" and an entry number there.
struct level_ref {
    std::string level;
    int entry = 0;
};

struct door_record {
    std::string key;
    int dir = 2;
    level_ref target;
    int pic = -1;
    bool no_open = false;
    int spawn_x = -1;
    int spawn_y = -2;
};

// One playable room: its primary tile map, the layers around it, exits, doors, music,
// event scripts and the area's map-code scripts.
class Level {
public:
    struct SecondaryLayer {
        const TileMap* map = nullptr;
        int type = 0;
        int speed_x = 0;
        int speed_y = 0;
    };

    // Bits of flags.
    static constexpr unsigned char overland = 1;
    static constexpr unsigned char wrap_h = 2;
    static constexpr unsigned char wrap_v = 4;

    const TileMap* map = nullptr;
    std::string music;
    Script entry_script;
    Script step_script;
    std::array<Script, 256> map_code_scripts;
    std::vector<SecondaryLayer> back_layers;
    std::vector<SecondaryLayer> front_layers;
    std::array<level_ref, 4> exits;
    std::array<door_record, 16> doors;
    unsigned char flags = 0;
    std::string area_title;

    // Runs the step script with the map code of cell (x, y) as its value.
    void run_step_script(int x, int y);
};

} // namespace corvane::tessera
