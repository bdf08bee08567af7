/*
 * Gives creatures their reactions to harm and their layered look. Damage that does not kill spawns
 * bubbles or blood, or starts a tinting hit_timer. A lethal hit either starts a 32-step dying
 * phase or bursts the creature into gibs at once; finish_dying ends that phase from update. Each
 * update first burns neighbours with the aura, then counts the timer down, and unless the creature
 * is dying it takes lava damage every 8th frame. contains_pixel is both the public hit test and
 * the coverage test behind the gib burst.
 */
#include "game/actors/creature.h"

#include "game/actors/appearance_size.h"
#include "game/actors/bubble.h"
#include "game/actors/damage_types.h"
#include "game/actors/particle.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/script/value.h"
#include "game/sound/sound.h"
#include "game/world/entity_geometry.h"
#include "game/world/tile.h"
#include "game/world/tile_set.h"

#include <algorithm>
#include <array>

namespace corvane::tessera {

namespace {

namespace names {
constexpr int radiance = 404;
} // namespace names

constexpr int damage_type_count = 9;
// The damage types whose lethal hit starts a dying phase instead of a burst.
constexpr unsigned dying_types = 0x1E5;
constexpr int dying_steps = 32;
// A non-lethal hit of 3 points tints for 12 steps.
constexpr unsigned hit_steps_per_point = 4;

constexpr int style_bits = 7;
constexpr int glow_style = 6;
constexpr int glow_margin = 16;
constexpr int mirror_x = 0x40;
constexpr int mirror_y = 0x80;
constexpr int opaque_alpha = 128;
// A frozen creature at least this large in pixels shatters with a sound.
constexpr int shatter_sound_area = 4096;

constexpr int radiance_damage = 2;
constexpr int lava_damage = 4;
constexpr int periodic_steps = 8;

// Saves older than version 6 hold no hit fields, and saves older than 12 hold no radiance; those
// fields keep 0 on load.
constexpr int save_version_with_hit = 6;
constexpr int save_version_with_radiance = 12;

// The colour style that tints a creature hit by each damage type; -1 leaves the look.
constexpr std::array<int, damage_type_count> tint_styles = {1, 7, 4, -1, -1, 3, 2, 5, 3};

struct death_effect {
    const char* gib;
    int speed;
};

// How the dying phase of each damage type ends; null for types without one.
constexpr std::array<death_effect, damage_type_count> death_effects = {{
    {"frozen_shard", 0},
    {nullptr, 0},
    {"white_gib", 1},
    {nullptr, 0},
    {nullptr, 0},
    {"acid_gib", 1},
    {"ash", 0},
    {"black_gib", 1},
    {"acid_gib", 1},
}};

struct velocity {
    int dx, dy;
};

constexpr std::array<velocity, 8> blood_spray = {{
    {-32, 0}, {32, 0}, {0, 32}, {0, -32}, {-24, -24}, {24, -24}, {-24, 24}, {24, 24},
}};

// Guards every table lookup and the shift of dying_types; a negative int type turns into a huge
// unsigned value and fails.
bool is_known_type(std::uint32_t type) {
    return type < unsigned(damage_type_count);
}

const char* gib_name(int gib_type) {
    return gib_type == 1 ? "acid_gib" : "gib";
}

bool is_periodic_step() {
    return game::get_frame() % periodic_steps == 0;
}

// Rises with the steps of aura left, full from 128 on.
unsigned char glow_opacity(std::int32_t radiance) {
    // For example radiance 50 gives 100, 128 or more gives 255, and negative values give 0.
    return static_cast<unsigned char>(std::clamp<std::int64_t>(2 * std::int64_t(radiance), 0, 255));
}

int with_style(int flags, int style) {
    // For example flags 0x45 with style 2 give 0x42, which keeps the mirror bits.
    return (flags & ~style_bits) | style;
}

} // namespace

creature::creature(int px, int py, int flag_id_) : entity(px, py, flag_id_) {}

// Reads must follow the order in which save writes: hit type, hit_timer, then radiance.
creature::creature(deserializer& d) : entity(d) {
    if (d.version >= save_version_with_hit) {
        int type = 0;
        d >> type >> hit_timer;
        hit_type = std::uint32_t(type);
    }
    if (d.version >= save_version_with_radiance)
        d >> radiance;
}

void creature::save(serializer& s) const {
    entity::save(s);
    s << std::int32_t(hit_type) << hit_timer << radiance;
}

// x is in eighths of a pixel, so x = -1 gives pixel -1 and x = 15 gives 1.
int creature::pixel_x() const {
    return int(geometry::floor_div(x, 8));
}

int creature::pixel_y() const {
    return int(geometry::floor_div(y, 8));
}

value creature::call_method(qstring name, const value_vector& args) {
    // Scripts read and write radiance through this name; any other name goes to entity.
    if (name.id() == names::radiance)
        return radiance;
    return entity::call_method(name, args);
}

void creature::set_attribute(qstring name, value v) {
    if (name.id() == names::radiance)
        radiance = v.to_int();
    else
        entity::set_attribute(name, v);
}

// Drowning and physical hits only spawn effects and leave the tint alone; any other type restarts
// the tint and overwrites a running one.
void creature::take_hit(int type, int amount) {
    if (type == damage_type::drowning) {
        game::add_object(ptr<entity>(new Bubble(pixel_x(), pixel_y())));
    } else if (type == damage_type::physical) {
        for (const velocity& v : blood_spray)
            game::add_object(create_particle("blood", pixel_x(), pixel_y(), v.dx, v.dy, nullptr));
    } else {
        // Wrapping like the scripts' 32-bit numbers do.
        hit_timer = std::int32_t(std::uint32_t(amount) * hit_steps_per_point);
        hit_type = std::uint32_t(type);
    }
}

void creature::take_lethal_hit(int type) {
    // A dying type only sets the timer; the subclass's is_dying must then report true, or update
    // treats the 32 steps as a tint and never finishes the death.
    if (is_known_type(std::uint32_t(type)) && (dying_types >> type & 1u) != 0) {
        hit_timer = dying_steps;
        hit_type = std::uint32_t(type);
        return;
    }
    // Without a dying phase, every piece size uses the same gib name and flies at speed 2.
    const char* name = gib_name(get_gib_type());
    burst_into_gibs(name, name, 2);
    handle_death();
    alive = false;
}

void creature::update() {
    radiate();
    if (run_hit_timer())
        return;
    if (!is_dying() && is_periodic_step() && is_in_lava())
        take_damage(lava_damage, damage_type::fire);
}

void creature::radiate() {
    if (radiance == 0)
        return;
    --radiance;
    if (!is_periodic_step())
        return;
    // An alignment of 0 hurts every collider; any other alignment spares colliders that share it.
    const int own = get_alignment();
    for (const ptr<entity>& other : get_colliders())
        if (own == 0 || own != other->get_alignment())
            other->take_damage(radiance_damage, damage_type::fire);
}

bool creature::run_hit_timer() {
    if (hit_timer == 0)
        return false;
    --hit_timer;
    // A timer that is not a dying phase is only a tint and lets the rest of update run.
    if (!is_dying())
        return false;
    if (hit_timer == 0)
        finish_dying();
    return true;
}

void creature::finish_dying() {
    handle_death();
    if (is_known_type(hit_type)) {
        const death_effect& effect = death_effects[hit_type];
        // For example a 64 x 64 frozen creature, area 4096, plays the sound; a 32 x 64 one does
        // not.
        if (hit_type == damage_type::cold && get_width() * get_height() >= shatter_sound_area)
            play_sound(get_sound("window"), 255);
        if (effect.gib)
            burst_into_gibs(effect.gib, effect.gib, effect.speed);
    }
    alive = false;
}

// Only the four corners are tested: size 16 at (10, 20) checks (10, 20), (25, 20), (10, 35) and
// (25, 35).
bool creature::square_is_covered(int left, int top, int size) const {
    const int far = size - 1;
    return contains_pixel(left, top) && contains_pixel(left + far, top) && contains_pixel(left, top + far) &&
           contains_pixel(left + far, top + far);
}

// Cells start at the box's top-left pixel. A 40 x 24 box gives columns at +0, +16 and +32 and rows
// at +0 and +16, six cells in all; contains_pixel rejects their parts outside the silhouette.
void creature::burst_into_gibs(const std::string& medium, const std::string& name, int speed) {
    const int left = pixel_x() - get_x_offset();
    const int top = pixel_y() - get_y_offset();
    for (int cy = top; cy < top + get_height(); cy += 16) {
        for (int cx = left; cx < left + get_width(); cx += 16) {
            // A fully covered cell yields one gib. Otherwise each 8-pixel quarter is tried, and
            // failing that each of its 4-pixel quarters, so a cell yields at most 16 gibs.
            if (square_is_covered(cx, cy, 16)) {
                const int gx = cx + game::rand(16);
                emit_gib(gx, cy + game::rand(16), name, speed);
                continue;
            }
            for (const velocity& q8 : std::array<velocity, 4>{{{0, 0}, {8, 0}, {0, 8}, {8, 8}}}) {
                const int sx = cx + q8.dx;
                const int sy = cy + q8.dy;
                if (square_is_covered(sx, sy, 8)) {
                    const int gx = sx + game::rand(8);
                    emit_gib(gx, sy + game::rand(8), medium, speed);
                    continue;
                }
                for (const velocity& q4 : std::array<velocity, 4>{{{0, 0}, {4, 0}, {0, 4}, {4, 4}}}) {
                    const int qx = sx + q4.dx;
                    const int qy = sy + q4.dy;
                    if (square_is_covered(qx, qy, 4)) {
                        const int gx = qx + game::rand(4);
                        emit_gib(gx, qy + game::rand(4), name, speed);
                    }
                }
            }
        }
    }
}

void creature::emit_gib(int px, int py, const std::string& name, int speed) {
    // The spread pushes gibs away from the creature's pixel: a gib 10 pixels to the right at speed
    // 2 gets 20 added to dx, and at speed 0 nothing.
    const int dx = game::rand(32) - 16 + speed * (px - pixel_x());
    const int dy = game::rand(32) - 16 + speed * (py - pixel_y());
    game::add_object(create_particle(name, px, py, dx, dy, ptr<entity>(this)));
}

bool creature::contains_pixel(int px, int py) const {
    // Converts the room pixel to box coordinates and, when facing left, flips it across the
    // collision width: width 32 turns 5 into 26.
    int local_x = px - pixel_x() + get_x_offset();
    const int local_y = py - pixel_y() + get_y_offset();
    if (!is_facing_right())
        local_x = get_width() - 1 - local_x;
    for (const bitmap_desc& layer : get_bitmap_descs()) {
        const Tile* tile = appearance_tile(layer.sequence);
        if (!tile)
            continue;
        int lx = local_x - layer.x;
        int ly = local_y - layer.y;
        // The tile's own mirror flags are undone per layer, so the alpha is read from the tile
        // pixel that was drawn there.
        if (layer.sequence.flags & mirror_y)
            ly = tile->tile_set->tile_height - 1 - ly;
        if (layer.sequence.flags & mirror_x)
            lx = tile->tile_set->tile_width - 1 - lx;
        // The first layer that is opaque there decides; layers without a tile are skipped.
        if (tile->get_alpha_at(lx, ly, layer.frame) >= opaque_alpha)
            return true;
    }
    return false;
}

void creature::draw_subpixel(const game::view& v, int sx, int sy) const {
    for (const bitmap_desc& layer : get_bitmap_descs())
        draw_layer(v, layer, sx, sy);
}

void creature::draw_layer(const game::view& v, const bitmap_desc& layer, int sx, int sy) const {
    const Tile* tile = appearance_tile(layer.sequence);
    if (!tile)
        return;
    int flags = layer.sequence.flags;
    // The tint also shows during a dying phase, since that runs on hit_timer too.
    if (layer.tintable && hit_timer != 0 && is_known_type(hit_type) && tint_styles[hit_type] >= 0)
        flags = with_style(flags, tint_styles[hit_type]);
    int place_x = layer.x;
    if (!is_facing_right()) {
        // Facing left mirrors the layer's place across the visual width: width 48, tile 32 and
        // layer.x 4 give 12. Toggling the mirror bit makes an already mirrored layer draw
        // unmirrored.
        place_x = get_vis_width() - tile->tile_set->tile_width - layer.x;
        flags ^= mirror_x;
    }
    // The flags go to the draw call as draw flags, so they are cleared from the sequence id.
    TileSequenceId bare = layer.sequence;
    bare.flags = 0;
    const int dx = sx + place_x * 256;
    const int dy = sy + layer.y * 256;
    game::draw_subpixel_bitmap(v, bare, dx, dy, layer.frame, flags, 255);
    // The glow is a second draw of the same frame, 16 pixels up and left, in style 6 with opacity
    // from glow_opacity.
    if (radiance != 0 && layer.tintable)
        game::draw_subpixel_bitmap(v, bare, dx - glow_margin * 256, dy - glow_margin * 256, layer.frame,
                                   with_style(flags, glow_style),
                                   glow_opacity(radiance));
}

} // namespace corvane::tessera
