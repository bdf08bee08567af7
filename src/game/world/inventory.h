#pragma once

#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

class deserializer;
class item_data;
class serializer;

// The item number of a name of the item table; an unknown name throws std::runtime_error
// "Illegal item name: '<name>'".
int item_name_to_num(const std::string& name);

// Per item number, how many pieces the player holds and whether the item is worn.
struct inventory_entry {
    int count = 0;
    bool equipped = false;
};

// The player's items. The actors define it; the play state and the script built-ins read
// the entries directly and change them through these operations. Counts never go above 999
// and are not bounded below; a second ring place holds an older ring.
class Inventory {
public:
    // Where items are worn; second_ring is only a query key, no item is worn there.
    enum equip_position { spell = 0, medallion = 1, ring = 2, second_ring_position = 3, neck = 4 };

    static constexpr int max_count = 999;

    // Empty, sized to the game's item table.
    Inventory();
    // Empty, over a table of its own.
    explicit Inventory(std::shared_ptr<const item_data> items);

    void add(int item, int n);
    // Runs the item's use script; without one, puts it on or takes it off. True when the
    // script gave an object or a non-zero number.
    bool use(int item);
    void equip(int item);
    void unequip(int item);
    // Equips only where nothing has to come off first.
    void auto_equip(int item);
    // The item worn at the position, or -1.
    int get_equipped(int position) const;
    // Its name, or the empty string.
    std::string get_equipped_name(int position) const;

    static void draw_item(int x, int y, int item, int frame);
    // Runs the inventory window over this inventory.
    void menu();

    const item_data& items() const { return *items_; }

    std::vector<inventory_entry> entries;
    int second_ring = -1;

private:
    // The first worn item of the position, the second ring aside; -1 when none.
    int worn_at(int position) const;

    std::shared_ptr<const item_data> items_;
};

serializer& operator<<(serializer& s, const Inventory& inventory);
deserializer& operator>>(deserializer& d, Inventory& inventory);

} // namespace corvane::tessera
