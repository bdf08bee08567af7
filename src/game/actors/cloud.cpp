#include "game/actors/cloud.h"

#include "game/actors/damage_types.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"

namespace corvane::tessera {

namespace {

const serializable_class<cloud> cloud_class("cloud");

using i64 = geometry::i64;

constexpr int gas_damage = 2;

using geometry::pixel_of;

} // namespace

cloud::cloud(int px, int py, int size_) : entity(px, py, -1), size(size_) {}

cloud::cloud(deserializer& d) : entity(d) {
    d >> age >> size;
}

void cloud::save(serializer& s) const {
    entity::save(s);
    s << age << size;
}

int cloud::get_width() const {
    return box_side(i64(size) * 16 + 64);
}

void cloud::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bar(v, sx, sy, get_width() * 256, get_height() * 256, 0x00FF80);
}

// The cloud hurts on the steps where its age becomes 32, 40, 48 ... up to size·32 + 32,
// and goes when its age would pass size·32 + 63.
void cloud::update() {
    const i64 a = age;
    age = wrapping_add(age, 1);
    const i64 span = i64(size) * 32;
    if (a >= span + 63) {
        alive = false;
        return;
    }
    if ((a + 1) % 8 != 0 || a < 31 || a >= span + 32)
        return;
    for (const ptr<entity>& other : get_colliders())
        if (holds(*other))
            other->take_damage(gas_damage, damage_type::gas);
}

// Whether the other's position, not just its box, lies inside the cloud's box.
bool cloud::holds(const entity& other) const {
    const i64 left = pixel_of(x) - get_x_offset();
    const i64 top = pixel_of(y) - get_y_offset();
    const i64 ox = pixel_of(other.x);
    const i64 oy = pixel_of(other.y);
    return ox >= left && ox < left + get_width() && oy >= top && oy < top + get_height();
}

void create_cloud(int px, int py, int size) {
    game::add_object(ptr<entity>(new cloud(px, py, size)));
}

} // namespace corvane::tessera
