/*
 * Keeps one item lying in a room until the player collects it. Each update moves it sideways at dx
 * and adds 1 to dy up to a cap. Landing turns dy into a halved rebound, and touching the player
 * hands the item to the game's inventory and ends the object. The item is held as its number in
 * the item table, but it is saved and loaded by name, so picture, size and identity all come from
 * the table entry.
 */
#include "game/actors/inventory_object.h"

#include "game/actors/appearance_size.h"
#include "game/actors/item_data.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/sound/sound.h"
#include "game/world/actor_services.h"
#include "game/world/entity_geometry.h"
#include "game/world/inventory.h"

namespace corvane::tessera {

namespace {

// Registers the class under the name "inventory_object" for saving and loading.
const serializable_class<InventoryObject> inventory_object_class("inventory_object");

constexpr int item_max_fall_speed = 64;
// A landing this slow or slower ends the sliding too.
constexpr int last_sliding_bounce = 7;

} // namespace

InventoryObject::InventoryObject(int px, int py, int flag_id_, const std::string& name, int amount_, int dx_, int dy_)
    : InventoryObject(px, py, item_name_to_num(name), amount_, dx_, dy_) {
    // The delegated constructor has already turned the name into a number, so an unknown name
    // throws before the flag is set.
    set_flag_id(flag_id_);
}

InventoryObject::InventoryObject(int px, int py, int item_, int amount_, int dx_, int dy_)
    : entity(px, py, -1), dx(dx_), dy(dy_), item(item_), amount(amount_) {}

InventoryObject::InventoryObject(deserializer& d) : entity(d) {
    std::string name;
    d >> name;
    // index_of throws for a name the current table no longer has, so such a save fails to load
    // instead of giving a wrong item.
    item = item_name_to_num(name);
    d >> amount >> dx >> dy;
}

void InventoryObject::save(serializer& s) const {
    entity::save(s);
    // Writes the name and not the number, which the loading constructor looks up again.
    s << get_item_info(item).name << amount << dx << dy;
}

void InventoryObject::update() {
    // A sideways move that reports 0 stops the sideways motion for good.
    if (subpixel_move_dir(2, geometry::scaled_to_int(dx, 2)) == 0)
        dx = 0;
    // dy grows by 1 each step up to 64, so a falling item speeds up until it reaches that cap.
    if (dy < item_max_fall_speed)
        ++dy;
    // dy can be 0 here only when it was -1 before the increment, the top of a rise.
    if (dy != 0)
        move_vertically();
    const ptr<entity> player = game::get_player();
    // Pickup is checked after moving, against the position reached this step.
    if (player && check_collision(*this, *player))
        pick_up();
}

void InventoryObject::move_vertically() {
    // Only a move that reports 0 counts as touching floor or ceiling.
    if (subpixel_move_dir(4, geometry::scaled_to_int(dy, 2)) != 0)
        return;
    if (dy > 0) {
        if (dy <= last_sliding_bounce)
            dx = 0;
        // Rebounds at half speed, rounded toward zero: dy 15 gives -7, and dy 1 gives 0, which
        // ends the bouncing.
        dy = -(dy / 2);
    } else {
        // A ceiling hit while rising just stops the rise, and gravity then takes over.
        dy = 0;
    }
}

void InventoryObject::pick_up() {
    play_sound(get_sound("chimehi"), 255);
    // Marked dead before the inventory calls, and never collected twice.
    alive = false;
    Inventory& inventory = game::get_inventory();
    inventory.add(item, amount);
    inventory.auto_equip(item);
}

void InventoryObject::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, get_item_info(item).appearance, sx, sy, game::get_frame(), 0, 255);
}

int InventoryObject::get_width() const { return appearance_width(get_item_info(item).appearance); }

int InventoryObject::get_height() const { return appearance_height(get_item_info(item).appearance); }

// Builds the object from an item name, so an unknown name throws here.
ptr<entity> create_inventory_object(int x, int y, int flag_id, const std::string& item, int count, int x_speed,
                                    int y_speed) {
    return ptr<entity>(new InventoryObject(x, y, flag_id, item, count, x_speed, y_speed));
}

} // namespace corvane::tessera
