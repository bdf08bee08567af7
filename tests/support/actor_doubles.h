#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// What the stand-ins for the room's drawing, snapshots and step scripts saw, in order.
struct drawn_bitmap {
    std::string set;
    int tile = 0;
    int x = 0;
    int y = 0;
    int frame = 0;
    int flags = 0;
    int alpha = 0;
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
    std::vector<drawn_bar> bars;
    int snapshots = 0;
    std::vector<std::pair<int, int>> step_scripts;
};

world_calls& recorded_world_calls();

} // namespace corvane::test
