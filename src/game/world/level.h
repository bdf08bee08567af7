#pragma once

#include "game/script/script.h"
#include "game/world/game.h"

#include <array>
#include <bitset>
#include <string>
#include <vector>

namespace corvane::tessera {

class TileMap;
class token_scanner;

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

    enum door_sound : int { door_open = 0, door_close = 1, door_locked = 2 };

    Level() = default;
    // Builds the room from its block's tokens. Names of other rooms without an area are
    // taken to be in area_name's area; scripts (256, or null for none) are copied. Bad
    // lines are logged and skipped.
    Level(const std::string& area_name, const Script* scripts, token_scanner tokens);

    void draw(const game::view& v) const;
    void draw_layer(const SecondaryLayer& layer, const game::view& v) const;
    // Where a secondary layer's map is drawn from (1/256 pixel) and in which pass.
    struct layer_placement {
        int x = 0;
        int y = 0;
        int pass = 0;
    };
    layer_placement place_layer(const SecondaryLayer& layer, const game::view& v) const;
    // Runs the step script with the map code of cell (x, y) as its value.
    void run_step_script(int x, int y) const;
    // Runs the entry script and places the player at the entry's spawn cells.
    void activate(int entry) const;
    // Runs the map-code script of cell (x, y) unless its flag is already set.
    void activate_tile(int x, int y) const;
    void deactivate() const {}
    // Doors outside 0-15 and doors without a picture make no sound.
    void play_door_sound(int door, door_sound event) const;

    // The primary map's tile size; 0 without a map or tile set.
    int tile_width() const;
    int tile_height() const;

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

private:
    void draw_door(int i, const game::view& v) const;

    // Doors whose picture the "doors" set lacks: reported on their first draw, then not drawn.
    mutable std::bitset<16> unshown_doors;
};

} // namespace corvane::tessera
