/*
 * The side-view heroine as a creature. Each update counts down the timed-effect game variables,
 * runs the creature step and magic, and reads the controls, which go blank while speech shows or
 * while a spell is being picked. It then breathes and advances a pose state machine whose helper
 * for each pose moves her, lands her, crouches her or takes her through a door. After that it
 * checks the level edges and the look state. Damage passes through radiance, rings and resistance
 * before it reaches the shared hit points. Loading reads fields gated by stream version, then
 * rejects values outside the ranges the tables and loops can handle.
 */
#include "game/actors/player.h"

#include "game/actors/bubble.h"
#include "game/actors/hero_stats.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/value.h"
#include "game/shell/input.h"
#include "game/sound/sound.h"
#include "game/world/actor_services.h"
#include "game/world/entity_geometry.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "util/exception.h"
#include "util/log.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <set>
#include <stdexcept>

namespace corvane::tessera {

namespace {

const serializable_class<Player> player_class("player");

// The first stream versions that hold the spell state, the look and the beam fields.
constexpr int cast_state_version = 3;
constexpr int look_version = 4;
// Streams older than these leave the missing fields at their defaults.
constexpr int beam_version = 10;

// The timed effects, counted down once per update.
const std::array<const char*, 6> timed_effects = {"player_speed",   "player_power", "player_resistance",
                                                  "player_stealth", "player_phase", "player_morph"};

// Steps under water before drowning begins.
constexpr int breath = 32;
// The cap on downward speed in a normal fall; it is also the point where each step's gain falls to
// zero.
constexpr int free_fall_speed = 128;
// A landing at this downward speed or faster becomes landing_hard.
constexpr int hard_landing_speed = 96;

int pixel(std::int32_t units) {
    // Positions are in eighth-pixels; floor division keeps negative values on the right pixel.
    return int(geometry::floor_div(units, 8));
}

// Moves v towards target by at most step, never past it.
void approach(std::int32_t& v, int target, int step) {
    // For example, v = 30 with target 0 and step 8 becomes 22, while v = -3 becomes 0 without
    // passing it.
    if (v < target)
        v = std::min(v + step, target);
    else if (v > target)
        v = std::max(v - step, target);
}

bool speech_shown() {
    return !game::speech_bubbles.empty();
}

// The door whose cell the player stands in, when it leads somewhere; -1 otherwise.
int door_slot_at(int tile_x, int tile_y) {
    const std::shared_ptr<Level> level = game::get_level();
    if (!level || !game::level_map)
        return -1;
    const int code = game::level_map->get_code(tile_x, tile_y);
    // Only codes whose high nibble is 1 are doors, and the low nibble is the slot; for example,
    // code 0x13 is slot 3.
    if ((code >> 4) != 1)
        return -1;
    const int slot = code & 15;
    return level->doors[std::size_t(slot)].target.level.empty() ? -1 : slot;
}

// Halves damage, rounding up.
int halve(int amount) {
    // For example, 5 becomes 3, 1 stays 1 and 0 stays 0.
    return (amount + 1) / 2;
}

// The ring that halves each damage type; none for the others.
const char* ring_against(int type) {
    switch (type) {
    case 0:
        return "RING_ICE";
    case 1:
        return "RING_LIGHTNING";
    case 2:
        return "RING_LIGHT";
    case 6:
        return "RING_FIRE";
    default:
        return nullptr;
    }
}

// The number of an item the player's rules name; -1, logged once per name, when the
// item table lacks it, so that broken content leaves the item missing instead of
// stopping every step.
int known_item(const std::string& item) {
    // The set is static, so each missing name is logged at most once per run. Only
    // std::runtime_error is caught.
    static std::set<std::string> reported;
    try {
        return item_name_to_num(item);
    } catch (const std::runtime_error& e) {
        if (reported.insert(item).second)
            log(log_level::error, e.what());
        return -1;
    }
}

bool within(int v, int low, int high) {
    // Both bounds are inclusive.
    return v >= low && v <= high;
}

// States outside the tables would index them unchecked; speeds, timers and beam lengths
// far beyond any the game reaches would stall the walk or the beam's drawing, or overflow
// as they count. A stream holding such values is damaged.
void check_loaded(const Player& p) {
    constexpr int most_speed = 4096;
    constexpr int most_steps = 1 << 30;
    constexpr int longest_beam = 8192;
    // The pose range follows the enum from standing to landing_hard.
    if (!within(p.pose, Player::standing, Player::landing_hard) || !within(p.look, 0, 3) ||
        !within(p.cast_state, Player::idle, Player::recovering) || !within(p.spell, 0, 6) ||
        !within(p.x_speed, -most_speed, most_speed) || !within(p.y_speed, -most_speed, most_speed) ||
        !within(p.pose_timer, 0, most_steps) || !within(p.cast_timer, 0, most_steps) ||
        !within(p.underwater_time, 0, most_steps) || !within(p.beam_length, 0, longest_beam))
        throw deserializer::error("invalid player state");
}

} // namespace

int player_item_count(const std::string& item) {
    const int n = known_item(item);
    // An unknown item counts as none. at() still checks the number against the inventory.
    return n < 0 ? 0 : game::get_inventory().entries.at(std::size_t(n)).count;
}

bool player_wears(const std::string& item) {
    const int n = known_item(item);
    return n >= 0 && game::get_inventory().entries.at(std::size_t(n)).equipped;
}

Player::Player(int px, int py, int dir) : creature(px, py, -1), direction(dir) {
    // Radiance starts from the game variable and is written back on each update, so it lasts
    // across rooms.
    radiance = game::var("player_radiance");
}

Player::Player(deserializer& d) : creature(d), direction(0) {
    // The reads follow save's order; fields added by later versions sit in the middle of the
    // stream.
    d >> x_speed >> y_speed >> pose >> pose_timer >> direction >> spell;
    if (d.version >= beam_version)
        d >> charge_limit >> beam_length;
    d >> underwater_time >> cast_timer;
    if (d.version >= cast_state_version)
        d >> cast_state;
    if (d.version >= look_version)
        d >> look;
    // Streams older than the spell state have their pose reset to standing.
    if (d.version < cast_state_version)
        pose = standing;
    // Runs after every field is read, so a damaged stream fails here before the player is used.
    check_loaded(*this);
}

void Player::save(serializer& s) const {
    creature::save(s);
    s << x_speed << y_speed << pose << pose_timer << direction << spell << charge_limit << beam_length
      << underwater_time << cast_timer << cast_state << look;
}

value Player::call_method(qstring name, const value_vector& args) {
    if (const int* stat = hero_stat(name))
        return *stat;
    return creature::call_method(name, args);
}

void Player::set_attribute(qstring name, value v) {
    if (int* stat = hero_stat(name))
        *stat = v.to_int();
    else
        creature::set_attribute(name, v);
}

int Player::get_height() const {
    // Ducking shortens her to 32; from chapter 2 on, she stands 56 tall instead of 48.
    if (pose == ducking)
        return 32;
    return game::var("chapter") >= 2 ? 56 : 48;
}

bool Player::blocks_missile(int) const {
    // Missiles pass through her once her hit points are 0.
    return game::hp != 0;
}

bool Player::is_dying() const {
    return game::hp == 0;
}

bool Player::is_underwater() const {
    // Ducking tests water where her standing body would be; the other poses use the entity's own
    // test.
    if (pose != ducking)
        return entity::is_underwater();
    // Where she would stand, a cell lower; a damaged save may put her at the end of the range.
    Player& self = const_cast<Player&>(*this);
    const int at = y;
    // Moves her 32 pixels (256 units) lower for the test only; y is restored before returning.
    self.y = geometry::clamp_to_int(geometry::i64(at) + 32 * 8);
    const bool under = entity::is_underwater();
    self.y = at;
    return under;
}

void Player::entered() {
    const int steps = game::var("player_shadow");
    if (steps == 0)
        return;
    try {
        // A non-zero player_shadow brings a companion and passes the count on to it. A failure is
        // logged so that entering the room still goes on.
        game::add_object(create_monster(pixel(x), pixel(y), -1, "cre0704b", value(steps)));
    } catch (const std::exception& e) {
        log(log_level::error, "The shadow companion cannot be made: " + exception_text(e));
    }
}

Player::controls Player::read_controls() const {
    // While speech shows, every control reads as released.
    if (speech_shown())
        return {};
    return {Input::get_dx(), Input::get_dy(), Input::get(5)};
}

bool Player::is_selecting_spell() const {
    // Picking needs the key held, no speech, and no spell being cast.
    return Input::get(6) && !speech_shown() && (cast_state == idle || cast_state == recovering);
}

void Player::pick_spell(const controls& in) const {
    const char* item = nullptr;
    // Only pure up, left, right or down pick a spell; diagonals and no input pick nothing.
    if (in.dx == 0 && in.dy < 0)
        item = "ELECTRICAL_MAGIC";
    else if (in.dx < 0 && in.dy == 0)
        item = "ICE_MAGIC";
    else if (in.dx > 0 && in.dy == 0)
        item = "FIRE_MAGIC";
    else if (in.dx == 0 && in.dy > 0)
        item = "SHADOW_MAGIC";
    if (item && player_item_count(item) >= 1)
        game::get_inventory().use(item_name_to_num(item));
}

void Player::update() {
    // Read before the countdown, so the boost still counts on the update where it runs out.
    const bool speed_boost = game::var("player_speed") != 0;
    for (const char* effect : timed_effects)
        if (int& steps = game::var(effect); steps != 0)
            --steps;
    creature::update();
    // Stores radiance as it stands after creature::update, for the next room to pick up.
    game::var("player_radiance") = radiance;
    update_magic();
    controls in = read_controls();
    if (is_selecting_spell()) {
        pick_spell(in);
        in = {};
    }
    // Her facing stays fixed while a spell is being released.
    if (cast_state != releasing) {
        if (in.dx > 0)
            direction = 2;
        else if (in.dx < 0)
            direction = 6;
    }
    // For example, a speed boost and RING_SPEED together give 48 + 8 = 56.
    const int top_speed = (speed_boost ? 48 : 32) + (player_wears("RING_SPEED") ? 8 : 0);
    breathe();
    // A false return means she is leaving through a door or began falling while getting up, so the
    // edge and look steps wait for a later update.
    if (!step_pose(in, top_speed))
        return;
    take_level_edge();
    update_look_state();
}

void Player::breathe() {
    if (!is_underwater()) {
        underwater_time = 0;
        return;
    }
    // The first 32 steps under water cost nothing.
    if (underwater_time < breath) {
        ++underwater_time;
        return;
    }
    // After that, every eighth frame costs 2 damage of type 4 and releases a bubble, unless the
    // medallion is worn.
    if (game::get_frame() % 8 != 0 || player_wears("MEDALLION_WATER_BREATHING"))
        return;
    take_damage(2, 4);
    game::add_object(ptr<entity>(new Bubble(pixel(x), pixel(y))));
}

bool Player::step_pose(const controls& in, int top_speed) {
    // The slope poses last a single update; the next one treats them as plain walking.
    if (pose == walking_down || pose == walking_up)
        pose = walking;
    bool skip_up = false;
    bool moved_freely = false;
    switch (pose) {
    case standing:
    case walking:
        step_on_ground(in, top_speed, skip_up);
        moved_freely = true;
        break;
    case jumping:
    case falling:
        step_in_air(in, top_speed);
        moved_freely = true;
        break;
    case entering_door:
        if (!step_door())
            return false;
        break;
    case ducking:
        // Jump, up, or a purely sideways press stands her up; otherwise she stays down unless the
        // floor gives way.
        if (in.jump || in.dy < 0 || (in.dy == 0 && in.dx != 0)) {
            pose = standing_up;
            pose_timer = 0;
        } else if (check_can_fall(true)) {
            pose = falling;
        }
        // Holding down while ducking scrolls the view down 2 per update.
        if (in.dy > 0)
            game::view_y += 2;
        break;
    default:
        if (!step_getting_up())
            return false;
        break;
    }
    // A crouch that has just started skips the up and look-up handling for this update.
    if (skip_up)
        return true;
    // Up is acted on only after moving on the ground or in the air, and only when
    // Input::get_strike(2) also reports it.
    if (moved_freely && in.dy < 0 && Input::get_strike(2))
        press_up();
    // Standing while looking up scrolls the view up 2 per update.
    if (pose == standing && look == look_up)
        game::view_y -= 2;
    return true;
}

void Player::step_on_ground(const controls& in, int top_speed, bool& skip_up) {
    // Ground speed changes by up to 8 per update.
    approach(x_speed, top_speed * in.dx, 8);
    int steps_down = 0;
    if (x_speed == 0) {
        if (in.dx == 0)
            pose = standing;
    } else {
        const bool right = x_speed > 0;
        const int n = std::abs(x_speed);
        // She moves one unit at a time, trying down the slope first, then level, then up, so she
        // follows slopes. A unit that fits none stops her.
        for (int i = 0; i < n; ++i) {
            if (subpixel_move_dir(right ? 3 : 5, 1)) {
                pose = walking_down;
                ++steps_down;
            } else if (subpixel_move_dir(right ? 2 : 6, 1)) {
                pose = walking;
            } else if (subpixel_move_dir(right ? 1 : 7, 1)) {
                pose = walking_up;
                --steps_down;
            } else {
                x_speed = 0;
                pose = standing;
                break;
            }
        }
    }
    if (check_can_fall(true)) {
        pose = falling;
        // Walking off a slope starts the fall at the net number of units stepped down; for
        // example, 10 down steps start it at 10.
        if (steps_down > 0)
            y_speed = steps_down;
    } else if (in.jump) {
        pose = jumping;
        play_sound(get_sound("step"), 255);
        // Jumping starts upward at 60, or at 70 under player_morph.
        y_speed = game::var("player_morph") != 0 ? -70 : -60;
    } else if (in.dy > 0 && pose == standing) {
        pose = crouching_down;
        pose_timer = 0;
        skip_up = true;
    }
}

void Player::step_in_air(const controls& in, int top_speed) {
    // Control in the air is weaker: 2 per update instead of 8.
    approach(x_speed, top_speed * in.dx, 2);
    if (x_speed != 0 && subpixel_move_dir(2, x_speed) == 0)
        x_speed = 0;
    if (pose == jumping) {
        // Holding jump or up slows the rise by 2 instead of 4, so a jump from -60 rises for 30
        // updates instead of 15.
        approach(y_speed, 0, in.jump || in.dy < 0 ? 2 : 4);
        // Rising stops at the peak or when the move upward is blocked.
        if (y_speed >= 0 || subpixel_move_dir(4, y_speed) == 0) {
            y_speed = 0;
            pose = falling;
            pose_timer = 0;
        }
        return;
    }
    fall();
}

void Player::fall() {
    ++pose_timer;
    if (game::var("player_morph") == 0) {
        // The gain per step is 4 - y_speed / 32; for example, 64 becomes 66, and the gain shrinks
        // until 128.
        y_speed = std::min(y_speed + 4 - y_speed / 32, free_fall_speed);
    } else if (y_speed > 31) {
        // Under player_morph she slows to 32 from above or speeds up towards it from below.
        y_speed = std::max(y_speed - 2, 32);
    } else if (y_speed >= 30) {
        y_speed = 32;
    } else {
        y_speed += 2;
    }
    if (y_speed == 0)
        return;
    // What is left of a signed distance after a move covered some of it.
    const auto left_after = [](int distance, int moved) { return distance > 0 ? distance - moved : distance + moved; };
    // rest is the part of the fall that the move downward could not cover.
    int rest = left_after(y_speed, subpixel_move_dir(4, y_speed));
    if (rest == 0)
        return;
    // When a straight drop is blocked but falling is still possible, she slides diagonally, first
    // one way and then the other, before landing.
    if (check_can_fall(true)) {
        rest = left_after(rest, subpixel_move_dir(3, rest));
        if (rest != 0)
            rest = left_after(rest, subpixel_move_dir(5, rest));
        if (rest == 0)
            return;
    }
    land();
}

void Player::land() {
    play_sound(get_sound("low_step"), 255);
    // A hard landing also stops her sideways.
    if (y_speed >= hard_landing_speed) {
        x_speed = 0;
        pose = landing_hard;
    } else {
        pose = x_speed != 0 ? walking : standing;
    }
    pose_timer = 0;
    y_speed = 0;
}

bool Player::step_door() {
    // The door takes 16 updates before it acts.
    if (pose_timer++ < 16)
        return true;
    pose = standing;
    pose_timer = 0;
    const int slot = door_slot_at(get_tile_x(), get_tile_y());
    // If the cell no longer holds a door with a target, she simply stands where she is.
    if (slot < 0)
        return true;
    const level_ref& target = game::get_level()->doors[std::size_t(slot)].target;
    game::queue_level(target.level, target.entry);
    update_look_state();
    return false;
}

bool Player::step_getting_up() {
    // Losing the floor cuts a crouch, a stand-up or a hard landing short and starts a fall.
    if (check_can_fall(true)) {
        pose = falling;
        update_look_state();
        return false;
    }
    // A hard landing holds for 12 updates and the other two for 8. A crouch ends ducking and the
    // rest end standing.
    if (++pose_timer == (pose == landing_hard ? 12 : 8)) {
        pose_timer = 0;
        pose = pose == crouching_down ? ducking : standing;
    }
    return true;
}

void Player::press_up() {
    const int slot = door_slot_at(get_tile_x(), get_tile_y());
    if (slot >= 0) {
        look = look_turned;
        const std::shared_ptr<Level> level = game::get_level();
        const std::string& key = level->doors[std::size_t(slot)].key;
        // A door that names a key needs at least one in the inventory; without it she only turns
        // and hears the lock.
        if (!key.empty() && player_item_count(key) <= 0) {
            level->play_door_sound(slot, Level::door_locked);
            return;
        }
        // Going through a door clears player_phase and stops her.
        game::var("player_phase") = 0;
        game::open_door(slot);
        level->play_door_sound(slot, Level::door_open);
        pose = entering_door;
        pose_timer = 0;
        x_speed = 0;
        y_speed = 0;
        return;
    }
    // While player_phase is set, she cannot interact with anything.
    if (game::var("player_phase") != 0)
        return;
    for (const ptr<entity>& other : get_colliders())
        if (other->interact()) {
            look = look_turned;
            return;
        }
}

void Player::take_level_edge() {
    const std::shared_ptr<Level> level = game::get_level();
    if (!level || !game::level_map)
        return;
    const int px = pixel(x), py = pixel(y);
    int edge = -1;
    // Edges 0 to 3 are left, right, top and bottom, and the tests come in that order, so a corner
    // takes the left or right exit.
    if (px < 0)
        edge = 0;
    else if (px > game::level_map->get_width())
        edge = 1;
    else if (py < 0)
        edge = 2;
    else if (py > game::level_map->get_height())
        edge = 3;
    if (edge < 0)
        return;
    const level_ref& exit = level->exits[std::size_t(edge)];
    // An edge with no exit level leaves her where she is.
    if (exit.level.empty())
        return;
    game::var("player_phase") = 0;
    game::queue_level(exit.level, exit.entry);
}

void Player::update_look_state() {
    const int dy = Input::get_dy();
    if (speech_shown() || is_selecting_spell())
        look = look_ahead;
    else if (dy < 0 && look != look_turned && pose <= falling)
        look = look_up;
    else if (dy > 0 && (pose == jumping || pose == falling))
        look = look_down;
    else if (!(dy < 0 && look == look_turned))
        look = look_ahead;
}

void Player::take_damage(int amount, int type) {
    // Damage does nothing once she is down to 0 hit points.
    if (game::hp == 0)
        return;
    if (type == 0 && radiance != 0) {
        // Each point of type-0 damage costs 16 radiance; for example, 2 damage against 40 radiance
        // leaves 8 and no harm done.
        if (radiance >= 16 * amount) {
            radiance -= 16 * amount;
            return;
        }
        // When radiance cannot cover it all, the damage drops by radiance / 16, rounded up.
        amount -= (radiance + 15) / 16;
        if (amount <= 0)
            return;
    }
    if (const char* ring = ring_against(type); ring && player_wears(ring))
        amount = halve(amount);
    if (game::var("player_resistance") != 0)
        amount = halve(amount);
    play_sound(get_sound(type == 4 ? "bubble" : "thup"), 255);
    // A hit that would bring her to 0 or below is lethal and clears any spell being cast.
    if (game::hp - amount > 0) {
        game::hp -= amount;
        take_hit(type, amount);
        return;
    }
    game::hp = 0;
    take_lethal_hit(type);
    cast_timer = 0;
    charge_limit = 0;
    beam_length = 0;
    cast_state = idle;
    spell = 0;
}

ptr<entity> create_player(int x, int y, int dir) {
    return ptr<entity>(new Player(x, y, dir));
}

void player_entered(entity& player) {
    // Anything other than a Player is ignored.
    if (Player* p = dynamic_cast<Player*>(&player))
        p->entered();
}

bool is_player(const entity& object) {
    return dynamic_cast<const Player*>(&object) != nullptr;
}

} // namespace corvane::tessera
