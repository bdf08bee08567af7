#include "game/actors/cutscene_entity.h"

#include "game/world/game.h"

#include <climits>
#include <cstdint>

namespace corvane::tessera {

Entity::Entity(int px, int py, const TileSequenceId& appearance_, int actor_number_)
    : entity(px, py, -1), actor_number(actor_number_), appearance(appearance_) {}

namespace {

// Positions in 1/256 pixel this far from the view, or from the ends of the int range, are
// far off the screen; the drawing's sums on them could overflow, so they are not drawn.
constexpr std::int64_t far_away = std::int64_t(1) << 28;

bool far_off(int at, int view) {
    const std::int64_t from_view = std::int64_t(at) - view;
    return from_view < -far_away || from_view > far_away || at < INT_MIN + far_away ||
           at > INT_MAX - far_away;
}

} // namespace

void Entity::draw_subpixel(const game::view& v, int sx, int sy) const {
    if (far_off(sx, v.x) || far_off(sy, v.y))
        return;
    game::draw_subpixel_bitmap(v, appearance, sx, sy, frame, 0, 255);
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
