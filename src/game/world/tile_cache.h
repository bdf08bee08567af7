#pragma once

#include <memory>
#include <string>

namespace corvane::tessera {

class TileMap;
class TileSet;

// The cached tile set of a name, loaded on first request and kept; the first load
// registers unload_tile_sets with the media library's exit callbacks.
std::shared_ptr<TileSet> get_tile_set(const std::string& name);
// The cached tile map of a name, loaded on first request and kept.
std::shared_ptr<TileMap> get_tile_map(const std::string& name);
// Empties the tile-map cache, then the tile-set cache.
void unload_tile_sets();
void flush_tile_sets(bool);

} // namespace corvane::tessera
