#pragma once

#include "game/world/entity.h"

#include <string>
#include <vector>

namespace corvane::test {

// What the stand-ins of the monsters and the player were asked to do.
struct actor_record {
    // One line per call, e.g. "create_monster 10 20 -1 bat 0".
    std::vector<std::string> calls;
    // The last entities made.
    std::vector<tessera::ptr<tessera::entity>> made;

    void clear();
};

actor_record& actors();

} // namespace corvane::test
