#pragma once

#include "game/world/entity.h"

#include <string>
#include <vector>

namespace corvane::test {

// What the stand-ins of the actors were asked to do, for tests to look at and steer.
struct actor_record {
    // One line per call, e.g. "create_monster 10 20 -1 bat 0".
    std::vector<std::string> calls;
    // The item table: names in item-number order and the place each is worn (-1 none).
    std::vector<std::string> item_names = {"POTION", "SWORD", "RING", "GOLD_COIN"};
    std::vector<int> equip_positions = {-1, 1, 2, -1};
    // What the windows answer.
    bool has_sellable = false;
    // The last entities made.
    std::vector<tessera::ptr<tessera::entity>> made;

    void clear();
};

actor_record& actors();

} // namespace corvane::test
