#pragma once

#include <string>

namespace corvane::tessera {

class TileSequenceId;

// What the item windows show and trade: the item table (numbers from 0 in file order,
// with picture, description, price and wearing place) and the inventory's holdings and
// operations. The game's inventory provides one; tests provide their own.
class item_shelf {
public:
    virtual ~item_shelf() = default;

    virtual int item_count() const = 0;
    virtual const TileSequenceId& appearance(int item) const = 0;
    virtual const std::string& text(int item) const = 0;
    // Price in gold coins; negative for an item that cannot be sold.
    virtual int value(int item) const = 0;
    // 0 spell, 1 medallion, 2 ring, 4 neck; -1 not worn.
    virtual int equip_pos(int item) const = 0;
    // Throws std::runtime_error "Illegal item name: '<name>'" for an unknown name.
    virtual int item_number(const std::string& name) const = 0;

    virtual int count(int item) const = 0;
    // The most pieces of one item held: adding past it drops the rest.
    virtual int max_count() const = 0;
    virtual bool equipped(int item) const = 0;
    // The ring worn in the second ring place, -1 when none.
    virtual int second_ring() const = 0;
    virtual void add(int item, int n) = 0;
    // True when the item's use asks for the window to close.
    virtual bool use(int item) = 0;
    virtual void auto_equip(int item) = 0;

    static constexpr int ring = 2;
};

} // namespace corvane::tessera
