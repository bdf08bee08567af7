// The attributes and methods monster scripts reach as bare names of self.
#include "game/actors/damage_types.h"
#include "game/actors/beam.h"
#include "game/actors/fire_attack.h"
#include "game/actors/inventory_object.h"
#include "game/actors/missile.h"
#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/actors/particle.h"
#include "game/actors/wrapping.h"
#include "game/sound/sound.h"
#include "game/world/entity_geometry.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

// The ids of the predefined names a monster answers.
namespace names {
// call_method, set_attribute and method all switch on these ids.
constexpr int state = 234;
constexpr int dir = 242;
constexpr int hp = 268;
constexpr int dx = 375;
constexpr int speed = 376;
constexpr int dy = 377;
constexpr int frame = 378;
constexpr int aux0 = 379;
constexpr int aux1 = 380;
constexpr int apply_gravity = 381;
constexpr int ceiling_walk_without_falling = 382;
constexpr int walk_without_falling = 383;
constexpr int reverse_direction = 384;
constexpr int move_horiz = 385;
constexpr int move_vert = 386;
constexpr int at_ledge = 387;
constexpr int launch_missile = 388;
constexpr int melee_strike = 389;
constexpr int drop_item = 390;
constexpr int launch_fire_attack = 391;
constexpr int launch_light_beam = 392;
constexpr int launch_downward_light_beam = 393;
constexpr int launch_upward_light_beam = 394;
constexpr int play_sound = 399;
constexpr int play_displaced_sound = 400;
constexpr int face = 401;
constexpr int class_name = 402;
constexpr int emit_particle = 403;
} // namespace names

// The volume used when play_sound or play_displaced_sound is given no volume argument.
constexpr int full_volume = 255;

// at throws when the script passed too few arguments, and run_monster_event then logs the error.
int arg(const value_vector& args, std::size_t i) {
    return args.at(i).to_int();
}

int optional_arg(const value_vector& args, std::size_t i, int fallback) {
    return i < args.size() ? args[i].to_int() : fallback;
}

// Converts position units to pixels, at 8 units per pixel, the same scale horizontal_distance
// uses.
int to_pixels(std::int32_t units) {
    return int(geometry::floor_div(units, 8));
}

// Whether two spans overlap with positive length.
bool spans_overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return a0 < b1 && b0 < a1;
}

} // namespace

// The attributes that are plain numbers of the monster.
std::int32_t Monster::*Monster::number_attribute(int id) {
    // Returns null for ids that are not plain numbers, so callers go on to their own switch.
    switch (id) {
    case names::dir:
        return &Monster::dir;
    case names::hp:
        return &Monster::hp;
    case names::speed:
        return &Monster::speed;
    case names::dy:
        return &Monster::dy;
    case names::frame:
        return &Monster::frame;
    default:
        return nullptr;
    }
}

value Monster::call_method(qstring name, const value_vector& args) {
    if (std::int32_t Monster::*field = number_attribute(name.id()))
        return this->*field;
    switch (name.id()) {
    case names::state:
        return state;
    case names::dx:
        // dx is not stored: it is speed multiplied by the facing sign.
        return wrapping_mul(facing_sign(), speed);
    case names::aux0:
        return aux0;
    case names::aux1:
        return aux1;
    default:
        // Other names go to the monster's methods, and from there to creature.
        return method(name, args);
    }
}

void Monster::set_attribute(qstring name, value v) {
    if (std::int32_t Monster::*field = number_attribute(name.id())) {
        this->*field = v.to_int();
        return;
    }
    switch (name.id()) {
    case names::state:
        // A state change goes through set_state rather than a plain store.
        set_state(v.to_int());
        break;
    case names::dx:
        set_dx(v);
        break;
    case names::aux0:
        aux0 = std::move(v);
        break;
    case names::aux1:
        aux1 = std::move(v);
        break;
    default:
        creature::set_attribute(name, std::move(v));
    }
}

