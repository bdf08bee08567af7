#pragma once

#include "game/world/collision_index.h"
#include "game/world/entity.h"

#include <algorithm>
#include <cstdint>

namespace corvane::tessera {

class TileMap;

// The collision octagon and the obstacles around it, in 1/8 pixel. Everything is 64-bit
// so that script-sized positions and distances cannot overflow.
namespace geometry {

using i64 = std::int64_t;

inline constexpr i64 cell_size = 256;

struct octagon {
    i64 L, R, T, B, c;
};

// The entity's box in 1/8 pixel, corners cut by its cut-off.
octagon octagon_of(const entity& e);

// A box without cut corners: the shape a wall entity stops others with.
struct box {
    i64 x0, y0, x1, y1;
};
box box_of(const entity& e);

// One side's extent of the box, from its start up to its end.
struct span {
    i64 from, to;
};
span x_span_of(const entity& e);
span y_span_of(const entity& e);

// Whether a collision query over the rectangle keeps the object: alive, kept by the
// filter (asked before the box is measured, so a cheap test spares the size getters), and
// its box overlapping with positive area. Across first: most objects of a room lie beside
// the rectangle, and their height getters then need not run.
inline bool in_query(const entity& e, i64 x0, i64 y0, i64 x1, i64 y1, game::object_filter keep) {
    if (!e.alive || (keep && !(e.*keep)()))
        return false;
    const span across = x_span_of(e);
    if (across.from >= x1 || across.to <= x0)
        return false;
    const span down = y_span_of(e);
    return down.from < y1 && down.to > y0;
}

enum class shape { horizontal, vertical, rising, falling };

// The top-left corner of the bounding box and the length along each axis it spans.
struct segment {
    i64 sx, sy, n;
    shape s;
};

// Half-open on the right and the bottom.
struct rect {
    i64 x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Floor division, for cells left of or above the origin.
inline i64 floor_div(i64 a, i64 b) {
    const i64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A position in 1/8 pixel as a whole pixel, rounding down.
inline int pixel_of(std::int32_t units) {
    return int(floor_div(units, 8));
}

// The cell's bounds byte as this mover sees it.
int effective_bounds(const entity& mover, const TileMap& map, int col, int row);

// The segment of one bounds bit of cell (col, row).
segment cell_edge(int bit_value, i64 col, i64 row);

// The room's map when there is one, and whether the mover is kept inside its edges.
const TileMap* current_map();
bool confined_horizontally(const entity& mover);
bool confined_vertically(const entity& mover);
// The map's size in 1/8 pixel.
i64 map_width_units(const TileMap& map);
i64 map_height_units(const TileMap& map);

int map_columns(const TileMap& map);
int map_rows(const TileMap& map);

inline int clamp_to_int(i64 v) {
    return int(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

// A speed or distance times a factor, in 64 bits and kept to an int: a damaged save or a
// script may give any value.
inline int scaled_to_int(int v, i64 factor) {
    return clamp_to_int(i64(v) * factor);
}

// A pixel coordinate of a query rectangle in 1/8 pixel.
inline int query_units(int pixels) {
    return clamp_to_int(i64(pixels) * 8);
}

// Every object in the rectangle other than the mover that stops the mover as a wall: a
// wall stops everyone, and a mover that is a wall is stopped by every box.
template <typename Visit> void for_each_wall(const entity& mover, const rect& area, Visit&& visit) {
    for (const ptr<entity>& other : collision_index::objects_in(
             mover, clamp_to_int(area.x0), clamp_to_int(area.y0), clamp_to_int(area.x1),
             clamp_to_int(area.y1), mover.is_wall() ? nullptr : &entity::is_wall))
        visit(box_of(*other));
}

// Every cell in the column and row ranges (exclusive ends), clamped to the map.
template <typename Visit>
void for_each_cell(const TileMap& map, i64 col0, i64 col1, i64 row0, i64 row1, Visit&& visit) {
    col0 = std::max<i64>(col0, 0);
    row0 = std::max<i64>(row0, 0);
    col1 = std::min<i64>(col1, map_columns(map));
    row1 = std::min<i64>(row1, map_rows(map));
    for (i64 row = row0; row < row1; ++row)
        for (i64 col = col0; col < col1; ++col)
            visit(int(col), int(row));
}

} // namespace geometry
} // namespace corvane::tessera
