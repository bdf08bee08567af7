#include "game/actors/fire_attack.h"

#include "game/actors/damage_types.h"
#include "game/actors/shared_tile.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/sound/sound.h"
#include "game/world/entity_geometry.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

const serializable_class<FireAttack> fire_attack_class("fire_attack");

using i64 = geometry::i64;

constexpr int tile_units = 256;
constexpr int width_pixels = 32;
// The age at which a column lights the next one.
constexpr int spread_age = 12;
// Above this height a column's growth slows down instead of speeding up.
constexpr int slowing_height = 65;
constexpr int burn_damage = 10;

using geometry::pixel_of;

} // namespace

FireAttack::FireAttack(int px, int py, int dir) : entity(px, py, -1), direction(dir) {}

FireAttack::FireAttack(deserializer& d) : entity(d) {
    d >> height >> growth >> direction >> age;
}

void FireAttack::save(serializer& s) const {
    entity::save(s);
    s << height << growth << direction << age;
}

int FireAttack::get_height() const {
    return box_side(height);
}

// The column stands on its position and grows upwards.
int FireAttack::get_y_offset() const {
    return get_height() - 1;
}

void FireAttack::update() {
    age = wrapping_add(age, 1);
    if (age == spread_age)
        launch_fire_attack(pixel_of(x), pixel_of(y), direction);
    if (age % 2 == 0 && !grow()) {
        alive = false;
        return;
    }
    if (game::get_frame() % 8 == 0)
        burn_touched();
}

// A free column grows faster and faster until it is taller than the slowing height, then
// slows down, peaks and sinks; a ceiling turns it into a sinking column at once.
bool FireAttack::grow() {
    if (growth > 0) {
        const i64 wanted = i64(growth) * 8;
        if (subpixel_check_move_dir(0, geometry::clamp_to_int(wanted)) < wanted)
            growth = -growth;
    }
    if (height >= slowing_height) {
        growth = wrapping_add(growth, -1);
    } else {
        growth = wrapping_add(growth, 1);
        if (growth == 0)
            return false;
    }
    height = wrapping_add(height, growth);
    return height > 0;
}

void FireAttack::burn_touched() {
    for (const ptr<entity>& other : get_colliders())
        other->take_damage(burn_damage, damage_type::fire);
}

void FireAttack::draw_subpixel(const game::view& v, int sx, int sy) const {
    if (height < 0)
        return;
    game::draw_subpixel_bitmap_section(v, shared_tile("inferno", 0), sx, sy, age, 0, 0, 0, width_pixels * 256,
                                       get_height() * 256, 255);
}

bool launch_fire_attack(int px, int py, int direction) {
    const ptr<FireAttack> fire(new FireAttack(px, py, direction));
    game::add_object(fire);
    if (fire->subpixel_move_dir(direction, tile_units) != tile_units ||
        fire->subpixel_check_move_dir(4, 1) != 0) {
        fire->alive = false;
        return false;
    }
    fire->play_sound(get_sound("rumble"), 255);
    return true;
}

bool live_fire_attack_exists() {
    const std::vector<ptr<entity>> objects = game::get_objects();
    return std::any_of(objects.begin(), objects.end(), [](const ptr<entity>& o) {
        return dynamic_cast<const FireAttack*>(o.get()) != nullptr;
    });
}

} // namespace corvane::tessera
