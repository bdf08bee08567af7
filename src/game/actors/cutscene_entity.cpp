#include "game/actors/cutscene_entity.h"

namespace corvane::tessera {

Entity::Entity(int px, int py, const TileSequenceId& appearance_, int actor_number_)
    : entity(px, py, -1), actor_number(actor_number_), appearance(appearance_) {}

void Entity::draw_subpixel(const game::view& v, int sx, int sy) const {
    appearance.draw_subpixel(sx - v.x, sy - v.y, frame, 0, 255);
}

void Entity::update() {
    // Whole pixels: the stored eighths rounded down, then moved.
    set_x((x >> 3) + dx);
    set_y((y >> 3) + dy);
    ++frame;
}

} // namespace corvane::tessera
