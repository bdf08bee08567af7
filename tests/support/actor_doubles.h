#pragma once

#include <string>
#include <vector>

namespace corvane::tessera {
class Sound;
}

namespace corvane::test {

// Room drawing, as the game's drawing seams report it.
struct drawn_bitmap {
    std::string set;
    int tile = 0;
    int x = 0;
    int y = 0;
    int frame = 0;
    int flags = 0;
    int alpha = 0;
};

// A part of a tile: the source rectangle, like the position, in 1/256 pixel.
struct drawn_section {
    drawn_bitmap bitmap;
    int sx = 0;
    int sy = 0;
    int sw = 0;
    int sh = 0;
};

struct drawn_bar {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    unsigned colour = 0;
};

struct world_calls {
    std::vector<drawn_bitmap> bitmaps;
    std::vector<drawn_section> sections;
    std::vector<drawn_bar> bars;
};

world_calls& recorded_world_calls();

// While it lives, room drawing and positional sounds are recorded instead of drawn and
// played, and item scripts' notes (log("note <text>")) are collected.
class recording_world {
public:
    recording_world();
    ~recording_world();
    recording_world(const recording_world&) = delete;
    recording_world& operator=(const recording_world&) = delete;
};

// What item scripts logged as notes, in order, the "note " taken off.
std::vector<std::string>& item_script_notes();

// The sounds played at a place, in order.
std::vector<const tessera::Sound*>& sounds_played();

} // namespace corvane::test
