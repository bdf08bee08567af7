#pragma once

#include <string>
#include <vector>

namespace corvane::tessera {

// Per item number, how many pieces the player holds and whether the item is worn.
struct inventory_entry {
    int count = 0;
    bool equipped = false;
};

// The player's items. The actors define it; the play state and the script built-ins read
// the entries directly and change them through these operations.
class Inventory {
public:
    Inventory();

    // Counts are capped at 999; a worn item whose count falls to 0 or below is taken off.
    void add(int item, int n);
    void equip(int item);
    void unequip(int item);
    // Equips only when the item's place is free; an item worn nowhere is left alone.
    void auto_equip(int item);
    void use(int item);
    std::string get_equipped_name(int position) const;
    static void draw_item(int x, int y, int item, int frame);
    void menu();

    std::vector<inventory_entry> entries;
    int second_ring = -1;
};

// The item number of a name of the item table; another name raises std::runtime_error
// "Illegal item name: '<name>'".
int item_name_to_num(const std::string& name);

} // namespace corvane::tessera
