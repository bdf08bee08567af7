/*
 * Keeps one shared tile set and one shared tile map per name in static caches, constructing each
 * from the data files on its first request. A load that fails still caches the emptied object, so
 * later requests of that name get it back without retrying.
 */
#include "game/world/tile_cache.h"

#include "game/shell/sdl_system.h"
#include "game/shell/static_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"
#include "util/log.h"

#include <map>

namespace corvane::tessera {

namespace {

using tile_set_cache =
    static_cache<std::map<std::string, std::shared_ptr<TileSet>>, struct tile_set_cache_tag>;
using tile_map_cache =
    static_cache<std::map<std::string, std::shared_ptr<TileMap>>, struct tile_map_cache_tag>;

} // namespace

std::shared_ptr<TileSet> get_tile_set(const std::string& name) {
    auto& cache = tile_set_cache::get();
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    log_info("Loading tileset %s...", name);
    auto set = std::make_shared<TileSet>(name);
    // Registered again whenever the cache fills anew, so that each owner of the media
    // library empties it before shutting down.
    if (cache.empty())
        sdl_system::on_exit(&unload_tile_sets);
    // The name was not found above, so emplace inserts and returns the pointer just made.
    return cache.emplace(name, std::move(set)).first->second;
}

std::shared_ptr<TileMap> get_tile_map(const std::string& name) {
    auto& cache = tile_map_cache::get();
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    log_info("Loading tile map %s...", name);
    auto map = std::make_shared<TileMap>(name);
    return cache.emplace(name, std::move(map)).first->second;
}

void unload_tile_sets() {
    // Maps go first: each holds a plain pointer to its set, and the set cache may be the set's
    // last owner.
    tile_map_cache::clear();
    tile_set_cache::clear();
}

void flush_tile_sets(bool release) {
    // Passes the argument to every set cached so far; sets not yet requested are not loaded for
    // it.
    for (const auto& [name, set] : tile_set_cache::get())
        set->flush(release);
}

} // namespace corvane::tessera
