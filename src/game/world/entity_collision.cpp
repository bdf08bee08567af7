/*
 * Tests two entities' collision octagons for overlap in whole pixels and collects an entity's
 * colliders: collision_index supplies the objects whose boxes meet this one's bounding rectangle,
 * and each is kept only if the octagon test passes too.
 */
#include "game/world/entity.h"

#include "game/world/entity_geometry.h"

namespace corvane::tessera {

namespace {

using geometry::floor_div;
using geometry::i64;

// The octagon in whole pixels.
struct pixel_octagon {
    i64 L, R, T, B, c;
};

pixel_octagon pixel_octagon_of(const entity& e) {
    const i64 L = floor_div(e.x, 8) - e.get_x_offset();
    const i64 T = floor_div(e.y, 8) - e.get_y_offset();
    return {L, L + e.get_width(), T, T + e.get_height(), e.get_corner_cutoff()};
}

} // namespace

// Separating-axis test on x, y, x + y and y − x; touching counts as apart. Example: boxes at 0 and
// 24 px, size 32, cut-off 8: 24 + 24 + 8 = 56 meets 32 + 32 − 8 = 56, so the cut corners only
// touch.
bool check_collision(const entity& first, const entity& second) {
    const pixel_octagon a = pixel_octagon_of(first);
    const pixel_octagon b = pixel_octagon_of(second);
    return !(b.L >= a.R || a.L >= b.R || b.T >= a.B || a.T >= b.B || b.L + b.T + b.c >= a.R + a.B - a.c ||
             a.L + a.T + a.c >= b.R + b.B - b.c || b.L - b.B + b.c >= a.R - a.T - a.c ||
             a.L - a.B + a.c >= b.R - b.T - b.c);
}

std::vector<ptr<entity>> entity::get_colliders() const {
    const pixel_octagon o = pixel_octagon_of(*this);
    const auto units = [](i64 pixels) { return geometry::query_units(geometry::clamp_to_int(pixels)); };
    std::vector<ptr<entity>> found;
    for (ptr<entity>& other :
         collision_index::objects_in(*this, units(o.L), units(o.T), units(o.R), units(o.B)))
        if (check_collision(*other, *this))
            found.push_back(std::move(other));
    return found;
}

} // namespace corvane::tessera
