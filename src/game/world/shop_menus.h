#pragma once

#include <string>
#include <vector>

namespace corvane::tessera {

class Inventory;

// The shops the game's scripts open. sell_menu gives false, without a window, when nothing
// held can be sold; buy_menu checks every name before its window opens and throws
// "Illegal item name: '<name>'" for an unknown one.
bool sell_menu(Inventory& inventory);
void buy_menu(Inventory& inventory, const std::vector<std::string>& names);
// The developer's window that gives any item.
void free_item_cheat_menu(Inventory& inventory);

} // namespace corvane::tessera