// A negative speed faces the monster left.
void Monster::set_dx(const value& v) {
    // For example, -5 gives dir 0 (left) and speed 5, while 0 gives dir 1 (right) and speed 0.
    const int n = v.to_int();
    dir = n < 0 ? 0 : 1;
    speed = n < 0 ? wrapping_sub(0, n) : n;
}

value Monster::method(qstring name, const value_vector& args) {
    const int id = name.id();
    switch (id) {
    case names::apply_gravity:
        return apply_gravity() ? 1 : 0;
    case names::ceiling_walk_without_falling:
        return ceiling_walk(args);
    case names::walk_without_falling:
        return subpixel_walk_without_falling(2, horizontal_distance(args, 0));
    case names::reverse_direction:
        // Flips the facing and returns the new dir.
        dir = dir == 0 ? 1 : 0;
        return dir;
    case names::move_horiz:
        return subpixel_move_dir(2, horizontal_distance(args, 0));
    case names::move_vert:
        // Without an argument the move is twice dy. With an argument it is that many pixels,
        // scaled by 8.
        return subpixel_move_dir(4, args.empty() ? wrapping_mul(2, dy) : wrapping_mul(arg(args, 0), 8));
    case names::at_ledge:
        return at_ledge(args);
    case names::launch_missile:
        return launch_missile(args);
    case names::melee_strike:
        return melee_strike(args);
    case names::drop_item:
        return drop_item(args);
    case names::launch_fire_attack:
        // Launched from the bottom row of the monster's box, using the same level direction codes
        // as launch_light_beam for the current facing.
        return tessera::launch_fire_attack(pixel_x(), pixel_y() + get_height() - get_y_offset() - 1, dir ? 2 : 6)
                   ? 1
                   : 0;
    case names::launch_light_beam:
    case names::launch_downward_light_beam:
    case names::launch_upward_light_beam: {
        // Only the level beam depends on the facing; the downward and upward beams use fixed
        // codes.
        const int direction = id == names::launch_light_beam ? (dir ? 2 : 6)
                              : id == names::launch_downward_light_beam ? 4
                                                                        : 0;
        // The x offset is mirrored with the facing, while the y offset is not.
        tessera::launch_light_beam(wrapping_add(pixel_x(), wrapping_mul(facing_sign(), arg(args, 0))),
                                   wrapping_add(pixel_y(), arg(args, 1)), direction);
        return 0;
    }
    case names::play_sound:
        entity::play_sound(get_sound(args.at(0).to_string()), optional_arg(args, 1, full_volume));
        return 0;
    case names::play_displaced_sound:
        return play_displaced_sound(args);
    case names::face:
        return face(args);
    case names::class_name:
        // The kind's name, as it was given to get_monster_desc.
        return value(desc->name);
    case names::emit_particle:
        return emit_particle(args);
    default:
        return creature::call_method(name, args);
    }
}

// The given pixels, or the monster's own speed towards its facing, in 1/8 pixel.
int Monster::horizontal_distance(const value_vector& args, std::size_t at) const {
    // An explicit argument is in pixels, so it is multiplied by 8.
    if (at < args.size())
        return wrapping_mul(args[at].to_int(), 8);
    // Without an argument the distance is twice the speed, signed by the facing.
    return wrapping_mul(wrapping_mul(2, facing_sign()), speed);
}

value Monster::ceiling_walk(const value_vector& args) {
    const int distance = horizontal_distance(args, 0);
    // Reports 0 without moving when the surface check in direction 0 at minus the distance fails.
    if (!subpixel_check_move_surface_touch(0, wrapping_sub(0, distance)))
        return 0;
    return subpixel_move_dir(2, distance);
}

value Monster::at_ledge(const value_vector& args) const {
    // Without an argument the step is facing_sign alone and is not scaled by 8.
    const int step = args.empty() ? facing_sign() : wrapping_mul(arg(args, 0), 8);
    // A ledge means touching in direction 4 now, not touching after the step, and the step in
    // direction 2 being possible.
    const bool ledge = check_surface_touch(4) && !subpixel_check_move_surface_touch(4, step) &&
                       subpixel_check_move_dir(2, step) != 0;
    return ledge ? 1 : 0;
}

