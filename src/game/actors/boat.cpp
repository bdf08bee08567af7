/*
 * Draws the boat with tile 4 of the "overland_boat" set, its frame taken from the game clock, and
 * makes new boats for the caller to add.
 */
#include "game/actors/boat.h"

#include "game/actors/shared_tile.h"
#include "game/script/serializable_class.h"

namespace corvane::tessera {

namespace {

const serializable_class<boat> boat_class("boat");

} // namespace

void boat::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, shared_tile("overland_boat", 4), sx, sy, game::get_frame(), 0, 255);
}

ptr<entity> create_boat(int px, int py) {
    return ptr<entity>(new boat(px, py, -1));
}

} // namespace corvane::tessera
