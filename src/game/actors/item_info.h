#pragma once

#include "game/script/script.h"
#include "game/world/tile_sequence_id.h"

#include <optional>
#include <string>

namespace corvane::tessera {

// One item of "items.txt".
struct item_info {
    std::string name;
    TileSequenceId appearance;
    std::string text;
    // Price in gold coins; -1 cannot be sold.
    int value = -1;
    // Where it is worn (Inventory::equip_position); -1 not at all.
    int equip_pos = -1;
    std::optional<Script> on_use;
    std::optional<Script> on_equip;
    std::optional<Script> on_unequip;
};

} // namespace corvane::tessera
