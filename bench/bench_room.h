#pragma once

#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"

#include <memory>
#include <string>

namespace corvane::bench {

// A room of 32-pixel cells built in memory and current while it lives; shape(col, row,
// cell) sets each cell. Its objects go with it.
class bench_room {
public:
    template <typename Shape>
    bench_room(int columns, int rows, Shape shape)
        : set_("bench", ""),
          map_("bench", "", [](const std::string&) { return std::shared_ptr<tessera::TileSet>(); }) {
        set_.tile_width = 32;
        set_.tile_height = 32;
        map_.width = columns;
        map_.height = rows;
        map_.cells.assign(std::size_t(columns) * std::size_t(rows), tessera::TileMap::cell{});
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                shape(col, row, map_.cells[std::size_t(col + row * columns)]);
        map_.tile_set = &set_;
        level_->map = &map_;
        tessera::game::set_level(level_);
    }
    ~bench_room() {
        tessera::game::clear_objects();
        tessera::game::set_level(nullptr);
    }
    bench_room(const bench_room&) = delete;
    bench_room& operator=(const bench_room&) = delete;

private:
    tessera::TileSet set_;
    tessera::TileMap map_;
    std::shared_ptr<tessera::Level> level_ = std::make_shared<tessera::Level>();
};

} // namespace corvane::bench
