#include "game/actors/beam.h"

#include "game/actors/damage_types.h"
#include "game/actors/missile.h"
#include "game/actors/shared_tile.h"
#include "game/actors/visible_pieces.h"
#include "game/actors/wrapping.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/world/entity_geometry.h"
#include "util/exception.h"

namespace corvane::tessera {

namespace {

const serializable_class<Beam> beam_class("beam");

using i64 = geometry::i64;

constexpr int thickness = 16;
constexpr int piece_pixels = 16;
// The farthest a beam grows in one step, in eighth-pixels.
constexpr int max_growth_units = 256;

// How each kind lives and burns.
struct beam_kind {
    int lifetime;
    // The age after which it burns.
    int burning_age;
    int damage;
    int damage_type;
};

constexpr beam_kind kinds[] = {
    {64, 16, 10, damage_type::light},
    {32, 8, 8, damage_type::fire},
};

// A kind other than fire, which only a damaged save can hold, behaves as light.
int kind_index(int kind) {
    return kind == Beam::fire ? 1 : 0;
}

const TileSequenceId& image(int kind, bool vertical) {
    static const char* const sets[] = {"light_beam", "fire_beam"};
    return shared_tile(sets[kind_index(kind)], vertical ? 1 : 0);
}

bool is_vertical(int direction) {
    return direction == 0 || direction == 4;
}

using geometry::pixel_of;

} // namespace

Beam::Beam(int px, int py, int k, int dir)
    : entity(px, py, -1), kind(k), direction(dir), vertical(is_vertical(dir)) {}

Beam::Beam(deserializer& d) : entity(d) {
    d >> kind >> direction >> age >> length;
    vertical = is_vertical(direction);
}

void Beam::save(serializer& s) const {
    entity::save(s);
    s << kind << direction << age << length;
}

int Beam::get_width() const {
    return vertical ? thickness : box_side(length);
}

int Beam::get_height() const {
    return vertical ? box_side(length) : thickness;
}

// The box starts at the position and reaches the length in the beam's direction.
int Beam::get_x_offset() const {
    return vertical ? thickness / 2 : direction == 2 ? 0 : get_width();
}

int Beam::get_y_offset() const {
    return !vertical ? thickness / 2 : direction == 4 ? 0 : get_height();
}

void Beam::update() {
    const beam_kind& k = kinds[kind_index(kind)];
    age = wrapping_add(age, 1);
    if (age >= k.lifetime) {
        alive = false;
        return;
    }
    const int grown = subpixel_check_move_dir(direction, max_growth_units);
    length = wrapping_add(length, grown / 8);
    if (game::get_frame() % 8 != 0 || age <= k.burning_age)
        return;
    if (kind_index(kind) == light && direction == 4 && grown == 0)
        throw_spark();
    burn_touched();
}

// A spark flies up from the lower end of a beam that stands on the floor.
void Beam::throw_spark() const {
    const int px = pixel_of(x);
    const int py = geometry::clamp_to_int(i64(pixel_of(y)) - get_y_offset() + get_height());
    try {
        game::add_object(ptr<entity>(new Missile("LIGHT_SPARK", px, py, game::rand(13) - 6, -6, 0)));
    } catch (const std::exception&) {
        // A missing spark kind or missile table is reported and the beam burns on.
        log_current_exception();
    }
}

void Beam::burn_touched() {
    const beam_kind& k = kinds[kind_index(kind)];
    for (const ptr<entity>& other : get_colliders())
        other->take_damage(k.damage, k.damage_type);
}

// Pieces of 16 pixels from the start of the box, the last one flush with its far end.
void Beam::draw_subpixel(const game::view& v, int sx, int sy) const {
    const TileSequenceId& piece = image(kind, vertical);
    const i64 start = vertical ? sy : sx;
    const auto put = [&](i64 offset) {
        const i64 along = start + offset * 256;
        game::draw_subpixel_bitmap(v, piece, vertical ? sx : geometry::clamp_to_int(along),
                                   vertical ? geometry::clamp_to_int(along) : sy, age, 0, 255);
    };
    const i64 span = vertical ? get_height() : get_width();
    const i64 count = span >= piece_pixels ? (span - piece_pixels) / piece_pixels + 1 : 1;
    const auto [first, end] = visible_pieces(start, vertical ? v.y : v.x, count, piece_pixels);
    for (i64 i = first; i < end; ++i)
        put(i * piece_pixels);
    if (count * piece_pixels != span)
        put(span - piece_pixels);
}

void launch_beam(int px, int py, int kind, int direction) {
    game::add_object(ptr<entity>(new Beam(px, py, kind, direction)));
}

void launch_light_beam(int px, int py, int direction) {
    launch_beam(px, py, Beam::light, direction);
}

void launch_fire_beam(int px, int py, int direction) {
    launch_beam(px, py, Beam::fire, direction);
}

} // namespace corvane::tessera
