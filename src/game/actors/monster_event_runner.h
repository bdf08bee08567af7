#pragma once

#include "game/script/value.h"
#include "game/world/game.h"

namespace corvane::tessera {

class Monster;
class MonsterStateDesc;

// Runs the description's block of the event for the monster, with the argument scripts
// read as "arg", the two event integers (the draw position, or the notify code) and the
// drawing view. A standard exception leaving the block is logged at err, naming the kind
// and the event, and the monster goes on. False when the description has no such block.
bool run_monster_event(const MonsterStateDesc& desc, Monster& monster, int event, value argument, int a, int b,
                       const game::view& v);

} // namespace corvane::tessera
