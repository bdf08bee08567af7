#include "game/actors/cutscene_entity.h"

#include <cstdint>

namespace corvane::tessera {

Entity::Entity(int px, int py, const TileSequenceId& appearance_, int actor_number_)
    : entity(px, py, -1), actor_number(actor_number_), appearance(appearance_) {}

namespace {

// Screen positions in 1/256 pixel beyond this are far off the screen and not drawn.
constexpr std::int64_t far_away = std::int64_t(1) << 28;

} // namespace

void Entity::draw_subpixel(const game::view& v, int sx, int sy) const {
    const std::int64_t left = std::int64_t(sx) - v.x;
    const std::int64_t top = std::int64_t(sy) - v.y;
    if (left < -far_away || left > far_away || top < -far_away || top > far_away)
        return;
    appearance.draw_subpixel(int(left), int(top), frame, 0, 255);
}

void Entity::move_by(int px, int py) {
    // Whole pixels: the stored eighths rounded down, then moved, wrapping like the position.
    set_x(int(unsigned(x >> 3) + unsigned(px)));
    set_y(int(unsigned(y >> 3) + unsigned(py)));
}

void Entity::update() {
    move_by(dx, dy);
    ++frame;
}

} // namespace corvane::tessera
