#pragma once

#include "game/shell/interaction.h"

namespace corvane::tessera {

// The running game as a screen of the interaction loop: one game update per step, the
// game drawn between the last two steps. It ends when the game does.
class GameInteraction : public Interaction {
public:
    void draw(int fraction) const override;
    int update() override;
};

} // namespace corvane::tessera
