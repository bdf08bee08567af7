/*
 * Runs one projectile whose kind is an index into the shared missile table. Each update applies
 * gravity when the kind has it, moves across and then down through subpixel_move_dir, and damages
 * whatever it touches. Its box, offsets and draw flags follow the kind and the current dx and dy.
 * Saves write the kind by name, while streams of version 13 or lower give it as an index.
 * fire_missile builds a missile, tries its opening move and adds it to the game only when that
 * move succeeds.
 */
#include "game/actors/missile.h"

#include "game/actors/missile_data.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"

#include <cstdlib>

namespace corvane::tessera {

namespace {

const serializable_class<Missile> missile_class("missile");

// Older save streams: the kind as an index up to 13, no alignment up to 10.
constexpr int last_version_with_type_index = 13;
constexpr int last_version_without_alignment = 10;

// These are caps in quarter pixels per step, with negative dy meaning upward: falling stops
// speeding up at 40, and a floating kind under water rises no faster than -8.
constexpr int missile_max_fall_speed = 40;
constexpr int max_rise_speed = -8;

namespace draw_bits {
constexpr int mirror_h = 0x40;
constexpr int mirror_v = 0x80;
constexpr int turn = 0x100;
} // namespace draw_bits

using i64 = geometry::i64;

// The speed is widened to 64 bits before std::abs, so the most negative int gives its true size
// instead of overflowing.
i64 magnitude(int speed) {
    return std::abs(i64(speed));
}

// The table is built once and never changes, so it is looked up once.
const missile_data& table() {
    static const missile_data* const data = get_missile_data().get();
    return *data;
}

// Streams after version 13 hold the kind's name, which is looked up in the table and throws
// std::runtime_error when it is unknown. Older streams hold the index, which is checked against
// the table's size so that info() never reads past its end.
int read_type(deserializer& d) {
    if (d.version > last_version_with_type_index) {
        std::string name;
        d >> name;
        return missile_name_to_num(name);
    }
    int index = 0;
    d >> index;
    if (index < 0 || std::size_t(index) >= table().types.size())
        throw deserializer::error("illegal missile type");
    return index;
}

} // namespace

Missile::Missile(const std::string& name, int px, int py, int dx_, int dy_, int alignment_)
    : entity(px, py, -1), dx(geometry::scaled_to_int(dx_, 4)), dy(geometry::scaled_to_int(dy_, 4)),
      type(missile_name_to_num(name)), alignment(alignment_) {}

// Fields are read in the order save writes them: entity fields, dx, dy, the kind, then alignment.
// Streams of version 10 or lower have no alignment, so it stays 0.
Missile::Missile(deserializer& d) : entity(d) {
    d >> dx >> dy;
    type = read_type(d);
    if (d.version > last_version_without_alignment)
        d >> alignment;
}

void Missile::save(serializer& s) const {
    entity::save(s);
    s << dx << dy << info().name << alignment;
}

const missile_info& Missile::info() const { return table().types[std::size_t(type)]; }

// Example: a rotating kind with dx 4 and dy -12 is turned, so its width, height and half sizes
// swap. With equal magnitudes it is not turned.
bool Missile::turned() const { return info().has(missile_info::rotate) && magnitude(dx) < magnitude(dy); }

int Missile::get_width() const { return turned() ? info().height : info().width; }

int Missile::get_height() const { return turned() ? info().width : info().height; }

int Missile::get_x_offset() const { return turned() ? info().half_height : info().half_width; }

int Missile::get_y_offset() const { return turned() ? info().half_width : info().half_height; }

// Gravity comes first so that this step's move uses the new dy, and hit runs after the move so it
// tests the new position.
void Missile::update() {
    if (info().has(missile_info::gravity))
        apply_gravity();
    move();
    hit();
}

void Missile::apply_gravity() {
    if (info().has(missile_info::floats) && is_underwater()) {
        if (game::get_frame() % 2 != 0 && dy > max_rise_speed)
            --dy;
    } else if (dy < missile_max_fall_speed) {
        ++dy;
    }
}

void Missile::move() {
    if (dx != 0) {
        // A result of 0 on the across move ends the missile at once, and the down move is skipped.
        if (subpixel_move_dir(2, geometry::scaled_to_int(dx, 2)) == 0) {
            alive = false;
            return;
        }
    }
    if (dy != 0 && subpixel_move_dir(4, geometry::scaled_to_int(dy, 2)) == 0)
        alive = false;
}

// Every collider that blocks this damage type takes the full damage, so one step can hurt several
// targets. A missile with alignment 0 spares no side. The missile dies only after hitting at least
// one target.
void Missile::hit() {
    const missile_info& kind = info();
    bool hit_something = false;
    for (const ptr<entity>& other : get_colliders()) {
        if (!other->blocks_missile(kind.damage_type))
            continue;
        if (alignment != 0 && alignment == other->get_alignment())
            continue;
        other->take_damage(kind.damage, kind.damage_type);
        hit_something = true;
    }
    if (hit_something)
        alive = false;
}

// Rotating kinds choose by the larger speed. Mostly down (dx 2, dy 8) gives turn with both
// mirrors, and mostly up gives turn alone. Mostly across or equal gives both mirrors when going
// left and no flags when going right. The mirror properties then toggle their bit, so a rotating
// kind with horizontal mirroring flying left ends with mirror_v alone.
int Missile::draw_flags() const {
    const missile_info& kind = info();
    int flags = 0;
    if (kind.has(missile_info::rotate)) {
        if (magnitude(dy) > magnitude(dx))
            flags = dy > 0 ? draw_bits::turn | draw_bits::mirror_h | draw_bits::mirror_v : draw_bits::turn;
        else
            flags = dx < 0 ? draw_bits::mirror_h | draw_bits::mirror_v : 0;
    }
    if (kind.has(missile_info::mirror_horizontally) && dx < 0)
        flags ^= draw_bits::mirror_h;
    if (kind.has(missile_info::mirror_vertically) && dy < 0)
        flags ^= draw_bits::mirror_v;
    return flags;
}

void Missile::draw_subpixel(const game::view& v, int sx, int sy) const {
    game::draw_subpixel_bitmap(v, info().appearance, sx, sy, game::get_frame(), draw_flags(), 255);
}

// Each axis succeeds only when the amount returned equals the absolute amount asked for. The down
// move is not tried when the across move falls short.
bool Missile::init_move(int move_dx, int move_dy) {
    const int across = geometry::scaled_to_int(move_dx, 8);
    if (subpixel_move_dir(2, across) != magnitude(across))
        return false;
    const int down = geometry::scaled_to_int(move_dy, 8);
    return subpixel_move_dir(4, down) == magnitude(down);
}

// An unknown name throws from the constructor. When the opening move fails, the only pointer is
// dropped, so the missile never reaches the game.
bool fire_missile(const std::string& name, int px, int py, int dx, int dy, int start_dx, int start_dy, int alignment) {
    const ptr<entity> missile(new Missile(name, px, py, dx, dy, alignment));
    if (!static_cast<Missile&>(*missile).init_move(start_dx, start_dy))
        return false;
    game::add_object(missile);
    return true;
}

} // namespace corvane::tessera
