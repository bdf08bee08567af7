/*
 * Runs every monster from its kind's description: the current state index picks the state that
 * decides its box, wall and missile behaviour, looks, damage rules and event blocks. Each update
 * advances the creature, handles the dying fall, cold freezing, drowning and touch damage, and
 * then runs the update block. Damage passes through the cold aura, the state's immunities and the
 * hp check. Death leads to a death state, a custom death or the creature's lethal hit.
 * change_state walks the state tree between states. Saves write the kind's name and counters, and
 * older streams are read through read_old_fields.
 */
#include "game/actors/monster.h"

#include "game/actors/damage_types.h"
#include "game/actors/monster_desc.h"
#include "game/actors/monster_event_runner.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/actor_services.h"
#include "game/world/collision_index.h"
#include "game/world/entity_geometry.h"
#include "game/world/inventory.h"
#include "util/exception.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

const serializable_class<Monster> monster_class("monster");

constexpr int monster_max_fall_speed = 64;
constexpr int drowning_after_steps = 31;
constexpr int drowning_damage = 2;
constexpr int periodic_steps = 8;
constexpr int radiance_per_cold_point = 16;
// Damage masks hold one bit per damage type, for types 0 to 8.
constexpr int damage_type_count = 9;

// Boss bars end at the screen's right margin, stacked downwards in drawing order.
constexpr int boss_bar_x = 624;
// The n-th bar drawn, counting n from 0, sits at y = 16 * (n + 1), so the bars go at 16, 32, 48
// and so on.
constexpr int boss_bar_spacing = 16;
constexpr int boss_bar_kind = 2;

// Streams from version 7 on hold speed, aux0, aux1 and underwater_steps directly; older ones go
// through read_old_fields.
constexpr int save_version_with_underwater_steps = 7;
constexpr int save_version_with_speed = 5;

// Damage types outside the nine match no bit, whatever the mask.
bool has_type(std::uint64_t mask, int type) {
    // Example: type 3 tests bit 3, value 8. The range check also keeps the shift below 64.
    return type >= 0 && type < damage_type_count && ((mask >> type) & 1u) != 0;
}

bool is_periodic_step() {
    return game::get_frame() % periodic_steps == 0;
}

// The steps of aura that spare a monster cold damage, a point per 16 steps begun.
std::int64_t radiance_points(std::int32_t radiance) {
    // This rounds up: radiance 1 to 16 gives 1 point, and 17 gives 2.
    return geometry::floor_div(std::int64_t(radiance) + radiance_per_cold_point - 1, radiance_per_cold_point);
}

// A kind the data files lack makes the stream unusable, like any other damage it shows. A
// kind whose file is there but cannot be read is the pack's fault, not the stream's: that
// file's own error passes on, so the load's failure names it.
const MonsterDesc& kind_of_saved(const std::string& name) {
    try {
        return get_monster_desc(name);
    } catch (const file_not_found&) {
        throw deserializer::error("illegal monster kind");
    }
}

} // namespace

Monster::Monster(const MonsterDesc& kind, int px, int py, int flag_id_) : creature(px, py, flag_id_), desc(&kind) {}

// Fields are read in save's order. The state is checked here because state_desc indexes the kind's
// state array with it without any check.
Monster::Monster(deserializer& d) : creature(d), desc(nullptr) {
    std::string name;
    d >> name;
    desc = &kind_of_saved(name);
    d >> hp >> max_hp >> dir >> dy >> state >> frame;
    if (state < 0 || state >= MonsterDesc::state_count)
        throw deserializer::error("illegal monster state");
    if (d.version >= save_version_with_underwater_steps)
        d >> speed >> aux0 >> aux1 >> underwater_steps;
    else
        read_old_fields(d);
}

// Older streams kept two auxiliary integers, then three counters of which one survives.
void Monster::read_old_fields(deserializer& d) {
    // Versions 5 and 6 already hold speed, aux0 and aux1. Before version 5, two plain integers
    // become aux0 and aux1, and the second is also copied into speed. Both layouts then carry
    // three integers, and only the middle one is kept.
    if (d.version >= save_version_with_speed) {
        d >> speed >> aux0 >> aux1;
    } else {
        int a = 0;
        int b = 0;
        d >> a >> b;
        aux0 = value(a);
        aux1 = value(b);
        speed = b;
    }
    int dropped = 0;
    d >> dropped >> underwater_steps >> dropped;
}

