#pragma once

#include "game/world/game.h"
#include "game/world/generic_execution_context.h"

#include <cstdint>

namespace corvane::tessera {

class Monster;

// Runs a monster's event block: the general built-ins, and the monster built-ins that look
// at the player and draw relative to the monster.
class MonsterExecutionContext : public GenericExecutionContext {
public:
    MonsterExecutionContext(Monster& monster, value argument, int a, int b, const game::view& v);

    value set(int id, value v) override;
    value call(int id, const value_vector& args) override;

    Monster* monster;
    // The draw position for the draw event, the notify code for the notify event, else 0.
    std::int32_t event_a = 0;
    // The draw position's y for the draw event, else 0.
    std::int32_t event_b = 0;
    game::view view;

private:
    value player_is_below(const entity& player) const;
    value face_player(const entity& player);
    value draw_bar(const value_vector& args) const;
    value draw_thread(const value_vector& args) const;
    value call_on_player(int id);
};

} // namespace corvane::tessera
