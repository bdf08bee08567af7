/*
 * Measures an entity's shape in 1/8-pixel units with 64-bit arithmetic and gives the movement code
 * the room around it: which bounds bits of a map cell stop a given mover, the segment each bit
 * stands for, the current map and its size, and whether the mover must stay inside the map's
 * edges.
 */
#include "game/world/entity_geometry.h"

#include "game/world/level.h"
#include "game/world/tile_map.h"

namespace corvane::tessera::geometry {

octagon octagon_of(const entity& e) {
    // Example: x = 800 units, x offset 16 and width 32 give L = 672 and R = 928.
    const i64 L = i64(e.x) - 8 * i64(e.get_x_offset());
    const i64 T = i64(e.y) - 8 * i64(e.get_y_offset());
    return {L, L + 8 * i64(e.get_width()), T, T + 8 * i64(e.get_height()), 8 * i64(e.get_corner_cutoff())};
}

box box_of(const entity& e) {
    const span x = x_span_of(e);
    const span y = y_span_of(e);
    return {x.from, y.from, x.to, y.to};
}

span x_span_of(const entity& e) {
    const i64 x0 = i64(e.x) - 8 * i64(e.get_x_offset());
    return {x0, x0 + 8 * i64(e.get_width())};
}

span y_span_of(const entity& e) {
    const i64 y0 = i64(e.y) - 8 * i64(e.get_y_offset());
    return {y0, y0 + 8 * i64(e.get_height())};
}

int effective_bounds(const entity& mover, const TileMap& map, int col, int row) {
    int bounds = map.get_bounds(col, row);
    // A ceiling crawler also stops on the bottom edge (bit 4) of cells with flag 8; an
    // underwater-only mover meets all four sides of any cell without flag 1.
    if (mover.is_ceiling_crawler() && (map.get_flags(col, row) & 8))
        bounds |= 4;
    if (mover.is_restricted_to_underwater() && !(map.get_flags(col, row) & 1))
        bounds |= 15;
    return bounds;
}

segment cell_edge(int bit_value, i64 col, i64 row) {
    const i64 x0 = col * cell_size;
    const i64 y0 = row * cell_size;
    // 1 is the top edge, 2 left, 4 bottom, 8 right; the diagonals span the whole cell, and any
    // other value is taken as falling.
    switch (bit_value) {
    case 1:
        return {x0, y0, cell_size, shape::horizontal};
    case 2:
        return {x0, y0, cell_size, shape::vertical};
    case 4:
        return {x0, y0 + cell_size, cell_size, shape::horizontal};
    case 8:
        return {x0 + cell_size, y0, cell_size, shape::vertical};
    case 16:
    case 128:
        return {x0, y0, cell_size, shape::rising};
    default: // 32 and 64
        return {x0, y0, cell_size, shape::falling};
    }
}

const TileMap* current_map() {
    return game::level_map;
}

static bool room_wraps(unsigned char bit) {
    const auto room = game::get_level();
    return room && (room->flags & bit);
}

bool confined_horizontally(const entity& mover) {
    return !mover.can_leave_level() && !room_wraps(Level::wrap_h);
}

bool confined_vertically(const entity& mover) {
    return !mover.can_leave_level() && !room_wraps(Level::wrap_v);
}

i64 map_width_units(const TileMap& map) {
    return 8 * i64(map.get_width());
}

i64 map_height_units(const TileMap& map) {
    return 8 * i64(map.get_height());
}

int map_columns(const TileMap& map) {
    return map.width;
}

int map_rows(const TileMap& map) {
    return map.height;
}

} // namespace corvane::tessera::geometry