void Monster::save(serializer& s) const {
    creature::save(s);
    s << desc->name << hp << max_hp << dir << dy << state << frame << speed << aux0 << aux1 << underwater_steps;
}

const MonsterStateDesc& Monster::state_desc() const {
    return *desc->states[std::size_t(state)];
}

bool Monster::run_event(int event, value argument, int a, int b, const game::view& v) {
    return run_monster_event(state_desc(), *this, event, std::move(argument), a, b, v);
}

// The leave and enter blocks run while state still names the old state. Only then is the new state
// stored and its frame restarted at 0.
void Monster::set_state(int n) {
    if (n == state)
        return;
    const int next = n & (MonsterDesc::state_count - 1);
    change_state(&state_desc(), desc->states[std::size_t(next)].get(), *this);
    state = next;
    frame = 0;
    // The state decides the box and whether the monster is a wall.
    collision_index::box_changed(*this);
}

// The order matters. creature::update runs first; a dying monster only falls; a frozen one stops
// before its frame advances; and the update block runs last, after breathing and touch damage.
void Monster::update() {
    creature::update();
    const MonsterStateDesc& d = state_desc();
    if (hp == 0 && !d.has_flag(monster_flag::custom_death) && !desc->has_death_state) {
        // Dying: only falling, and landing ends the dying phase on the next step.
        if (hit_type == 0 && !d.has_flag(monster_flag::no_fall) && hit_timer != 0 && apply_gravity())
            hit_timer = 1;
        return;
    }
    if (is_frozen())
        return;
    frame = wrapping_add(frame, 1);
    breathe();
    touch();
    run_event(monster_event::update, 0);
}

// Cold holds the monster still while its hit tint runs; no_freeze only every other step.
bool Monster::is_frozen() {
    // Example: with no_freeze and a cold hit_timer of 5 the monster is held, while at 4 it acts. A
    // held monster still falls unless its state has no_fall.
    const MonsterStateDesc& d = state_desc();
    if (hit_type != damage_type::cold || hit_timer == 0 || d.has_flag(monster_flag::no_chill))
        return false;
    if (d.has_flag(monster_flag::no_freeze) && hit_timer % 2 == 0)
        return false;
    if (!d.has_flag(monster_flag::no_fall))
        apply_gravity();
    return true;
}

// The counter climbs by one per underwater step up to 32. From then on, drowning takes 2 points on
// every eighth frame. Leaving the water resets the counter to 0.
void Monster::breathe() {
    if (!is_underwater()) {
        underwater_steps = 0;
    } else if (underwater_steps > drowning_after_steps) {
        if (is_periodic_step())
            take_damage(drowning_damage, damage_type::drowning);
    } else {
        ++underwater_steps;
    }
}

// Touch damage lands only on every eighth frame. With damage_all it hits every collider whose
// alignment differs from the monster's side, where side 0 is treated as -1 so that a neutral
// monster also hurts neutral colliders. Without damage_all it hits only the player, and only when
// the two overlap.
void Monster::touch() {
    const MonsterStateDesc& d = state_desc();
    if (!is_periodic_step() || d.touch_damage == 0)
        return;
    const int amount = d.touch_damage;
    const int type = d.touch_damage_type;
    if (d.has_flag(monster_flag::damage_all)) {
        const int side = get_alignment() == 0 ? -1 : get_alignment();
        for (const ptr<entity>& other : get_colliders())
            if (other->get_alignment() != side)
                other->take_damage(amount, type);
        return;
    }
    const ptr<entity> player = game::get_player();
    if (player && check_collision(*this, *player))
        player->take_damage(amount, type);
}

