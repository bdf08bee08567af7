#include "game/world/ui_tile_drawer.h"

#include "game/shell/sdl_system.h"
#include "game/shell/static_cache.h"
#include "game/shell/ui_tiles.h"
#include "game/world/tile.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include <map>
#include <utility>

namespace corvane::tessera {
namespace {

// The tiles found so far. Their tile sets go when the media library shuts down, so the
// tiles are forgotten then too, and found anew in the sets loaded after a restart.
using found_tiles =
    static_cache<std::map<std::pair<std::string, int>, TileSequenceId>, struct found_tiles_tag>;

void forget_ui_tiles() {
    found_tiles::clear();
}

void draw_ui_tile(const std::string& set, int tile, int x, int y, int frame) {
    auto& tiles = found_tiles::get();
    auto found = tiles.find({set, tile});
    if (found == tiles.end()) {
        if (tiles.empty())
            sdl_system::on_exit(&forget_ui_tiles);
        found = tiles.emplace(std::make_pair(set, tile), TileSequenceId(set, tile, 0)).first;
    }
    found->second.draw(x, y, frame, 0, 255);
}

} // namespace

void install_ui_tiles() {
    ui_tiles::install(draw_ui_tile);
}

int tile_portrait::width() const {
    return tile.tile_set ? tile.tile_set->tile_width : 0;
}

int tile_portrait::height() const {
    return tile.tile_set ? tile.tile_set->tile_height : 0;
}

void tile_portrait::draw(int x, int y) const {
    tile.draw(x, y, 0, 0, 255);
}

} // namespace corvane::tessera
