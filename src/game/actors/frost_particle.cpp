/*
 * fire_frost_particle picks a speed from the direction and strength and adds a particle. Each
 * update ages the particle, slows its speed to 31/32, and moves it horizontally and then
 * vertically; a harmful particle then hurts the first blocking collider of another alignment. save
 * always writes the alignment, but loading reads it only from streams of version 11 or later.
 */
#include "game/actors/frost_particle.h"

#include "game/actors/damage_types.h"
#include "game/actors/shared_tile.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

const serializable_class<frost_particle> frost_particle_class("frost_particle");

// The first stream version that holds the alignment.
constexpr int alignment_version = 11;

// One hit, after which the particle is gone.
constexpr int cold_damage = 2;

// 31/32 of a speed, truncated; in 64 bits, as a loaded speed may be anywhere in range.
std::int32_t slowed(std::int32_t v) {
    return static_cast<std::int32_t>(std::int64_t(v) * 31 / 32);
}

// s·64 to s·128 - 1 in the given direction.
int diagonal_speed(int unit, int s) {
    return unit * (s * 64 + game::rand(s * 64));
}

// s·-64 to s·64 - 1 across the direction of flight.
int spread(int s) {
    return game::rand(s * 128) - s * 64;
}

} // namespace

frost_particle::frost_particle(int px, int py, int vx_, int vy_, int life_, bool harmful_, int alignment_)
    : entity(px, py, -1), vx(vx_), vy(vy_), life(life_), harmful(harmful_), alignment(alignment_) {}

frost_particle::frost_particle(deserializer& d) : entity(d) {
    d >> vx >> vy >> life >> harmful;
    if (d.version >= alignment_version)
        d >> alignment;
}

void frost_particle::save(serializer& s) const {
    entity::save(s);
    s << vx << vy << life << harmful << alignment;
}

int frost_particle::opacity() const {
    // At life 32 or more, 32 * 8 = 256 is capped to 255. At life 10 the opacity is 80.
    return std::min(std::clamp(life, 0, 32) * 8, 255);
}

void frost_particle::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, shared_tile("missile8x8", 3), sx, sy, 0, 0, static_cast<unsigned char>(opacity()));
}

void frost_particle::update() {
    // The old life is checked, so a particle with life 8 moves on seven updates and dies on the
    // eighth.
    const std::int32_t before = life;
    life = wrapping_add(life, -1);
    if (before <= 1) {
        alive = false;
        return;
    }
    vx = slowed(vx);
    vy = slowed(vy);
    // A blocked horizontal move skips the vertical move and the damage.
    if (!fly(2, vx) || !fly(4, vy))
        return;
    if (harmful)
        hurt_first_touched();
}

// Moves by the speed's whole eighth-pixels; a move that covers nothing ends the particle.
bool frost_particle::fly(int dir, std::int32_t speed) {
    // Division truncates toward zero. A speed of 512 moves 16 units, while any speed between -31
    // and 31 stays in place without ending the particle.
    const int distance = speed / 32;
    if (distance != 0 && subpixel_move_dir(dir, distance) == 0) {
        alive = false;
        return false;
    }
    return true;
}

void frost_particle::hurt_first_touched() {
    for (const ptr<entity>& other : get_colliders()) {
        if (!other->blocks_missile(damage_type::cold))
            continue;
        // Alignment 0 hits every side.
        if (alignment != 0 && other->get_alignment() == alignment)
            continue;
        other->take_damage(cold_damage, damage_type::cold);
        alive = false;
        return;
    }
}

void fire_frost_particle(int px, int py, int direction, int strength, bool harmful, int alignment) {
    // A strength of 20 becomes 8, and 0 becomes 1.
    const int s = std::clamp(strength, 1, 8);
    const int ux = dir_to_dx(direction);
    const int uy = dir_to_dy(direction);
    int vx = 0;
    int vy = 0;
    // A straight direction gives full speed s·256 along its axis and a random drift across it; s 2
    // upward gives vy -512 and vx from -128 to 127. A diagonal gives each axis only s·64 to s·128
    // - 1.
    if (ux == 0) {
        vx = spread(s);
        vy = uy * s * 256;
    } else if (uy == 0) {
        vx = ux * s * 256;
        vy = spread(s);
    } else {
        vx = diagonal_speed(ux, s);
        vy = diagonal_speed(uy, s);
    }
    // Life is strength times 8 steps.
    game::add_object(ptr<entity>(new frost_particle(px, py, vx, vy, s * 8, harmful, alignment)));
}

} // namespace corvane::tessera
