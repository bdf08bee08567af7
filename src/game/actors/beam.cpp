#include "game/actors/beam.h"

namespace corvane::tessera {

Beam::Beam(int px, int py, int k, int dir)
    : entity(px, py, -1), kind(k), direction(dir), vertical(dir == 0 || dir == 4) {}

Beam::Beam(deserializer& d) : entity(d) {}

void Beam::save(serializer& s) const {
    entity::save(s);
}

void Beam::draw_subpixel(const game::view&, int, int) const {}

void Beam::update() {}

int Beam::get_width() const {
    return vertical ? 16 : length;
}

int Beam::get_height() const {
    return vertical ? length : 16;
}

int Beam::get_x_offset() const {
    return vertical ? 8 : direction == 2 ? 0 : length;
}

int Beam::get_y_offset() const {
    return !vertical ? 8 : direction == 4 ? 0 : length;
}

void Beam::throw_spark() const {}

void Beam::burn_touched() {}

void launch_beam(int, int, int, int) {}

void launch_light_beam(int px, int py, int direction) {
    launch_beam(px, py, Beam::light, direction);
}

void launch_fire_beam(int px, int py, int direction) {
    launch_beam(px, py, Beam::fire, direction);
}

} // namespace corvane::tessera
