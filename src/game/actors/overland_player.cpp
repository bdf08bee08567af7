/*
 * Moves the heroine's figure over a top-down overland map. Each update does one of three things:
 * it counts down a mount or dismount, carries an unfinished step on towards the next tile centre,
 * or, when the figure stands on a centre, reads input, checks the target tile and starts a step.
 * Arriving on a centre can board a boat, records the tile and direction in game variables, and on
 * the ground runs the room's step script. Leaving a boat or dragon puts it back into the game as
 * an object and stores its pixel spot in game variables. The fields direction, mode and timer are
 * the figure's whole state and are saved in that order.
 */
#include "game/actors/overland_player.h"

#include "game/actors/boat.h"
#include "game/actors/dragon.h"
#include "game/actors/hero_stats.h"
#include "game/actors/shared_tile.h"
#include "game/actors/transfer_point.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/value.h"
#include "game/shell/input.h"
#include "game/world/entity_geometry.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"

#include <cstdint>

namespace corvane::tessera {

namespace {

const serializable_class<overland_player> overland_player_class("overland_player");

// The first stream versions that hold the mode and the timer.
constexpr int mode_version = 9;
// Streams older than these leave mode and timer at their defaults, on_foot and 0.
constexpr int timer_version = 15;

// Map codes of the overland map.
constexpr int water = 13;
constexpr int dragon_only = 14;
constexpr int impassable = 15;
// take_action lets the dragon land only on codes up to this one, so water, dragon-only and
// impassable tiles are excluded.
constexpr int highest_landing = 12;

// Coordinates are in eighth-pixels, so a tile of 256 units is 32 pixels wide.
constexpr std::int32_t tile_units = 256;
constexpr std::int32_t centre = 128;
// Steps the dragon takes to land or take off, counting from 0.
constexpr int mount_steps = 31;

using i64 = geometry::i64;

// The tile centre nearest ahead of a coordinate, strictly, along a step of sign d.
i64 next_centre(i64 c, int d) {
    // For example, c = 200 gives 384 going forward and 128 going back, and c = 128 gives 384 and
    // -128. A centre the figure already stands on never counts.
    return d > 0 ? geometry::floor_div(c - centre, tile_units) * tile_units + centre + tile_units
                 : geometry::floor_div(c - centre - 1, tile_units) * tile_units + centre;
}

i64 centre_of_tile(i64 c) {
    // Snaps to the centre of the tile holding c; for example, 300 and 402 both give 384.
    return geometry::floor_div(c, tile_units) * tile_units + centre;
}

bool reaches(i64 from, i64 to, int d) {
    // A zero step never reaches anything, so walk_on only snaps on the axis it moves along.
    return d != 0 && (d > 0 ? to >= next_centre(from, d) : to <= next_centre(from, d));
}

template <typename T> std::vector<ptr<T>> of_kind(const std::vector<ptr<entity>>& objects) {
    // Keeps the objects of type T in the order they came and drops the rest.
    std::vector<ptr<T>> found;
    for (const ptr<entity>& o : objects)
        if (ptr<T> t = ptr_cast<T>(o))
            found.push_back(t);
    return found;
}

void fill_health_and_mana() {
    // Boarding a boat and mounting a dragon both restore health and mana to full.
    game::hp = game::mhp;
    game::mp = game::mmp;
}

// Which of the two images a direction shows: its pair's first tile number and flags.
std::pair<int, int> picture_of(int direction) {
    // Direction 0 faces up, 2 right, 4 down and 6 left. Left reuses the right-facing pair with
    // flag 0x40, and down falls to the default.
    switch (direction) {
    case 0:
        return {4, 0};
    case 2:
        return {0, 0};
    case 6:
        return {0, 0x40};
    default:
        return {2, 0};
    }
}

} // namespace

overland_player::overland_player(int px, int py, int dir, bool on_dragon)
    : entity(px, py, -1), direction(dir), mode(on_dragon ? riding : on_foot) {}

// Reads the fields in the order save writes them, after the entity's own fields.
overland_player::overland_player(deserializer& d) : entity(d) {
    d >> direction;
    if (d.version >= mode_version)
        d >> mode;
    if (d.version >= timer_version)
        d >> timer;
    // Only direction and mode are checked, because they pick images and branches; the timer is
    // taken as it is.
    if (direction < 0 || direction > 7 || mode < on_foot || mode > dismounting)
        throw deserializer::error("invalid overland player state");
}

void overland_player::save(serializer& s) const {
    entity::save(s);
    // This order must match the deserializing constructor.
    s << direction << mode << timer;
}

value overland_player::call_method(qstring name, const value_vector& args) {
    // A name that hero_stat knows reads the shared hero stat instead of a field of this entity.
    if (const int* stat = hero_stat(name))
        return *stat;
    return entity::call_method(name, args);
}

void overland_player::set_attribute(qstring name, value v) {
    if (int* stat = hero_stat(name))
        *stat = v.to_int();
    else
        entity::set_attribute(name, v);
}

bool overland_player::at_tile_centre() const {
    // Masking the low 8 bits keeps this right for negative coordinates too; for example, -128 &
    // 255 is 128, a centre.
    return (x & (tile_units - 1)) == centre && (y & (tile_units - 1)) == centre;
}

int overland_player::pixel_x() const {
    // Floor division keeps negative positions on the right pixel: -1 unit is pixel -1, not 0.
    return int(geometry::floor_div(x, 8));
}

int overland_player::pixel_y() const {
    return int(geometry::floor_div(y, 8));
}

int overland_player::step_size() const {
    // At 64 units a step a tile takes 4 updates; at 32 it takes 8.
    return mode == in_boat || mode == riding ? 64 : 32;
}

void overland_player::update() {
    // While the dragon lands or takes off, the figure neither moves nor reads input.
    if (mode == mounting || mode == dismounting) {
        change_mount();
        return;
    }
    const int step = step_size();
    if (!at_tile_centre())
        walk_on(step);
    else
        choose_move();
}

void overland_player::change_mount() {
    const std::int32_t before = timer;
    timer = wrapping_add(timer, 1);
    // Starting from 0, the updates that find 0 to 30 only count. The one that finds 31 switches
    // modes, so a change takes 32 updates.
    if (before < mount_steps)
        return;
    if (mode == mounting) {
        mode = riding;
    } else {
        mode = on_foot;
        // Dismounting leaves a dragon object where the figure stands, so it can be mounted again
        // later.
        leave_here(create_dragon(pixel_x(), pixel_y()), "dragon_x", "dragon_y");
    }
    timer = 0;
}

// Between tiles the figure goes straight on; a step that reaches or passes the next tile
// centre ends on it, so a figure saved off the tile lattice finds its way back onto it.
void overland_player::walk_on(int step) {
    // For example, on foot moving right from 352 with a step of 32 gives nx = 384, the next
    // centre, so the figure lands there and arrives. From 370 it gives 402, which snaps back to
    // 384.
    const int dx = dir_to_dx(direction);
    const int dy = dir_to_dy(direction);
    const i64 nx = i64(x) + i64(step) * dx;
    const i64 ny = i64(y) + i64(step) * dy;
    if (reaches(x, nx, dx) || reaches(y, ny, dy)) {
        // Both axes snap, so any drift on the axis it is not moving along is removed too.
        set_subpixel_x(geometry::clamp_to_int(centre_of_tile(nx)));
        set_subpixel_y(geometry::clamp_to_int(centre_of_tile(ny)));
    } else {
        set_subpixel_x(geometry::clamp_to_int(nx));
        set_subpixel_y(geometry::clamp_to_int(ny));
    }
    // arrive runs only once the figure is centred, never between tiles.
    if (at_tile_centre())
        arrive();
}

void overland_player::arrive() {
    // Every boat under the figure is removed and the figure turns into its boat.
    for (const ptr<boat>& b : of_kind<boat>(get_colliders())) {
        b->alive = false;
        mode = in_boat;
        fill_health_and_mana();
    }
    game::var("overland_player_x") = get_tile_x();
    game::var("overland_player_y") = get_tile_y();
    game::var("overland_player_dir") = direction;
    // In a boat or on foot the tile's step script runs; in flight it does not.
    if (mode != riding)
        if (const std::shared_ptr<Level> level = game::get_level())
            level->run_step_script(get_tile_x(), get_tile_y());
}

void overland_player::choose_move() {
    const int dx = Input::get_dx();
    const int dy = Input::get_dy();
    if (dx != 0)
        direction = dx > 0 ? 2 : 6;
    // The vertical test comes second, so when both axes are held the vertical direction wins. The
    // figure turns even when the move is then refused.
    if (dy != 0)
        direction = dy > 0 ? 4 : 0;
    const std::shared_ptr<Level> level = game::get_level();
    const TileMap* map = level ? level->map : nullptr;
    const int tx = get_tile_x() + dir_to_dx(direction);
    const int ty = get_tile_y() + dir_to_dy(direction);
    const bool held = dx != 0 || dy != 0;
    // Fire is read only when no move into the map is tried: nothing is held, there is no map, or
    // the target lies outside it.
    if (held && map && tx >= 0 && ty >= 0 && tx < geometry::map_columns(*map) && ty < geometry::map_rows(*map)) {
        try_move(*map, tx, ty);
        return;
    }
    if (Input::get(Input::fire))
        take_action();
}

void overland_player::try_move(const TileMap& map, int tx, int ty) {
    const int step = step_size();
    bool water_allowed = false;
    const int left = tx * tile_units;
    const int top = ty * tile_units;
    // Looks at everything collidable on the target tile before deciding whether the figure may
    // enter it.
    for (const ptr<entity>& o : game::get_subpixel_collidable_objects_in(left, top, left + tile_units, top + tile_units)) {
        if (const ptr<transfer_point> t = ptr_cast<transfer_point>(o)) {
            // Flying transfer points serve only the rider, and ground ones only the others.
            if (t->flying != (mode == riding))
                continue;
            if (mode == in_boat)
                return;
            // The slot is picked by heading: up uses slot 2, right 3, down 0 and left 1.
            const transfer_point::destination& side = t->destinations[std::size_t((direction / 2 + 2) % 4)];
            if (!side.first.empty())
                game::queue_level(side.first, side.second);
        } else if (ptr_cast<boat>(o)) {
            // A boat on the target tile lets the figure on foot walk onto water to board it.
            water_allowed = true;
        }
    }
    if (!passable(map, tx, ty, water_allowed))
        return;
    if (mode == in_boat && map.get_code(tx, ty) != water)
        go_ashore();
    // The first step takes the figure off the centre, so walk_on finishes the tile over the next
    // updates.
    set_subpixel_x(wrapping_add(x, step * dir_to_dx(direction)));
    set_subpixel_y(wrapping_add(y, step * dir_to_dy(direction)));
}

bool overland_player::passable(const TileMap& map, int tx, int ty, bool water_allowed) const {
    // The rider may not fly onto row 0 or above.
    if (mode == riding && ty <= 0)
        return false;
    switch (map.get_code(tx, ty)) {
    case water:
        // Water takes boats and dragons; on foot only a boat waiting there makes it passable.
        return water_allowed || mode != on_foot;
    case dragon_only:
        return mode == riding;
    case impassable:
        return false;
    default:
        // Any other code is land for every mode, which is why a boat leaving water goes ashore.
        return true;
    }
}

void overland_player::go_ashore() {
    mode = on_foot;
    leave_here(create_boat(pixel_x(), pixel_y()), "boat_x", "boat_y");
}

// Puts the boat or dragon down where the figure stands and keeps the spot for the room.
void overland_player::leave_here(ptr<entity> thing, const char* x_name, const char* y_name) {
    // The spot is stored in pixels, taken from the figure's current position.
    game::var(x_name) = pixel_x();
    game::var(y_name) = pixel_y();
    // The snapshot is taken after the object has been added.
    game::add_object(std::move(thing));
    game::save_state_snapshot();
}

void overland_player::take_action() {
    if (mode == riding) {
        const std::shared_ptr<Level> level = game::get_level();
        // Landing needs a map, and the figure's current tile must have a code of 12 or less.
        if (level && level->map && level->map->get_code(get_tile_x(), get_tile_y()) <= highest_landing)
            mode = dismounting;
    } else if (mode == on_foot) {
        // On foot, fire mounts every dragon the figure touches; with none, it does nothing.
        for (const ptr<dragon>& d : of_kind<dragon>(get_colliders())) {
            d->alive = false;
            mode = mounting;
            fill_health_and_mana();
        }
    }
}

void overland_player::draw_subpixel(const game::view& v, int sx, int sy) const {
    auto [tile, flags] = picture_of(direction);
    // A figure between tiles or in a boat shows the second image of its pair.
    if (!at_tile_centre() || mode == in_boat)
        ++tile;
    const char* set = "overland_ilsea";
    if (mode == in_boat) {
        set = "overland_boat";
    } else if (mode == riding) {
        set = "overland_dragon";
        // The dragon set always uses tile 0 but keeps the flags for the facing. Mounting and
        // dismounting still draw from the walking set.
        tile = 0;
    }
    game::draw_subpixel_bitmap(v, shared_tile(set, tile), sx, sy, game::get_frame(), flags, 255);
}

ptr<entity> create_overland_player(int px, int py, int direction, bool on_dragon) {
    // player_speed and player_phase are not among these, so they carry over.
    for (const char* effect : {"player_radiance", "player_resistance", "player_morph", "player_stealth", "player_power",
                               "player_shadow"})
        game::var(effect) = 0;
    return ptr<entity>(new overland_player(px, py, direction, on_dragon));
}

} // namespace corvane::tessera
