/*
 * Measures the tile a TileSequenceId names, treating a failed lookup as no tile. appearance_tile
 * turns the out_of_range the lookup throws into null, and the width and height read the size from
 * the tile's set, falling back to 1 when the tile or its set is missing.
 */
#include "game/actors/appearance_size.h"

#include "game/world/tile.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

const TileSet* tile_set_of(const TileSequenceId& appearance) {
    const Tile* tile = appearance_tile(appearance);
    // A tile without a set counts the same as no tile.
    return tile ? tile->tile_set : nullptr;
}

} // namespace

const Tile* appearance_tile(const TileSequenceId& appearance) {
    try {
        return appearance.get();
    } catch (const std::out_of_range&) {
        // The lookup has logged it; later lookups give no tile without a word.
        return nullptr;
    }
}

int appearance_width(const TileSequenceId& appearance) {
    const TileSet* set = tile_set_of(appearance);
    return set ? set->tile_width : 1;
}

int appearance_height(const TileSequenceId& appearance) {
    const TileSet* set = tile_set_of(appearance);
    return set ? set->tile_height : 1;
}

} // namespace corvane::tessera
