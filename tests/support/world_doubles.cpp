// Stand-ins for the parts of the game the world calls but other folders build: positional
// sound and the inventory.
#include "game/world/game.h"

namespace corvane::tessera {

class Inventory {};

void game::play_sound_at(const boost::shared_ptr<Sound>&, int, int, int) {}

Inventory& game::get_inventory() {
    static Inventory inventory;
    return inventory;
}

} // namespace corvane::tessera