void Monster::take_damage(int amount, int type) {
    if (hp == 0)
        return;
    std::int64_t harm = amount;
    // Example: cold 3 against radiance 50 uses up 48 of it, leaves 2 and does no harm. Against
    // radiance 20, the 2 points of radiance cut the harm to 1, and radiance stays at 20.
    if (type == damage_type::cold && radiance != 0) {
        // The aura melts the cold away first.
        if (std::int64_t(radiance) >= radiance_per_cold_point * harm) {
            radiance = geometry::clamp_to_int(radiance - radiance_per_cold_point * harm);
            return;
        }
        harm -= radiance_points(radiance);
        if (harm == 0)
            return;
    }
    const MonsterStateDesc& d = state_desc();
    if (has_type(d.immune, type))
        return;
    // Vulnerable doubles the harm and resistant halves it, rounding up: 5 becomes 10, or 5 again
    // with both. Resistance alone turns 5 into 3.
    if (has_type(d.vulnerable, type))
        harm *= 2;
    if (has_type(d.resist, type))
        harm = (harm + 1) / 2;
    // A monster with negative hp takes no damage at all.
    if (hp < 0)
        return;
    // A blow that leaves hp above 0 runs the damage block with 0. A lethal one runs it with 1
    // before hp is set to 0, so that block still sees the old hp.
    if (harm < hp) {
        if (!d.has_flag(monster_flag::no_blood))
            take_hit(type, geometry::clamp_to_int(harm));
        hp = geometry::clamp_to_int(hp - harm);
        run_event(monster_event::damage, 0);
        return;
    }
    run_event(monster_event::damage, 1);
    hp = 0;
    if (alive)
        die_by(type);
}

// A kind with a death state moves into it through change_state and leaves alive set. A
// custom_death state runs the death handling and clears alive. Anything else goes to the
// creature's lethal hit.
void Monster::die_by(int type) {
    if (desc->has_death_state) {
        change_state(&state_desc(), desc->states[MonsterDesc::death_state].get(), *this);
        state = MonsterDesc::death_state;
        frame = 0;
        handle_death();
    } else if (state_desc().has_flag(monster_flag::custom_death)) {
        handle_death();
        alive = false;
    } else {
        take_lethal_hit(type);
    }
}

// This calls set_flag(false) and runs the death block. Then, if the item table has RING_REAPER and
// the player has it equipped with hp above 0, it gives back one mp and one hp, each capped at its
// maximum.
void Monster::handle_death() {
    set_flag(false);
    run_event(monster_event::death, 0);
    int reaper = 0;
    try {
        reaper = item_name_to_num("RING_REAPER");
    } catch (const std::exception&) {
        return; // No item table, or one without the ring.
    }
    const Inventory& inventory = game::get_inventory();
    if (std::size_t(reaper) >= inventory.entries.size() || !inventory.entries[std::size_t(reaper)].equipped ||
        game::hp == 0)
        return;
    if (game::mp < game::mmp)
        ++game::mp;
    if (game::hp < game::mhp)
        ++game::hp;
}

// Returns true only when the monster stands on ground or a fall is cut short. When rising, dy
// gains 1, the monster moves up by it, a blocked move zeroes dy, and the result is false. When
// falling, dy gains 1 while below 64. The fall is then tried with 4, the part not moved with 5,
// and what still remains with 3.
bool Monster::apply_gravity() {
    if (dy < monster_max_fall_speed) {
        const bool rising = dy < 0;
        ++dy;
        if (rising) {
            if (subpixel_move_dir(4, geometry::scaled_to_int(dy, 2)) == 0)
                dy = 0;
            return false;
        }
    }
    if (!check_can_fall(false))
        return true;
    if (dy == 0)
        return false;
    const int fall = geometry::scaled_to_int(dy, 2);
    int moved = subpixel_move_dir(4, fall);
    if (moved == fall)
        return false;
    int rest = fall - moved;
    moved = subpixel_move_dir(5, rest);
    if (moved == rest)
        return false;
    rest -= moved;
    return subpixel_move_dir(3, rest) != rest;
}

void Monster::draw_subpixel(const game::view& v, int sx, int sy) const {
    creature::draw_subpixel(v, sx, sy);
    // The draw block may change the monster as any block may.
    const_cast<Monster*>(this)->run_event(monster_event::draw, 0, sx, sy, v);
}

