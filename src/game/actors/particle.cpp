/*
 * A short-lived decoration that moves by velocity. Each update ages it, ends it at its kind's
 * lifetime, applies friction every fourth step and gravity on every step, then moves it one axis
 * at a time and bounces it off whatever blocks that axis. Its kind comes from the shared particle
 * table by name, which is also how it is saved; drawing turns the age into one of the kind's fade
 * stages.
 */
#include "game/actors/particle.h"

#include "game/actors/appearance_size.h"
#include "game/actors/particle_types.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"

namespace corvane::tessera {

namespace {

const serializable_class<particle> particle_class("particle");

namespace opacity_flags {
constexpr int quarter = 0x200;
constexpr int half = 0x400;
constexpr int three_quarters = 0x600;
} // namespace opacity_flags

constexpr int friction_period = 4;

using i64 = geometry::i64;

// A damaged save may hold any speed or age: computed in 64 bits and kept to an int.
int scale(i64 speed, i64 numerator, int denominator) {
    // Division truncates towards zero. For example, 100 with friction 4 gives 100 * 12 / 16 = 75,
    // and -100 gives -75.
    return geometry::clamp_to_int(speed * numerator / denominator);
}

} // namespace

particle::particle(const particle_type& kind, int px, int py, int dx_, int dy_, ptr<entity> owner_)
    : entity(px, py, -1), type(&kind), dx(dx_), dy(dy_), owner(std::move(owner_)) {}

particle::particle(deserializer& d) : entity(d) {
    std::string name;
    d >> name;
    // An unknown name stored in the stream throws, as get_particle_type does.
    type = &get_particle_type(name);
    d >> dx >> dy >> age >> owner;
}

void particle::save(serializer& s) const {
    entity::save(s);
    s << type->name << dx << dy << age;
    s.write_object_ptr(owner);
}

void particle::update() {
    // The age saturates instead of wrapping, so a damaged age cannot turn negative.
    age = geometry::clamp_to_int(i64(age) + 1);
    if (age >= type->frames) {
        alive = false;
        return;
    }
    // Friction applies at ages 4, 8, 12 and so on.
    if (age % friction_period == 0) {
        dx = scale(dx, 16 - i64(type->friction), 16);
        dy = scale(dy, 16 - i64(type->friction), 16);
    }
    dy = geometry::clamp_to_int(i64(dy) + type->gravity);
    // A move that covers no distance counts as blocked and triggers the bounce.
    if (dx != 0 && subpixel_move_dir(2, dx) == 0)
        bounce_horizontally();
    if (dy != 0 && subpixel_move_dir(4, dy) == 0)
        bounce_vertically();
}

void particle::bounce_horizontally() {
    // For example, bounce 4 turns dx = 40 into -20 and halves dy as well.
    dx = scale(-i64(dx), type->bounce, 8);
    dy = scale(dy, type->bounce, 8);
}

void particle::bounce_vertically() {
    dx = scale(dx, type->bounce, 8);
    dy = scale(-i64(dy), type->bounce, 8);
}

int particle::fade_flags() const {
    // The latest stage is tested first. With frames 30 and fade_frames 12, ages 0 to 17 draw
    // fully, 18 to 21 at three quarters, 22 to 25 at half and 26 to 29 at a quarter.
    if (age >= type->fade_quarter)
        return opacity_flags::quarter;
    if (age >= type->fade_half)
        return opacity_flags::half;
    if (age < type->fade_start)
        return 0;
    return opacity_flags::three_quarters;
}

void particle::draw_subpixel(const game::view& v, int sx, int sy) const {
    // The age doubles as the animation frame of the appearance.
    game::draw_subpixel_bitmap(v, type->appearance, sx, sy, age, fade_flags(), 255);
}

// Only the drawn size comes from the appearance; the collision box stays 1 by 1.
int particle::get_vis_width() const { return appearance_width(type->appearance); }

int particle::get_vis_height() const { return appearance_height(type->appearance); }

ptr<entity> create_particle(const std::string& name, int px, int py, int dx, int dy, ptr<entity> owner) {
    return ptr<entity>(new particle(get_particle_type(name), px, py, dx, dy, std::move(owner)));
}

} // namespace corvane::tessera
