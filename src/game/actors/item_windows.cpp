/*
 * Provides the four item windows, each over an item_shelf. A constructor fills the list through
 * list(), draw_cell draws one cell, and choose acts on a pick, returning true only to close the
 * window. Gold is itself an item (gold_coin()), counted and capped like any other. Trades
 * therefore check room first and only then change counts. The free functions build a window and
 * run it.
 */
#include "game/actors/item_windows.h"

#include "game/actors/item_shelf.h"

#include <cstdint>

namespace corvane::tessera {

namespace {

const char no_second_ring[] = "You already have one and there's no point in buying another.";
const char no_room_for_item[] = "You can't carry any more of these.";
const char no_room_for_gold[] = "You can't carry any more gold.";

// The inventory drops whatever goes past its cap, so a trade is made only when all of it
// fits.
bool has_room(const item_shelf& inventory, int item, int n) {
    // Adds in 64 bits so a count near INT_MAX plus n cannot overflow: a count of 2147483600 plus
    // 100 compares as 2147483700, which is over the cap.
    return std::int64_t{inventory.count(item)} + n <= inventory.max_count();
}

std::vector<int> held_items(const item_shelf& inventory, bool sellable_only) {
    std::vector<int> held;
    for (int item = 0; item < inventory.item_count(); ++item)
        if (inventory.count(item) != 0 && (!sellable_only || inventory.value(item) >= 0))
            held.push_back(item);
    return held;
}

std::vector<int> every_item(const item_shelf& inventory) {
    std::vector<int> all;
    for (int item = 0; item < inventory.item_count(); ++item)
        all.push_back(item);
    return all;
}

} // namespace

InventoryMenu::InventoryMenu(item_shelf& inventory_) : BaseInventoryMenu(inventory_) {
    refresh();
}

void InventoryMenu::refresh() {
    list(held_items(inventory, false));
}

bool InventoryMenu::is_enabled(int item) const {
    return inventory.count(item) != 0;
}

void InventoryMenu::draw_cell(int x, int y, int item) const {
    const int n = inventory.count(item);
    if (n == 0)
        return;
    draw_icon(x, y, item);
    if (inventory.equipped(item)) {
        // The label is "L" for the ring in the second place, "R" for a ring in the first place,
        // and "E" for any other worn item.
        const bool second = item == inventory.second_ring();
        const bool first_ring = !second && inventory.equip_pos(item) == item_shelf::ring;
        draw_text(x + 20, y + 12, second ? "L" : first_ring ? "R" : "E");
    }
    if (n > 1)
        draw_count(x, y, n);
}

// After a use that keeps the window open, the cursor stays on the used item, or moves to
// the next one when it is used up.
bool InventoryMenu::choose(int item) {
    if (inventory.count(item) == 0)
        return false;
    if (inventory.use(item))
        return true;
    // The selection is read before refresh rebuilds items; it may point past the list, hence the
    // guard.
    const int remembered = selection < count ? items[std::size_t(selection)] : -1;
    refresh();
    // refresh can empty the list, and rows is still kept at 1 or more.
    if (rows < 1)
        rows = 1;
    if (remembered < 0)
        return false;
    // Starts on the last row, then takes the first item numbered at least the used one. The list
    // is in item order, so with [3, 5, 9], using up 5 leaves [3, 9] and selects 9; using up 9
    // leaves [3, 5] and selects 5.
    selection = count > 0 ? count - 1 : 0;
    for (int i = 0; i < count; ++i)
        if (items[std::size_t(i)] >= remembered) {
            selection = i;
            break;
        }
    return false;
}

SellMenu::SellMenu(item_shelf& inventory_) : BaseInventoryMenu(inventory_) {
    list(held_items(inventory, true));
}

bool SellMenu::is_enabled(int item) const {
    return inventory.count(item) != 0;
}

int SellMenu::get_funds() const {
    return inventory.count(gold_coin());
}

void SellMenu::draw_cell(int x, int y, int item) const {
    const int n = inventory.count(item);
    if (n == 0)
        return;
    draw_icon(x, y, item);
    if (n > 1)
        draw_count(x, y, n);
    // Pays half the value, rounded down: a value of 7 sells for 3.
    draw_price(x, y, inventory.value(item) / 2);
}

// The list stays as it is: an item sold out leaves an empty cell.
bool SellMenu::choose(int item) {
    const int gold = gold_coin();
    const int price = inventory.value(item) / 2;
    // Checks that the gold fits before anything changes, so a refused sale keeps the item.
    if (!has_room(inventory, gold, price)) {
        tell(no_room_for_gold);
        return false;
    }
    // The list is not rebuilt, so the cell stays with a count of 0 and is then disabled.
    inventory.add(item, -1);
    inventory.add(gold, price);
    return false;
}

BuyMenu::BuyMenu(item_shelf& inventory_, const std::vector<int>& stock) : BaseInventoryMenu(inventory_) {
    list(stock);
}

int BuyMenu::get_funds() const {
    return inventory.count(gold_coin());
}

void BuyMenu::draw_cell(int x, int y, int item) const {
    draw_icon(x, y, item);
    draw_count(x, y, inventory.count(item));
    draw_price(x, y, inventory.value(item));
}

// An item without a price is not for sale, however it is listed.
bool BuyMenu::choose(int item) {
    const int gold = gold_coin();
    const int price = inventory.value(item);
    // Too little gold refuses quietly, with no message.
    if (price < 0 || inventory.count(gold) < price)
        return false;
    // A ring already held, worn or not, cannot be bought again.
    if (inventory.equip_pos(item) == item_shelf::ring && inventory.count(item) != 0) {
        tell(no_second_ring);
        return false;
    }
    if (!has_room(inventory, item, 1)) {
        tell(no_room_for_item);
        return false;
    }
    // Gold is taken and the item given only after every check has passed, so a refused purchase
    // changes nothing.
    inventory.add(gold, -price);
    inventory.add(item, 1);
    inventory.auto_equip(item);
    return false;
}

FreeItemCheatMenu::FreeItemCheatMenu(item_shelf& inventory_) : BaseInventoryMenu(inventory_) {
    list(every_item(inventory));
}

void FreeItemCheatMenu::draw_cell(int x, int y, int item) const {
    draw_icon(x, y, item);
    draw_count(x, y, inventory.count(item));
}

bool FreeItemCheatMenu::choose(int item) {
    inventory.add(item, 1);
    inventory.auto_equip(item);
    return false;
}

void inventory_menu(item_shelf& inventory) {
    InventoryMenu(inventory).run();
}

bool sell_menu(item_shelf& inventory) {
    SellMenu window(inventory);
    // Here count is the number of listed items; a zero means nothing held has a price.
    if (window.count == 0)
        return false;
    window.run();
    return true;
}

void buy_menu(item_shelf& inventory, const std::vector<std::string>& names) {
    std::vector<int> stock;
    for (const std::string& name : names)
        stock.push_back(inventory.item_number(name));
    BuyMenu(inventory, stock).run();
}

void free_item_cheat_menu(item_shelf& inventory) {
    FreeItemCheatMenu(inventory).run();
}

} // namespace corvane::tessera
