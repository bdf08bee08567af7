#include "game/actors/fire_attack.h"

namespace corvane::tessera {

FireAttack::FireAttack(int px, int py, int dir) : entity(px, py, -1), direction(dir) {}

FireAttack::FireAttack(deserializer& d) : entity(d) {}

void FireAttack::save(serializer& s) const {
    entity::save(s);
}

void FireAttack::draw_subpixel(const game::view&, int, int) const {}

void FireAttack::update() {}

int FireAttack::get_height() const {
    return height;
}

int FireAttack::get_y_offset() const {
    return height - 1;
}

bool FireAttack::grow() {
    return true;
}

void FireAttack::burn_touched() {}

bool launch_fire_attack(int, int, int) {
    return false;
}

bool live_fire_attack_exists() {
    return false;
}

} // namespace corvane::tessera
