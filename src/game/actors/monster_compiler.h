#pragma once

#include "game/world/generic_compiler.h"

namespace corvane::tessera {

// The built-ins monster scripts have beyond the general ones, by id.
namespace monster_builtin {
enum id : int {
    player_is_below = GenericCompiler::max_id,
    face_player,
    horiz_player_dist,
    vert_player_dist,
    facing_player,
    player_facing_self,
    draw_bar,
    draw_thread,
    there_is_no_inferno,
    player_ducking,
    intersects_player,
    event,
};
} // namespace monster_builtin

// The one compiler of monster event blocks: the general built-ins, the monster built-ins
// and the monster's attributes and methods as bare names of self. Completed on first use.
const Compiler& monster_compiler();

} // namespace corvane::tessera