void Monster::draw_hud() const {
    if (!state_desc().has_flag(monster_flag::boss))
        return;
    // num_bosses is bumped before drawing, so each boss takes the next slot even when its bar is
    // left out.
    const int n = game::num_bosses++;
    try {
        game::draw_status_bar(boss_bar_x, boss_bar_spacing * (n + 1), boss_bar_kind, true, max_hp, hp);
    } catch (const std::out_of_range&) {
        // A missing bar tile has been logged by its lookup; the bar is left out.
    }
}

bool Monster::blocks_missile(int type) const {
    // Dying monsters with hp 0, monsters with negative hp, and states immune to the type all let
    // missiles pass.
    return hp > 0 && !has_type(state_desc().immune, type);
}

bool Monster::is_wall() const {
    return state_desc().has_flag(monster_flag::solid);
}

bool Monster::is_ceiling_crawler() const {
    return state_desc().has_flag(monster_flag::ceiling_crawler);
}

bool Monster::interact() {
    return run_event(monster_event::interact, 0);
}

// param becomes the block's argument, and code becomes its first extra integer.
void Monster::notify(int code, int param) {
    run_event(monster_event::notify, param, code, 0);
}

int Monster::get_z() const {
    return desc->z;
}

int Monster::get_width() const {
    return state_desc().width;
}

int Monster::get_height() const {
    return state_desc().height;
}

int Monster::get_corner_cutoff() const {
    return state_desc().corner_cutoff;
}

int Monster::get_x_offset() const {
    return state_desc().x_offset;
}

int Monster::get_y_offset() const {
    return state_desc().y_offset;
}

int Monster::get_speech_x_offset() const {
    // The speech offset is mirrored with the facing: 10 becomes -10 when the monster faces left.
    return wrapping_mul(facing_sign(), state_desc().speech_offset_x);
}

int Monster::get_speech_y_offset() const {
    return state_desc().speech_offset_y;
}

bool Monster::can_leave_level() const {
    return !state_desc().has_flag(monster_flag::no_leave);
}

boost::shared_ptr<Sound> Monster::get_music() const {
    return state_desc().music;
}

bool Monster::is_always_active() const {
    return state_desc().has_flag(monster_flag::always_active);
}

int Monster::get_alignment() const {
    return state_desc().alignment;
}

int Monster::get_gib_type() const {
    return state_desc().splatter;
}

bitmap_descs Monster::get_bitmap_descs() const {
    bitmap_descs layers;
    // Each appearance frame of the state gives one layer, and all layers share the monster's frame
    // counter.
    for (const appearance_frame& f : state_desc().appearance)
        layers.push_back({f.sequence, f.x, f.y, frame, true});
    return layers;
}

void change_state(const MonsterStateDesc* from, const MonsterStateDesc* to, Monster& monster) {
    if (from == to || !from || !to)
        return;
    const game::view none;
    if (to->depth < from->depth) {
        run_monster_event(*from, monster, monster_event::leave_state, 0, 0, 0, none);
        change_state(from->parent.get(), to, monster);
    } else if (to->depth > from->depth) {
        change_state(from, to->parent.get(), monster);
        run_monster_event(*to, monster, monster_event::enter_state, 0, 0, 0, none);
    } else {
        run_monster_event(*from, monster, monster_event::leave_state, 0, 0, 0, none);
        change_state(from->parent.get(), to->parent.get(), monster);
        run_monster_event(*to, monster, monster_event::enter_state, 0, 0, 0, none);
    }
}

ptr<Monster> create_monster_of(const MonsterDesc& kind, int x, int y, int flag_id, value argument) {
    // The init block may set hp, so max_hp is taken from it afterwards. When the block leaves hp
    // alone, both are 1.
    const ptr<Monster> monster(new Monster(kind, x, y, flag_id));
    monster->run_event(monster_event::init, std::move(argument));
    monster->max_hp = monster->hp;
    return monster;
}

ptr<entity> create_monster(int x, int y, int flag_id, const std::string& type, value argument) {
    return create_monster_of(get_monster_desc(type), x, y, flag_id, std::move(argument));
}

ptr<entity> create_monster(int x, int y, const std::string& type, value argument) {
    return create_monster(x, y, -1, type, std::move(argument));
}

} // namespace corvane::tessera
