/*
 * Moves a thrown body each step by its quarter-pixel speeds. dx is dropped when its move is
 * blocked and eased towards zero while a surface is touched. dy gains 4 per step in air up to 40,
 * and under water loses 1 every other step down to -8. A blocked fall tries two other moves before
 * dy is zeroed.
 */
#include "game/actors/corpse.h"

#include "game/actors/appearance_size.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/actor_services.h"
#include "game/world/entity_geometry.h"

namespace corvane::tessera {

namespace {

const serializable_class<Corpse> corpse_class("corpse");

constexpr int corpse_max_fall_speed = 40;
constexpr int max_rise_speed = -8;

// Only called with a non-zero speed; for 0 it would return 1.
int toward_zero(int speed) {
    return speed > 0 ? speed - 1 : speed + 1;
}

} // namespace

Corpse::Corpse(int px, int py, int dx_, int dy_, const TileSequenceId& appearance_, int flag_id_)
    : entity(px, py, flag_id_), appearance(appearance_), dx(dx_), dy(dy_) {}

Corpse::Corpse(deserializer& d) : entity(d) { d >> dx >> dy >> appearance; }

void Corpse::save(serializer& s) const {
    entity::save(s);
    s << dx << dy << appearance;
}

void Corpse::update() {
    if (subpixel_move_dir(2, geometry::scaled_to_int(dx, 2)) == 0)
        dx = 0;
    else if (dx != 0 && check_surface_touch(4))
        dx = toward_zero(dx);
    if (is_underwater()) {
        if (game::get_frame() % 2 != 0 && dy > max_rise_speed)
            --dy;
    } else if (dy < corpse_max_fall_speed) {
        // Steps of 4 from 0 reach 40 after ten steps; a start such as 38 ends at 42, just above
        // the limit.
        dy += 4;
    }
    if (dy != 0)
        fall();
}

void Corpse::fall() {
    const int step = geometry::scaled_to_int(dy, 2);
    if (subpixel_move_dir(4, step) != 0)
        return;
    // Out of water, a blocked upward body just stops; under water it also tries the other two
    // moves.
    if (dy <= 0 && !is_underwater()) {
        dy = 0;
        return;
    }
    if (subpixel_move_dir(5, step) != 0 || subpixel_move_dir(3, step) != 0)
        return;
    dy = 0;
}

void Corpse::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, appearance, sx, sy, game::get_frame(), 0, 255);
}

int Corpse::get_width() const { return appearance_width(appearance); }

int Corpse::get_height() const { return appearance_height(appearance); }

ptr<entity> create_corpse(int x, int y, int x_speed, int y_speed, const TileSequenceId& appearance, int flag_id) {
    return ptr<entity>(new Corpse(x, y, x_speed, y_speed, appearance, flag_id));
}

} // namespace corvane::tessera
