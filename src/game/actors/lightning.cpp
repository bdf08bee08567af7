/*
 * Runs a bolt that moves a fixed step each update in its direction. A move that reports 0 marks it
 * blocked and removes one length unit, and it dies at length 0. Its box runs from the head back
 * towards origin, at most length × 16 pixels. It damages each object inside the box once,
 * remembering them in hit, which is saved with it. Drawing fills the box with a bar, then lays the
 * head, the body pieces in view and the tail as layout_for places them.
 */
#include "game/actors/lightning.h"

#include "game/actors/damage_types.h"
#include "game/actors/shared_tile.h"
#include "game/actors/visible_pieces.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"
#include "game/world/tile_sequence_id.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

const serializable_class<lightning> lightning_class("lightning");

using i64 = geometry::i64;

// How far the bolt's head moves each step, in eighth-pixels: one length unit.
constexpr int step_units = 128;
// One length unit is 16 pixels, a body piece spans two units, and the bolt is 8 pixels thick.
constexpr int unit_pixels = 16;
constexpr int piece_pixels = 32;
constexpr int thickness = 8;

// Where the pieces of a bolt lie, in pixels from the drawing position, and how they turn.
struct piece_layout {
    bool along_x;
    i64 head_x, head_y, tail_x, tail_y;
    int flags;
};

piece_layout layout_for(int direction, i64 length) {
    // The far end sits one unit short of the full length: length 5 gives 64.
    const i64 far_end = unit_pixels * length - unit_pixels;
    switch (direction) {
    case 6:
        return {true, -4, -2, far_end, 0, 0};
    case 2:
        return {true, far_end, -2, -16, 0, 0x40};
    case 0:
        return {false, -2, -4, 0, far_end, 0x100};
    default:
        return {false, -2, far_end, 0, -16, 0x140};
    }
}

} // namespace

lightning::lightning(int px, int py, int dir, int len, int align)
    : entity(px, py, -1), direction(dir), length(len), alignment(align), origin(dir == 0 || dir == 4 ? py : px) {}

lightning::lightning(deserializer& d) : entity(d) {
    d >> direction >> length >> alignment >> origin;
    // hit is stored as a count followed by each entity, matching the order save writes.
    for (int n = d.read_count(); n > 0; --n) {
        ptr<entity> e;
        d >> e;
        hit.insert(e);
    }
    d >> age >> blocked;
}

void lightning::save(serializer& s) const {
    entity::save(s);
    s << direction << length << alignment << origin << hit.size();
    for (const ptr<entity>& e : hit)
        s << e;
    s << age << blocked;
}

int lightning::reach(std::int32_t position) const {
    // Turns the position into pixels by rounding down, so -1 becomes -1 rather than 0.
    const i64 pixel = geometry::floor_div(position, 8);
    const i64 distance = pixel > origin ? pixel - origin : i64(origin) - pixel;
    // Caps the distance at the full length: with length 3, origin 100 and a position of 1000
    // (pixel 125), the distance 25 is used; at 2000 (pixel 250), 48 is used.
    return box_side(std::min<i64>(i64(length) * unit_pixels, distance));
}

int lightning::get_width() const {
    return horizontal() ? reach(x) : thickness;
}

int lightning::get_height() const {
    return vertical() ? reach(y) : thickness;
}

int lightning::get_x_offset() const {
    // Places the box's reference point at its start for direction 6, at its far side for direction
    // 2, and at mid-thickness across the axis for vertical bolts.
    return direction == 6 ? 0 : direction == 2 ? get_width() : thickness / 2;
}

int lightning::get_y_offset() const {
    return direction == 0 ? 0 : direction == 4 ? get_height() : thickness / 2;
}

void lightning::update() {
    // wrapping_add lets the animation counter wrap instead of overflowing.
    age = wrapping_add(age, 1);
    if (subpixel_move_dir(direction, step_units) == 0) {
        blocked = true;
        // Computed in 64 bits and clamped, so shrinking never wraps.
        length = geometry::clamp_to_int(i64(length) - 1);
    }
    // Also ends a bolt created with zero or negative length.
    if (length <= 0) {
        alive = false;
        return;
    }
    hurt_touched();
}

void lightning::hurt_touched() {
    // Damage follows the remaining length: length 5 deals 7.
    const int damage = geometry::clamp_to_int(i64(length) * 3 / 2);
    for (const ptr<entity>& other : get_colliders()) {
        // Alignment 0 hurts every side; otherwise objects of the bolt's own alignment are spared.
        if (alignment != 0 && other->get_alignment() == alignment)
            continue;
        // Only objects whose blocks_missile answers true for electrical damage are hurt, and each
        // only once across the bolt's life.
        if (!other->blocks_missile(damage_type::electrical) || hit.count(other) != 0)
            continue;
        other->take_damage(damage, damage_type::electrical);
        hit.insert(other);
    }
}

void lightning::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bar(v, sx, sy, get_width() * 256, get_height() * 256, 0);
    draw_pieces(v, sx, sy);
}

void lightning::draw_pieces(const game::view& v, int sx, int sy) const {
    const piece_layout at = layout_for(direction, length);
    const auto put = [&](const TileSequenceId& tile, i64 px, i64 py) {
        game::draw_subpixel_bitmap(v, tile, geometry::clamp_to_int(sx + px * 256), geometry::clamp_to_int(sy + py * 256),
                                   age, at.flags, 255);
    };
    put(shared_tile("lightning_head", 0), at.head_x, at.head_y);
    // Body pieces start at length 4: length 6 gives 2, length 3 gives none.
    const i64 count = length >= 4 ? length / 2 - 1 : 0;
    // The first body piece begins one unit past the drawing position, in the same 256-per-pixel
    // scale as sx and sy.
    const i64 start = (at.along_x ? i64(sx) : i64(sy)) + unit_pixels * 256;
    // Only the index range visible_pieces returns is drawn, so a long bolt costs no more than the
    // pieces on screen.
    const auto [first, end] = visible_pieces(start, at.along_x ? v.x : v.y, count, piece_pixels);
    const TileSequenceId& body = shared_tile("lightning_body", 0);
    for (i64 i = first; i < end; ++i) {
        // Piece i lies at 16 + 32i pixels: 16, 48, 80 and so on.
        const i64 along = unit_pixels + piece_pixels * i;
        put(body, at.along_x ? along : 0, at.along_x ? 0 : along);
    }
    put(shared_tile("lightning_body", 1), at.tail_x, at.tail_y);
}

void launch_lightning(int px, int py, int direction, int length, int alignment) {
    game::add_object(ptr<entity>(new lightning(px, py, direction, length, alignment)));
}

} // namespace corvane::tessera
