#pragma once

#include "game/world/entity.h"

#include <string>

namespace corvane::tessera {

// An item lying in a room: thrown out, it falls and bounces to rest, and the player's touch
// takes it into the inventory. Speeds are quarter pixels per step.
class InventoryObject : public entity {
public:
    // An unknown item name throws before the object exists.
    InventoryObject(int px, int py, int flag_id, const std::string& name, int amount, int dx, int dy);
    InventoryObject(int px, int py, int item, int amount, int dx, int dy);
    explicit InventoryObject(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    int get_z() const override { return 8; }
    // The item picture's size; 1 when it cannot be had.
    int get_width() const override;
    int get_height() const override;

    int dx = 0;
    int dy = 0;
    int item = 0;
    int amount = 0;

private:
    void move_vertically();
    void pick_up();
};

} // namespace corvane::tessera
