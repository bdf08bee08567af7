#pragma once

#include "game/actors/base_inventory_menu.h"

#include <string>
#include <vector>

namespace corvane::tessera {

// The inventory: every held item; using one wears, takes off or drinks it.
class InventoryMenu : public BaseInventoryMenu {
public:
    explicit InventoryMenu(item_shelf& inventory);
    void draw_cell(int x, int y, int item) const override;
    bool choose(int item) override;
    bool is_enabled(int item) const override;
    void refresh() override;
};

// A shop buying what the player holds at half its value.
class SellMenu : public BaseInventoryMenu {
public:
    explicit SellMenu(item_shelf& inventory);
    void draw_cell(int x, int y, int item) const override;
    bool choose(int item) override;
    bool is_enabled(int item) const override;
    int get_funds() const override;
};

// A shop selling the items it names, in that order, at their value.
class BuyMenu : public BaseInventoryMenu {
public:
    BuyMenu(item_shelf& inventory, const std::vector<int>& stock);
    void draw_cell(int x, int y, int item) const override;
    bool choose(int item) override;
    bool is_enabled(int) const override { return true; }
    int get_funds() const override;
};

// The developer's window: any item for free.
class FreeItemCheatMenu : public BaseInventoryMenu {
public:
    explicit FreeItemCheatMenu(item_shelf& inventory);
    void draw_cell(int x, int y, int item) const override;
    bool choose(int item) override;
    bool is_enabled(int) const override { return true; }
};

void inventory_menu(item_shelf& inventory);
// False, without a window, when nothing held can be sold.
bool sell_menu(item_shelf& inventory);
// Every name is checked before the window opens.
void buy_menu(item_shelf& inventory, const std::vector<std::string>& names);
void free_item_cheat_menu(item_shelf& inventory);

} // namespace corvane::tessera
