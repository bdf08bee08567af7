/*
 * Keeps a count and an equipped flag for every item of the item data it was built on, indexed by
 * item number. equip keeps one item per position, with rings in two slots: the ring position and
 * second_ring. Each equip and unequip runs the item's script in a fresh item context. Saving
 * writes held items by name, so the indices follow the current data on loading.
 * game::get_inventory gives the single inventory, which is built on first use.
 */
#include "game/world/inventory.h"

#include "game/actors/item_data.h"
#include "game/actors/item_scripts.h"
#include "game/script/deserializer.h"
#include "game/script/execution_context.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"
#include "game/world/game.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

value run(const Script& script) {
    const std::unique_ptr<ExecutionContext> context = make_item_context();
    return script(*context, {});
}

void run_if_any(const std::optional<Script>& script) {
    if (script)
        run(*script);
}

const std::string& no_name() {
    // Written as the second-ring name when that slot is empty; loading reads an empty name as -1.
    static const std::string empty;
    return empty;
}

} // namespace

Inventory::Inventory() : Inventory(get_item_data()) {}

Inventory::Inventory(std::shared_ptr<const item_data> items)
    : entries(items->items.size()), items_(std::move(items)) {}

void Inventory::add(int item, int n) {
    // at() throws for an item number out of range.
    inventory_entry& e = entries.at(std::size_t(item));
    // A loaded count and a script's n may be anything: summed in 64 bits.
    if (geometry::i64(e.count) + n <= 0 && e.equipped)
        unequip(item);
    // Only the top is limited, by max_count.
    e.count = std::min(geometry::clamp_to_int(geometry::i64(e.count) + n), max_count);
}

bool Inventory::use(int item) {
    const item_info& info = items_->at(item);
    if (info.on_use) {
        const value result = run(*info.on_use);
        // An on_use script takes precedence over equipping. A non-int result or any nonzero int
        // counts as used; only int 0 means unused.
        return !result.is_int() || result.to_int() != 0;
    }
    if (info.equip_pos < 0)
        return false;
    // Use toggles the equipped state, except that a spell cannot be taken off this way; either way
    // the result is false.
    if (!entries.at(std::size_t(item)).equipped)
        equip(item);
    else if (info.equip_pos != spell)
        unequip(item);
    return false;
}

int Inventory::worn_at(int position) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (items_->items[i].equip_pos == position && entries[i].equipped && int(i) != second_ring)
            return int(i);
    return -1;
}

void Inventory::equip(int item) {
    const item_info& info = items_->at(item);
    if (info.equip_pos == second_ring_position) {
        if (second_ring != -1)
            unequip(second_ring);
    } else if (const int worn = worn_at(info.equip_pos); worn != -1) {
        // Example: with ring A worn and B second, equipping C unequips B, moves A to the second
        // slot, and wears C.
        if (info.equip_pos == ring) {
            if (second_ring != -1)
                unequip(second_ring);
            second_ring = worn;
        } else {
            unequip(worn);
        }
    }
    // The flag is set before on_equip, so the script sees the item worn.
    entries.at(std::size_t(item)).equipped = true;
    run_if_any(info.on_equip);
}

void Inventory::unequip(int item) {
    const item_info& info = items_->at(item);
    if (second_ring == item)
        second_ring = -1;
    entries.at(std::size_t(item)).equipped = false;
    run_if_any(info.on_unequip);
}

void Inventory::auto_equip(int item) {
    const int position = items_->at(item).equip_pos;
    if (position == -1)
        return;
    // Fits only into a free slot. A ring fits if either ring slot is free; with only the second
    // free, equip moves the worn ring there.
    const bool fits = position == second_ring_position
                          ? second_ring == -1
                          : worn_at(position) == -1 || (position == ring && second_ring == -1);
    if (fits)
        equip(item);
}

int Inventory::get_equipped(int position) const {
    return position == second_ring_position ? second_ring : worn_at(position);
}

std::string Inventory::get_equipped_name(int position) const {
    const int item = get_equipped(position);
    return item == -1 ? std::string() : items_->at(item).name;
}

void Inventory::draw_item(int x, int y, int item, int frame) {
    get_item_info(item).appearance.draw(x, y, frame, 0, 255);
}

serializer& operator<<(serializer& s, const Inventory& inventory) {
    const item_data& items = inventory.items();
    // Counts every entry with a nonzero count, the same test the loop below uses to write.
    const auto held = int(std::count_if(inventory.entries.begin(), inventory.entries.end(),
                                        [](const inventory_entry& e) { return e.count != 0; }));
    s << held;
    for (std::size_t i = 0; i < inventory.entries.size(); ++i) {
        const inventory_entry& e = inventory.entries[i];
        if (e.count != 0)
            s << items.items[i].name << e.count << e.equipped;
    }
    s << (inventory.second_ring == -1 ? no_name() : items.at(inventory.second_ring).name);
    return s;
}

deserializer& operator>>(deserializer& d, Inventory& inventory) {
    const item_data& items = inventory.items();
    // Everything is reset first, so items missing from the stream end up unheld.
    std::fill(inventory.entries.begin(), inventory.entries.end(), inventory_entry{});
    inventory.second_ring = -1;
    const int held = d.read_count();
    for (int i = 0; i < held; ++i) {
        std::string name;
        d >> name;
        inventory_entry& e = inventory.entries[std::size_t(items.index_of(name))];
        d >> e.count >> e.equipped;
    }
    std::string second;
    d >> second;
    inventory.second_ring = second.empty() ? -1 : items.index_of(second);
    return d;
}

Inventory& game::get_inventory() {
    // Built on the first call from get_item_data.
    static Inventory inventory;
    return inventory;
}

} // namespace corvane::tessera
