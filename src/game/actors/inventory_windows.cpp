// The item windows over the game's inventory and its item table.
#include "game/actors/item_data.h"
#include "game/actors/item_info.h"
#include "game/actors/item_shelf.h"
#include "game/actors/item_windows.h"
#include "game/world/inventory.h"
#include "game/world/shop_menus.h"

namespace corvane::tessera {

namespace {

// Answers item-table questions from inventory.items() and holdings questions from the Inventory
// itself, so the shared windows work over the game's data.
class inventory_shelf : public item_shelf {
public:
    explicit inventory_shelf(Inventory& inventory) : inventory(inventory) {}

    int item_count() const override { return int(inventory.items().items.size()); }
    const TileSequenceId& appearance(int item) const override { return inventory.items().at(item).appearance; }
    const std::string& text(int item) const override { return inventory.items().at(item).text; }
    int value(int item) const override { return inventory.items().at(item).value; }
    int equip_pos(int item) const override { return inventory.items().at(item).equip_pos; }
    int item_number(const std::string& name) const override { return inventory.items().index_of(name); }

    // entries is indexed directly by item number, so the number must already be a valid table
    // index.
    int count(int item) const override { return inventory.entries[std::size_t(item)].count; }
    int max_count() const override { return Inventory::max_count; }
    bool equipped(int item) const override { return inventory.entries[std::size_t(item)].equipped; }
    int second_ring() const override { return inventory.second_ring; }
    void add(int item, int n) override { inventory.add(item, n); }
    bool use(int item) override { return inventory.use(item); }
    void auto_equip(int item) override { inventory.auto_equip(item); }

private:
    // Held by reference: each shelf is a local of one of the calls below and never outlives the
    // Inventory it wraps.
    Inventory& inventory;
};

} // namespace

// Each entry point builds a shelf that lasts only for the call and runs the matching shared window
// on it.
void Inventory::menu() {
    inventory_shelf shelf(*this);
    inventory_menu(shelf);
}

bool sell_menu(Inventory& inventory) {
    inventory_shelf shelf(inventory);
    return sell_menu(shelf);
}

void buy_menu(Inventory& inventory, const std::vector<std::string>& names) {
    inventory_shelf shelf(inventory);
    buy_menu(shelf, names);
}

void free_item_cheat_menu(Inventory& inventory) {
    inventory_shelf shelf(inventory);
    free_item_cheat_menu(shelf);
}

} // namespace corvane::tessera
