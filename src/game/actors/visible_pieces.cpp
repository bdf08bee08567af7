/*
 * Finds the index range of a repeated body's pieces that can be seen, working in 1/256 pixel.
 */
#include "game/actors/visible_pieces.h"

#include "game/world/entity_geometry.h"
#include "game/world/tile_map.h"

#include <algorithm>

namespace corvane::tessera {

std::pair<std::int64_t, std::int64_t> visible_pieces(std::int64_t start, std::int64_t view_start,
                                                     std::int64_t count, int piece_pixels) {
    using i64 = std::int64_t;
    const TileMap* map = geometry::current_map();
    const i64 room = map ? std::max(map->get_width(), map->get_height()) : 0;
    const i64 margin = 256 * 256;
    const i64 piece = i64(piece_pixels) * 256;
    const i64 first = geometry::floor_div(view_start - margin - start, piece);
    // The window reaches 640 pixels plus the room's larger side past view_start, with 256 pixels
    // of margin on each end.
    const i64 last = geometry::floor_div(view_start + (640 + room) * 256 + margin - start, piece);
    // Example with no map, start and view_start 0, and 16-pixel pieces: first = floor(-65536 /
    // 4096) = -16, clamped to 0; last = 229376 / 4096 = 56, so the result is [0, 57).
    return {std::max<i64>(first, 0), std::min<i64>(last + 1, count)};
}

} // namespace corvane::tessera
