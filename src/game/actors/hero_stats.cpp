#include "game/actors/hero_stats.h"

#include "game/world/game.h"

namespace corvane::tessera {

namespace {

// The ids of the predefined names.
constexpr int hp = 268;
constexpr int mp = 269;

} // namespace

int* hero_stat(qstring name) {
    switch (name.id()) {
    case hp:
        return &game::hp;
    case mp:
        return &game::mp;
    default:
        return nullptr;
    }
}

} // namespace corvane::tessera
