/*
 * Keeps one TileSequenceId per set and tile for the whole run, built with a third argument of 0 on
 * first request; std::map never moves its entries on insertion, so every returned reference stays
 * valid.
 */
#include "game/actors/shared_tile.h"

#include "game/world/tile_sequence_id.h"

#include <map>
#include <utility>

namespace corvane::tessera {

const TileSequenceId& shared_tile(const std::string& set, int tile) {
    static std::map<std::pair<std::string, int>, TileSequenceId> tiles;
    auto found = tiles.find({set, tile});
    if (found == tiles.end())
        found = tiles.emplace(std::make_pair(set, tile), TileSequenceId(set, tile, 0)).first;
    return found->second;
}

} // namespace corvane::tessera
