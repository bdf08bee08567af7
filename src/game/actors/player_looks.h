#pragma once

#include <array>

namespace corvane::tessera {

// The tile set of the heroine's body in one pose and its tile numbers, by gaze (ahead,
// up, down) and spell phase (none, charging, early release, late release).
struct player_body_look {
    const char* tile_set;
    std::array<std::array<int, 4>, 3> tiles;
};

// Poses 0 to 10; older from chapter 2 on.
const player_body_look& player_body(bool older, int pose);

} // namespace corvane::tessera
