#include "game/world/entity.h"

#include "game/world/entity_geometry.h"
#include "game/world/tile_map.h"

#include <algorithm>

namespace corvane::tessera {

using namespace geometry;

namespace {

// The cells whose slope or edge of the given value can lie on each side.
constexpr int surface_bit[8] = {4, 64, 2, 16, 1, 32, 8, 128};

// How far a cell surface lies from the side of the octagon it could touch; 0 is flush.
i64 cell_gap(int side, const octagon& o, i64 col, i64 row) {
    const i64 X0 = col * cell_size;
    const i64 Y0 = row * cell_size;
    switch (side) {
    case 0:
        return o.T - (Y0 + cell_size);
    case 1:
        return (o.T + o.c - o.R) - (Y0 - X0);
    case 2:
        return X0 - o.R;
    case 3:
        return (X0 + Y0 + cell_size) - (o.R + o.B - o.c);
    case 4:
        return Y0 - o.B;
    case 5:
        return (Y0 - X0) - (o.B - o.c - o.L);
    case 6:
        return o.L - (X0 + cell_size);
    default:
        return (o.L + o.T + o.c) - (X0 + Y0 + cell_size);
    }
}

// The map edge against a flat side, when the mover is kept inside the map.
bool touches_map_edge(const entity& mover, const TileMap& map, int side, const octagon& o) {
    switch (side) {
    case 0:
        return confined_vertically(mover) && o.T == 0;
    case 2:
        return confined_horizontally(mover) && o.R == map_width_units(map);
    case 4:
        return confined_vertically(mover) && o.B == map_height_units(map);
    case 6:
        return confined_horizontally(mover) && o.L == 0;
    default:
        return false;
    }
}

// A wall's side facing the octagon's flat side, when it is at least a pixel long.
bool touches_wall(int side, const octagon& o, const box& b) {
    switch (side) {
    case 0:
        return b.x1 - b.x0 >= 8 && o.T == b.y1;
    case 2:
        return b.y1 - b.y0 >= 8 && b.x0 == o.R;
    case 4:
        return b.x1 - b.x0 >= 8 && b.y0 == o.B;
    case 6:
        return b.y1 - b.y0 >= 8 && o.L == b.x1;
    default:
        return false;
    }
}

// Whether a surface lies flush against the side somewhere in the probe rectangle.
bool probe(const entity& e, int side, const rect& area) {
    if (area.empty())
        return false;
    const octagon o = octagon_of(e);
    bool touch = false;
    if (const TileMap* map = current_map()) {
        if (touches_map_edge(e, *map, side, o))
            return true;
        for_each_cell(*map, floor_div(area.x0, cell_size), floor_div(area.x1 - 1, cell_size) + 1,
                      floor_div(area.y0, cell_size), floor_div(area.y1 - 1, cell_size) + 1,
                      [&](int col, int row) {
                          if (!touch && (effective_bounds(e, *map, col, row) & surface_bit[side]))
                              touch = cell_gap(side, o, col, row) == 0;
                      });
    }
    if (!touch && side % 2 == 0)
        for_each_wall(e, area, [&](const box& b) { touch = touch || touches_wall(side, o, b); });
    return touch;
}

// The strip just outside each side.
rect side_strip(const octagon& o, int side) {
    const i64 L = o.L, R = o.R, T = o.T, B = o.B, c = o.c;
    switch (side) {
    case 0:
        return {L + c, T - 1, R - c, T};
    case 1:
        return {R - c, T, R, T + c};
    case 2:
        return {R, T + c, R + 1, B - c};
    case 3:
        return {R - c, B - c, R, B};
    case 4:
        return {L + c, B, R - c, B + 1};
    case 5:
        return {L, B - c, L + c, B};
    case 6:
        return {L - 1, T + c, L, B - c};
    default:
        return {L, T, L + c, T + c};
    }
}

// The stretch of length N just beyond the end of the side that points counter-clockwise
// (ahead when n > 0) or clockwise (n < 0).
rect stretch_beyond(const octagon& o, int side, bool ahead, i64 N) {
    const i64 L = o.L, R = o.R, T = o.T, B = o.B, c = o.c;
    switch (side * 2 + (ahead ? 0 : 1)) {
    case 0:
        return {L + c - N, T - 1, L + c, T};
    case 1:
        return {R - c, T - 1, R - c + N, T};
    case 2:
        return {R - c - N, T - N, R - c, T};
    case 3:
        return {R, T + c, R + N, T + c + N};
    case 4:
        return {R, T + c - N, R + 1, T + c};
    case 5:
        return {R, B - c, R + 1, B - c + N};
    case 6:
        return {R, B - c - N, R + N, B - c};
    case 7:
        return {R - c - N, B, R - c, B + N};
    case 8: // under the right end itself, not past it
        return {R - c - N, B, R - c, B + 1};
    case 9:
        return {L + c - N, B, L + c, B + 1};
    case 10:
        return {L + c, B, L + c + N, B + N};
    case 11:
        return {L - N, B - c - N, L, B - c};
    case 12:
        return {L - 1, B - c, L, B - c + N};
    case 13:
        return {L - 1, T + c - N, L, T + c};
    case 14:
        return {L - N, T + c, L, T + c + N};
    default:
        return {L + c, T - N, L + c + N, T};
    }
}

// The smallest y of a floor segment over the x range, or nothing when less than a unit
// of it lies there.
bool floor_piece_y(const segment& s, i64 xa, i64 xb, i64& top) {
    const i64 lo = std::max(s.sx, xa);
    const i64 hi = std::min(s.sx + s.n, xb);
    if (hi - lo < 1)
        return false;
    switch (s.s) {
    case shape::rising:
        top = s.sy + s.n - (hi - s.sx);
        break;
    case shape::falling:
        top = s.sy + (lo - s.sx);
        break;
    default:
        top = s.sy;
        break;
    }
    return true;
}

bool stands(const entity& e) {
    const octagon o = octagon_of(e);
    const i64 xa = o.L + o.c;
    const i64 xb = o.R - o.c;
    if (xb <= xa)
        return false;
    bool standing = false;
    const auto flush = [&](const segment& s) {
        i64 top = 0;
        if (floor_piece_y(s, xa, xb, top) && top == o.B)
            standing = true;
    };
    if (const TileMap* map = current_map()) {
        if (confined_vertically(e) && map_height_units(*map) == o.B)
            return true;
        for_each_cell(*map, xa / cell_size, (xb + cell_size - 1) / cell_size, o.B / cell_size,
                      (o.B + cell_size) / cell_size, [&](int col, int row) {
                          const int bounds = effective_bounds(e, *map, col, row);
                          for (const int bit : {1, 16, 32})
                              if (bounds & bit)
                                  flush(cell_edge(bit, col, row));
                      });
    }
    if (!standing)
        for_each_wall(e, {xa, o.B, xb, o.B + 1}, [&](const box& b) {
            flush({b.x0, b.y0, b.x1 - b.x0, shape::horizontal});
        });
    return standing;
}

} // namespace

bool entity::check_surface_touch(int side) const {
    if (side < 0 || side > 7)
        return false;
    return probe(*this, side, side_strip(octagon_of(*this), side));
}

bool entity::subpixel_check_move_surface_touch(int side, int n) const {
    if (side < 0 || side > 7)
        return false;
    if (n == 0)
        return true;
    const i64 N = n < 0 ? -i64(n) : i64(n);
    return probe(*this, side, stretch_beyond(octagon_of(*this), side, n > 0, N));
}

int entity::subpixel_walk_without_falling(int dir, int distance) {
    if (distance < 0) {
        distance = distance == INT32_MIN ? INT32_MAX : -distance;
        dir ^= 4;
    }
    if (dir != 2 && dir != 6)
        return 0;
    const bool right = dir == 2;
    int rem = distance;
    // Down a slope that falls away at the trailing foot.
    octagon o = octagon_of(*this);
    const rect trailing_foot =
        right ? rect{o.L + o.c, o.B, o.L + o.c + 1, o.B + 1} : rect{o.R - o.c - 1, o.B, o.R - o.c, o.B + 1};
    if (probe(*this, right ? 5 : 3, trailing_foot)) {
        rem -= subpixel_move_dir(right ? 3 : 5, rem);
        if (rem == 0)
            return distance;
    }
    // Straight on over level ground under the leading end.
    o = octagon_of(*this);
    const rect leading_end =
        right ? rect{o.R - o.c - 1, o.B, o.R - o.c, o.B + 1} : rect{o.L + o.c - 1, o.B, o.L + o.c, o.B + 1};
    if (probe(*this, 4, leading_end)) {
        rem -= subpixel_move_dir(dir, rem);
        if (rem == 0)
            return distance;
    }
    // Up a slope that rises against the leading cut.
    o = octagon_of(*this);
    const rect leading_cut =
        right ? rect{o.R - o.c, o.B - o.c, o.R, o.B} : rect{o.L, o.B - o.c, o.L + o.c, o.B};
    if (probe(*this, right ? 3 : 5, leading_cut))
        rem -= subpixel_move_dir(right ? 1 : 7, rem);
    return distance - rem;
}

bool entity::check_can_fall(bool also_diagonal) const {
    if (stands(*this))
        return false;
    if (!also_diagonal)
        return true;
    return subpixel_check_move_dir(4, 1) != 0 || subpixel_check_move_dir(5, 1) != 0 ||
           subpixel_check_move_dir(3, 1) != 0;
}

} // namespace corvane::tessera