value Monster::launch_missile(const value_vector& args) const {
    const std::string name = args.at(0).to_string();
    const int s = facing_sign();
    // The x offsets are mirrored with the facing, so a positive value is ahead of the monster,
    // while the fifth argument passes through unchanged.
    const int mx = wrapping_add(pixel_x(), wrapping_mul(s, arg(args, 1)));
    const int my = wrapping_add(pixel_y(), arg(args, 2));
    const int vx = wrapping_mul(s, arg(args, 3));
    // The missile takes on the monster's alignment.
    game::add_object(ptr<entity>(new Missile(name, mx, my, vx, arg(args, 4), get_alignment())));
    return 0;
}

// A box beside the monster, mirrored with its facing; only the player can be struck.
value Monster::melee_strike(const value_vector& args) const {
    const std::int64_t dx = arg(args, 0);
    const std::int64_t dy = arg(args, 1);
    const std::int64_t w = arg(args, 2);
    const std::int64_t h = arg(args, 3);
    const int damage = arg(args, 4);
    const ptr<entity> player = game::get_player();
    // Without a player there is nothing to strike, so the result is 0.
    if (!player)
        return 0;
    // When facing left the box is mirrored to end dx pixels left of the monster. For example, x
    // 100, dx 10 and w 20 give 110..130 facing right and 70..90 facing left.
    const std::int64_t left = dir ? pixel_x() + dx : pixel_x() - dx - w;
    const std::int64_t top = pixel_y() + dy;
    // The player's box in pixels, found from its position less its offsets.
    const std::int64_t player_left = std::int64_t(to_pixels(player->x)) - player->get_x_offset();
    const std::int64_t player_top = std::int64_t(to_pixels(player->y)) - player->get_y_offset();
    if (!spans_overlap(left, left + w, player_left, player_left + player->get_width()) ||
        !spans_overlap(top, top + h, player_top, player_top + player->get_height()))
        return 0;
    // The damage is always physical, whatever the monster's touch_damage_type says.
    player->take_damage(damage, damage_type::physical);
    return 1;
}

value Monster::drop_item(const value_vector& args) const {
    const std::string name = args.at(0).to_string();
    // -1 when no flag argument is given.
    const int flag = optional_arg(args, 1, -1);
    game::add_object(ptr<entity>(
        new InventoryObject(pixel_x(), pixel_y(), flag, name, 1, wrapping_mul(facing_sign(), speed), dy)));
    return 0;
}

value Monster::play_displaced_sound(const value_vector& args) const {
    const std::string name = args.at(0).to_string();
    const int sx = wrapping_add(pixel_x(), wrapping_mul(facing_sign(), arg(args, 1)));
    const int sy = wrapping_add(pixel_y(), arg(args, 2));
    game::play_sound_at(get_sound(name), sx, sy, optional_arg(args, 3, full_volume));
    return 0;
}

value Monster::face(const value_vector& args) {
    // A target that is not an entity throws, and run_monster_event logs it and ends the block.
    const auto* target = dynamic_cast<const entity*>(args.at(0).to_object_ptr().get());
    if (!target)
        throw std::runtime_error("Can only face entities");
    // A target at the same x leaves the monster facing left.
    dir = to_pixels(target->x) > pixel_x() ? 1 : 0;
    return 0;
}

// As the scripts have it: the facing mirrors the vertical speed, not the horizontal one.
value Monster::emit_particle(const value_vector& args) {
    const std::string name = args.at(0).to_string();
    const int s = facing_sign();
    const int px = wrapping_add(pixel_x(), wrapping_mul(s, arg(args, 1)));
    const int py = wrapping_add(pixel_y(), arg(args, 2));
    // Argument 3 is passed on unmirrored.
    game::add_object(create_particle(name, px, py, arg(args, 3), wrapping_mul(s, arg(args, 4)), ptr<entity>(this)));
    return 0;
}

} // namespace corvane::tessera
