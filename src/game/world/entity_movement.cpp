/*
 * Moves the collision octagon in one of eight directions as far as the tile map, the map's edges
 * and wall entities allow. subpixel_check_move_dir builds the band the octagon would sweep and
 * lowers the distance with each obstacle segment in it: constrain first drops the part of a
 * segment behind the octagon's trailing side, then measures on four axes how far the octagon can
 * go before touching it. subpixel_move_dir applies the result and notifies collision_index;
 * subpixel_walk spends a distance on down-slope, straight and up-slope legs in turn.
 */
#include "game/world/entity.h"

#include "game/world/entity_geometry.h"
#include "game/world/tile_map.h"
#include "util/log.h"

#include <algorithm>
#include <climits>

namespace corvane::tessera {

using namespace geometry;

namespace {

// Direction 0 is up and y grows downward, so up has dy = −1.
constexpr int dx_table[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int dy_table[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The three bounds bits that can stop a move in each direction.
constexpr int stopping_bits[8][3] = {{4, 64, 128}, {2, 4, 64}, {2, 16, 64},  {1, 2, 16},
                                     {1, 16, 32},  {1, 8, 32}, {8, 32, 128}, {4, 8, 128}};

// A negative distance goes the other way; the most negative one counts as the largest.
void reverse_negative(int& dir, int& distance) {
    if (distance < 0) {
        // INT_MIN has no positive counterpart, so it becomes INT_MAX, one unit short.
        distance = distance == INT_MIN ? INT_MAX : -distance;
        dir ^= 4;
    }
}

// The rectangle the octagon sweeps on its way.
rect band_of(const octagon& o, int dir, i64 d) {
    // The band reaches d ahead of the leading side and back across the cut corner. Example: moving
    // right (2) it spans R − c to R + d over the full height.
    const i64 L = o.L, R = o.R, T = o.T, B = o.B, c = o.c;
    switch (dir) {
    case 0:
        return {L, T - d, R, T + c};
    case 1:
        return {L + c, T - d, R + d, B - c};
    case 2:
        return {R - c, T, R + d, B};
    case 3:
        return {L + c, T + c, R + d, B + d};
    case 4:
        return {L, B - c, R, B + d};
    case 5:
        return {L - d, T + c, R - c, B + d};
    case 6:
        return {L - d, T, L + c, B};
    default:
        return {L - d, T - d, R - c, B - c};
    }
}

// One pass of the rule that drops the part of a segment behind a diagonal trailing side.
void cut_behind_diagonal(segment& s, const octagon& o, int dir) {
    const bool vertical = s.s == shape::vertical;
    const bool horizontal = s.s == shape::horizontal;
    const bool rising = s.s == shape::rising;
    const bool falling = s.s == shape::falling;
    switch (dir) {
    case 1: {
        // For up-right the trailing side is the lower-left cut, y − x = B − c − L; u is how far
        // the segment's largest y − x lies past it, and that much goes from that end. A rising
        // segment's y − x changes by 2 per unit of length, so half is taken.
        i64 u = (s.sy - s.sx + ((vertical || rising) ? s.n : 0)) - (o.B - o.c - o.L);
        if (u > 0) {
            if (rising)
                u /= 2;
            s.n -= u;
            if (!vertical)
                s.sx += u;
        }
        break;
    }
    case 3: {
        // For down-right the trailing side is the upper-left cut, x + y = L + T + c; the end with
        // the smallest sum is shortened, by half for a falling segment, whose sum changes by 2 per
        // unit.
        i64 u = (o.L + o.T + o.c) - (s.sx + s.sy + (rising ? s.n : 0));
        if (u > 0) {
            if (falling)
                u /= 2;
            s.n -= u;
            if (!vertical)
                s.sx += u;
            if (!horizontal)
                s.sy += u;
        }
        break;
    }
    case 5: {
        // For down-left the trailing side is the upper-right cut, y − x = T + c − R; the end with
        // the smallest y − x is shortened.
        i64 u = (o.T + o.c - o.R) - (s.sy - s.sx - ((horizontal || rising) ? s.n : 0));
        if (u > 0) {
            if (rising)
                u /= 2;
            s.n -= u;
            if (!horizontal)
                s.sy += u;
        }
        break;
    }
    default: {
        // For up-left the trailing side is the lower-right cut, x + y = R + B − c; the length is
        // capped at how far the segment stays short of it, halved and rounded up for a falling
        // segment.
        i64 g = (o.R + o.B - o.c) - (s.sx + s.sy + (rising ? s.n : 0));
        if (falling)
            g = (g + 1) / 2;
        s.n = std::min(s.n, g);
        break;
    }
    }
}

// Drops the part of the segment behind the octagon's trailing side. Parallel segments
// can be moved onto that side, and the candidates measure them there.
void cut_behind(segment& s, const octagon& o, int dir) {
    const i64 ex = s.s == shape::vertical ? 0 : s.n;
    const i64 ey = s.s == shape::horizontal ? 0 : s.n;
    switch (dir) {
    case 0:
        // Moving up, anything below B is behind; a rising segment keeps its upper-right end, so
        // its start moves right.
        if (s.sy + ey > o.B) {
            const i64 old = s.n;
            s.n = o.B - s.sy;
            if (s.s == shape::rising)
                s.sx += old - s.n;
        }
        break;
    case 2:
        if (s.sx < o.L) {
            s.n -= o.L - s.sx;
            if (s.s == shape::falling)
                s.sy += o.L - s.sx;
            s.sx = o.L;
        }
        break;
    case 4:
        if (s.sy < o.T) {
            s.n -= o.T - s.sy;
            if (s.s == shape::falling)
                s.sx += o.T - s.sy;
            s.sy = o.T;
        }
        break;
    case 6:
        if (s.sx + ex > o.R) {
            const i64 old = s.n;
            s.n = o.R - s.sx;
            if (s.s == shape::rising)
                s.sy += old - s.n;
        }
        break;
    default:
        cut_behind_diagonal(s, o, dir);
        cut_behind_diagonal(s, o, dir);
        break;
    }
}

// The extremes of x, y, x + y and y - x over the segment's points.
struct extent {
    i64 min_x, max_x, min_y, max_y, min_sum, max_sum, min_diff, max_diff;
};

extent extent_of(const segment& s) {
    const i64 ex = s.s == shape::vertical ? 0 : s.n;
    const i64 ey = s.s == shape::horizontal ? 0 : s.n;
    extent e{s.sx, s.sx + ex, s.sy, s.sy + ey, 0, 0, 0, 0};
    // Horizontal and vertical pieces span n on both diagonal axes; a rising piece sits on one x +
    // y value and spans 2n in y − x, a falling piece the reverse.
    switch (s.s) {
    case shape::horizontal:
    case shape::vertical:
        e.min_sum = s.sx + s.sy;
        e.max_sum = s.sx + s.sy + s.n;
        e.min_diff = s.s == shape::horizontal ? s.sy - s.sx - s.n : s.sy - s.sx;
        e.max_diff = s.s == shape::horizontal ? s.sy - s.sx : s.sy - s.sx + s.n;
        break;
    case shape::rising:
        e.min_sum = e.max_sum = s.sx + s.sy + s.n;
        e.min_diff = s.sy - s.sx - s.n;
        e.max_diff = s.sy - s.sx + s.n;
        break;
    case shape::falling:
        e.min_sum = s.sx + s.sy;
        e.max_sum = s.sx + s.sy + 2 * s.n;
        e.min_diff = e.max_diff = s.sy - s.sx;
        break;
    }
    return e;
}

// How far the octagon can go in the direction before one of its leading sides meets
// the piece; negative when the piece lies beside or behind it.
i64 reach(const extent& e, const octagon& o, int dir) {
    // Contact needs every gap closed, so the distance is the largest gap; on a diagonal move one
    // diagonal axis closes by 2 per unit, so its gap is halved. Example: moving right with R = 928
    // toward a vertical segment at x = 1000 that faces the right side gives 72.
    const i64 L = o.L, R = o.R, T = o.T, B = o.B, c = o.c;
    i64 a, b, d;
    switch (dir) {
    case 0:
        a = T - e.max_y, b = (L + T + c) - e.max_sum, d = (T + c - R) - e.max_diff;
        break;
    case 1:
        a = T - e.max_y, b = e.min_x - R, d = ((T + c - R) - e.max_diff) / 2;
        break;
    case 2:
        a = e.min_x - R, b = (T + c - R) - e.max_diff, d = e.min_sum - (R + B - c);
        break;
    case 3:
        a = e.min_x - R, b = e.min_y - B, d = (e.min_sum - (R + B - c)) / 2;
        break;
    case 4:
        a = e.min_y - B, b = e.min_sum - (R + B - c), d = e.min_diff - (B - c - L);
        break;
    case 5:
        a = e.min_y - B, b = L - e.max_x, d = (e.min_diff - (B - c - L)) / 2;
        break;
    case 6:
        a = L - e.max_x, b = (L + T + c) - e.max_sum, d = e.min_diff - (B - c - L);
        break;
    default:
        a = T - e.max_y, b = L - e.max_x, d = ((L + T + c) - e.max_sum) / 2;
        break;
    }
    return std::max({a, b, d});
}

// Lowers the distance so the octagon stops at the segment.
void constrain(i64& d, segment s, const octagon& o, int dir) {
    // s is a copy, so the cut stays local; a segment with nothing left, or with negative reach,
    // leaves d alone.
    cut_behind(s, o, dir);
    if (s.n <= 0)
        return;
    const i64 v = reach(extent_of(s), o, dir);
    if (v >= 0)
        d = std::min(d, v);
}

void constrain_by_map_edges(i64& d, const entity& mover, const TileMap& map, const octagon& o,
                            const rect& band, int dir) {
    // Each edge is tested only when the band crosses it, as a segment the band's width or height
    // long. Example: moving left with band.x0 = −40 units sets a vertical segment at x = 0.
    const int dx = dx_table[dir];
    const int dy = dy_table[dir];
    if (confined_vertically(mover)) {
        const i64 bottom = map_height_units(map);
        if (dy < 0 && band.y0 < 0)
            constrain(d, {band.x0, 0, band.x1 - band.x0, shape::horizontal}, o, dir);
        if (dy > 0 && band.y1 > bottom)
            constrain(d, {band.x0, bottom, band.x1 - band.x0, shape::horizontal}, o, dir);
    }
    if (confined_horizontally(mover)) {
        const i64 right = map_width_units(map);
        if (dx < 0 && band.x0 < 0)
            constrain(d, {0, band.y0, band.y1 - band.y0, shape::vertical}, o, dir);
        if (dx > 0 && band.x1 > right)
            constrain(d, {right, band.y0, band.y1 - band.y0, shape::vertical}, o, dir);
    }
}

// Cuts a move so that the position stays a 32-bit number.
int keep_position_in_int(const entity& e, int dir, i64 d) {
    // An out-of-range direction passes through; only an obstacle-ignoring mover reaches here with
    // one. Example: x = INT_MAX − 10 moving right 100 gives 10.
    if (dir < 0 || dir > 7)
        return int(d);
    const int dx = dx_table[dir];
    const int dy = dy_table[dir];
    if (dx != 0)
        d = std::min<i64>(d, dx > 0 ? i64(INT_MAX) - e.x : i64(e.x) - INT_MIN);
    if (dy != 0)
        d = std::min<i64>(d, dy > 0 ? i64(INT_MAX) - e.y : i64(e.y) - INT_MIN);
    return int(d);
}

} // namespace

int dir_to_dx(int dir) {
    return dx_table[dir & 7];
}

int dir_to_dy(int dir) {
    return dy_table[dir & 7];
}

int entity::subpixel_check_move_dir(int dir, int distance) const {
    reverse_negative(dir, distance);
    if (distance == 0)
        return 0;
    if (ignores_obstacles())
        return keep_position_in_int(*this, dir, distance);
    if (dir < 0 || dir > 7) {
        log_error("Invalid dir: %s", dir);
        return 0;
    }
    const octagon o = octagon_of(*this);
    i64 d = distance;
    const rect band = band_of(o, dir, d);
    // A band without area, as for a zero-width entity moving up, meets nothing, and the full
    // distance is returned.
    if (band.empty())
        return distance;

    if (const TileMap* map = current_map()) {
        constrain_by_map_edges(d, *this, *map, o, band, dir);
        // The end of each range is rounded up so a partly covered cell counts. Example: band x
        // from 300 to 520 gives columns 1 and 2.
        for_each_cell(*map, band.x0 / cell_size, (band.x1 + cell_size - 1) / cell_size, band.y0 / cell_size,
                      (band.y1 + cell_size - 1) / cell_size, [&](int col, int row) {
                          const int bounds = effective_bounds(*this, *map, col, row);
                          // Only the three bits facing this direction are tested; moving up they
                          // are bottom edges (4) and the two diagonals (64, 128).
                          for (const int bit : stopping_bits[dir])
                              if (bounds & bit)
                                  constrain(d, cell_edge(bit, col, row), o, dir);
                      });
    }

    // Walls can only shorten the move further.
    if (d == 0)
        return 0;
    const int dx = dx_table[dir];
    const int dy = dy_table[dir];
    // Each wall box gives the side facing the mover; a diagonal move tests two sides.
    for_each_wall(*this, band, [&](const box& b) {
        if (dy < 0)
            constrain(d, {b.x0, b.y1, b.x1 - b.x0, shape::horizontal}, o, dir);
        if (dy > 0)
            constrain(d, {b.x0, b.y0, b.x1 - b.x0, shape::horizontal}, o, dir);
        if (dx > 0)
            constrain(d, {b.x0, b.y0, b.y1 - b.y0, shape::vertical}, o, dir);
        if (dx < 0)
            constrain(d, {b.x1, b.y0, b.y1 - b.y0, shape::vertical}, o, dir);
    });

    return keep_position_in_int(*this, dir, d);
}

int entity::subpixel_move_dir(int dir, int distance) {
    reverse_negative(dir, distance);
    if (distance == 0)
        return 0;
    const int found = subpixel_check_move_dir(dir, distance);
    // An obstacle-free mover gets any direction's distance, but there is no way to go.
    if (dir < 0 || dir > 7)
        return 0;
    if (found != 0) {
        x += dx_table[dir] * found;
        y += dy_table[dir] * found;
        collision_index::box_changed(*this);
    }
    return found;
}

int entity::subpixel_walk(int dir, int distance) {
    reverse_negative(dir, distance);
    if (distance == 0 || (dir != 2 && dir != 6))
        return 0;
    // Down the slope, straight on, up the slope.
    const int down = dir == 2 ? 3 : 5;
    const int up = dir == 2 ? 1 : 7;
    int moved = 0;
    // Each leg gets what the earlier ones left. Example: distance 80 to the right, down-right
    // blocked at once gives 0, straight on 50 up to a slope, up-right the other 30.
    for (const int leg : {down, dir, up}) {
        if (moved == distance)
            break;
        moved += subpixel_move_dir(leg, distance - moved);
    }
    return moved;
}

} // namespace corvane::tessera
