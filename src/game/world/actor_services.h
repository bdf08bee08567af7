#pragma once

#include "game/script/ptr.h"
#include "game/script/value.h"
#include "game/world/cutscene.h"

#include <string>
#include <vector>

namespace corvane::tessera {

class entity;
class Inventory;
class TileSequenceId;

// What the world asks of the actors. The actors define these; none of the entities made
// here is in the game's object lists yet.

// A monster of the named type at pixel (x, y), its "init" handler already run with the
// argument; flag_id -1 is none.
ptr<entity> create_monster(int x, int y, int flag_id, const std::string& type, value argument);
// A dead body drawn as the appearance's tile, sliding and falling with the speeds.
ptr<entity> create_corpse(int x, int y, int x_speed, int y_speed, const TileSequenceId& appearance,
                          int flag_id);
// A pick-up of count pieces of the item; an unknown item raises item_name_to_num's error.
ptr<entity> create_inventory_object(int x, int y, int flag_id, const std::string& item, int count, int x_speed,
                                    int y_speed);
// The player at pixel (x, y) facing dir, and its hook once it has joined the object lists.
ptr<entity> create_player(int x, int y, int dir);
void player_entered(entity& player);

// Windows that return when they have been closed.
void buy_menu(Inventory& inventory, const std::vector<std::string>& item_names);
// False, without a window, when the player holds nothing to sell.
bool sell_menu(Inventory& inventory);

// True when the object is the player.
bool is_player(const entity& object);

} // namespace corvane::tessera
