/*
 * Implements the base entity: a position kept as 32-bit 1/8-pixel units, its level flag, tile and
 * liquid checks, drawing between steps, and the script interface, which sees whole pixels rounded
 * down. After construction, each position write in this file goes through set_subpixel_x or
 * set_subpixel_y, which tells collision_index the box may have changed. preupdate copies the
 * position into prev_x and prev_y at the start of a step, and get_screen_x and get_screen_y blend
 * from there to the current position, so it has to run before the entity moves in that step.
 */
#include "game/world/entity.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/script/value.h"
#include "game/script/value_operations.h"
#include "game/shell/display.h"
#include "game/world/collision_index.h"
#include "game/world/entity_geometry.h"
#include "game/world/speech_bubble.h"
#include "game/world/tile_map.h"
#include "util/log.h"

#include <cstdint>
#include <exception>
#include <typeinfo>

namespace corvane::tessera {

namespace {

// The ids of the predefined names the base answers.
namespace names {
// call_method and set_attribute switch on these ids; any other id goes on to object's handling.
constexpr int x = 4;
constexpr int y = 35;
constexpr int left = 148;
constexpr int right = 150;
constexpr int speak = 177;
constexpr int die = 288;
constexpr int alignment = 289;
constexpr int class_name = 402;
constexpr int top = 406;
constexpr int bottom = 407;
constexpr int flag_id = 408;
constexpr int flag = 409;
constexpr int deactivate = 410;
} // namespace names

// Script numbers are 32-bit: a pixel far out wraps instead of overflowing.
std::int32_t pixels_to_units(int px) {
    // Example: px = -3 gives 4294967293 * 8, which wraps to 4294967272 and reads back as -24.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(px) * 8u);
}

int units_to_pixels(std::int32_t units) {
    // Rounds toward negative infinity: units -8 to -1 are pixel -1, and 0 to 7 are pixel 0.
    return int(geometry::floor_div(units, 8));
}

// Between the previous and the current position by the view's fraction, in 1/256 pixel;
// a still entity lands on the nearest whole pixel.
int interpolate(std::int32_t previous, std::int32_t current, int fraction) {
    // Units times 32 is 1/256 pixel. Example: prev = current = 5 units gives 160, and (160 + 128)
    // & ~255 is 256, one whole pixel.
    const std::int64_t from = std::int64_t(previous) * 32;
    if (current == previous)
        return int((from + 128) & ~std::int64_t(255));
    // A moving entity is not snapped: from 0 to 8 units (one pixel) at fraction 128 gives (256 *
    // 128 + 128) >> 8 = 128, half a pixel.
    return int(from + (((std::int64_t(current) - previous) * 32 * fraction + 128) >> 8));
}

} // namespace

// A non-negative flag id raises that level flag as soon as the entity is made; the previous
// position starts equal to the current one, so the first frame does not slide in from elsewhere.
entity::entity(int px, int py, int flag) : x(pixels_to_units(px)), y(pixels_to_units(py)), flag_id(flag) {
    if (flag_id >= 0)
        game::set_level_flag(flag_id, true);
    prev_x = x;
    prev_y = y;
}

// Reads the fields in the order save writes them; unlike the other constructor it leaves the level
// flag as it is.
entity::entity(deserializer& d) : object(d) {
    d >> x >> y >> flag_id;
    prev_x = x;
    prev_y = y;
}

void entity::save(serializer& s) const {
    object::save(s);
    s << x << y << flag_id;
}

boost::shared_ptr<Sound> entity::get_music() const {
    return {};
}

// Lowers the flag and clears alive, so collision queries skip the entity from then on; the
// script's die only clears alive.
void entity::deactivate() {
    set_flag(false);
    alive = false;
}

// The step begins: whatever changed the entity since, its box is measured anew.
void entity::preupdate() {
    prev_x = x;
    prev_y = y;
    collision_index::box_changed(*this);
}

void entity::set_flag(bool on) {
    if (flag_id >= 0)
        game::set_level_flag(flag_id, on);
}

// The new flag is raised; a flag the old id named is left as it was.
void entity::set_flag_id(int id) {
    flag_id = id;
    if (id >= 0)
        game::set_level_flag(id, true);
}

bool entity::get_flag() const {
    return flag_id >= 0 && game::get_level_flag(flag_id);
}

void entity::set_x(int px) {
    set_subpixel_x(pixels_to_units(px));
}

void entity::set_y(int py) {
    set_subpixel_y(pixels_to_units(py));
}

// Each write tells the collision index, so queries later in the step see the new box.
void entity::set_subpixel_x(int sx) {
    x = sx;
    collision_index::box_changed(*this);
}

void entity::set_subpixel_y(int sy) {
    y = sy;
    collision_index::box_changed(*this);
}

// Truncating on purpose: pixels -31 to -1 belong to cell 0.
int entity::get_tile_x() const {
    return units_to_pixels(x) / 32;
}

int entity::get_tile_y() const {
    return units_to_pixels(y) / 32;
}

bool entity::is_underwater() const {
    const TileMap* map = geometry::current_map();
    return map && (map->get_flags(get_tile_x(), get_tile_y()) & 1);
}

bool entity::is_in_lava() const {
    const TileMap* map = geometry::current_map();
    if (!map)
        return false;
    // The bottom pixel row of the box, in 64 bits so large getter values cannot overflow. Example:
    // anchor y 100 px, height 32, y offset 16 gives 115, cell row 3; that cell in the anchor's
    // column is tested for bit 16.
    const std::int64_t lowest_row = std::int64_t(units_to_pixels(y)) + get_height() - get_y_offset() - 1;
    return map->get_flags(units_to_pixels(x) / 32, int(lowest_row / 32)) & 16;
}

int entity::get_screen_x(const game::view& v) const {
    return interpolate(prev_x, x, v.fraction);
}

int entity::get_screen_y(const game::view& v) const {
    return interpolate(prev_y, y, v.fraction);
}

void entity::draw_subpixel_interpolated(const game::view& v) const {
    try {
        // In 64 bits: a loaded object may lie or reach far enough to leave 32 bits.
        draw_subpixel(v, geometry::clamp_to_int(std::int64_t(get_screen_x(v)) - std::int64_t(get_vis_x_offset()) * 256),
                      geometry::clamp_to_int(std::int64_t(get_screen_y(v)) - std::int64_t(get_vis_y_offset()) * 256));
    } catch (...) {
        log_error("Exception in %s::draw_subpixel...", typeid(*this).name());
    }
}

// Draws the octagon as two red rectangles: full width with c trimmed from top and bottom, and full
// height with c trimmed from each side. px, py is where the visible image starts, so the visual
// offset is added back and the collision offset taken away.
void entity::draw_bounds(int px, int py) const {
    const int ax = px + get_vis_x_offset() - get_x_offset();
    const int ay = py + get_vis_y_offset() - get_y_offset();
    const int w = get_width();
    const int h = get_height();
    const int c = get_corner_cutoff();
    display::draw_rectangle(ax, ay + c, w, h - 2 * c, 0xff0000);
    display::draw_rectangle(ax + c, ay, w - 2 * c, h, 0xff0000);
}

void entity::play_sound(const boost::shared_ptr<Sound>& sound, int volume) const {
    game::play_sound_at(sound, units_to_pixels(x), units_to_pixels(y), volume);
}

value entity::call_method(qstring name, const value_vector& args) {
    // Example: x = 800 units is 100 px; with width 32 and x offset 16, left is 84 and right 116.
    const int px = units_to_pixels(x);
    const int py = units_to_pixels(y);
    switch (name.id()) {
    case names::x:
        return px;
    case names::y:
        return py;
    case names::left:
        return px - get_x_offset();
    case names::right:
        return px - get_x_offset() + get_width();
    case names::top:
        return py - get_y_offset();
    case names::bottom:
        return py - get_y_offset() + get_height();
    case names::flag_id:
        return flag_id;
    case names::flag:
        return get_flag() ? 1 : 0;
    case names::alignment:
        return get_alignment();
    case names::class_name:
        return value("");
    case names::die:
        alive = false;
        return 0;
    case names::deactivate:
        deactivate();
        return 0;
    case names::speak:
        speak(args);
        return 0;
    default:
        return object::call_method(name, args);
    }
}

// Arguments are text, colour, then listener, code and any number of choice strings, the last three
// read only when at least four arguments came. Every existing bubble is removed first, so a call
// with fewer than two arguments just clears them.
void entity::speak(const value_vector& args) {
    ptr<entity> listener;
    int code = 0;
    std::vector<std::string> choices;
    if (args.size() >= 4) {
        listener = ptr_cast<entity>(args[2].to_object_ptr());
        code = args[3].to_int();
        for (std::size_t i = 4; i < args.size(); ++i)
            choices.push_back(args[i].to_string());
    }
    game::speech_bubbles.clear();
    if (args.size() >= 2) {
        const std::string text = args[0].to_string();
        const int colour = args[1].to_int();
        game::speech_bubbles.push_back(boost::shared_ptr<speech_bubble>(
            new speech_bubble(ptr<entity>(this), 0, 0, text, colour, false, listener, code, choices)));
    }
}

void entity::set_attribute(qstring name, value v) {
    switch (name.id()) {
    case names::x:
        set_x(v.to_int());
        break;
    case names::y:
        set_y(v.to_int());
        break;
    case names::flag_id:
        set_flag_id(v.to_int());
        break;
    case names::flag:
        set_flag(is_true(v));
        break;
    default:
        object::set_attribute(name, v);
        break;
    }
}

} // namespace corvane::tessera
