#pragma once

#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/world/game.h"

#include <string>
#include <vector>

namespace corvane::test {

// A monster kind for the world's tests, written under any name the rooms and scripts ask
// for: its init block keeps the argument in hp (plus 10, so that 0 shows) and counts the
// monsters made in $made.
inline const char* const probe_monster = "width 16\n"
                                         "height 16\n"
                                         "on init:\n"
                                         "    hp = arg + 10\n"
                                         "    $made = $made + 1\n";

// The alive objects of the play state that are of the kind.
template <typename Kind> std::vector<const Kind*> objects_of() {
    std::vector<const Kind*> found;
    for (const tessera::ptr<tessera::entity>& o : tessera::game::get_objects())
        if (const auto* k = dynamic_cast<const Kind*>(o.get()))
            found.push_back(k);
    return found;
}

// One monster as a test sees it: kind, pixel position, flag and what its init block made
// of the argument.
struct monster_seen {
    std::string kind;
    int x, y, flag_id, hp;

    bool operator==(const monster_seen&) const = default;
};

inline std::vector<monster_seen> monsters_seen() {
    std::vector<monster_seen> seen;
    for (const tessera::Monster* m : objects_of<tessera::Monster>())
        seen.push_back({m->kind().name, m->x / 8, m->y / 8, m->flag_id, m->hp});
    return seen;
}

} // namespace corvane::test
