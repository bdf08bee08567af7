/*
 * Gives world tests a known starting point. game_access writes and reads the play state's static
 * members directly, and world_test clears all of them before and after each test. test_room builds
 * a level in memory, and enter makes it the current one. make_mover makes a test_entity anchored
 * at its box's corner, so its x and y are the box's top-left position.
 */
#pragma once

#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"
#include "support/test_entity.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace corvane::tessera {

// Reaches the play state's own data, for tests that start from a known state.
struct game_access {
    // Puts every field back to the value a new play state would have. world_test calls it on both
    // construction and destruction, so a test never sees what the last one left behind.
    static void reset() {
        game::clear_objects();
        game::set_level(nullptr);
        game::level_name.clear();
        game::level_flags.clear();
        game::variables.clear();
        game::speech_bubbles.clear();
        game::close_all_doors();
        game::set_view(0, 0);
        game::player = nullptr;
        game::state_snapshot.clear();
        game::game_over = false;
        game::frame = 0;
        game::queued_level.clear();
        game::queued_entry = 0;
        game::activated_cells.clear();
        game::covered_area = game::cell_area();
        game::active_area = game::cell_area();
        game::area_name.clear();
        game::overlay_text.clear();
        game::snapshot_requested = false;
        game::mini_maps = mini_map_data();
        game::enable_auto_save();
    }
    static void set_level_name(const std::string& name) { game::level_name = name; }
    static void set_player(ptr<entity> p) { game::player = std::move(p); }
    static void set_snapshot(const std::string& s) { game::state_snapshot = s; }
    static void set_frame(int f) { game::frame = f; }
    static std::pair<std::string, int> queued() { return {game::queued_level, game::queued_entry}; }
    static const std::string& level_name() { return game::level_name; }
    static const std::map<std::string, int>& variables() { return game::variables; }
    static const std::string& overlay_text() { return game::overlay_text; }
    static const std::string& area_name() { return game::area_name; }
    static bool snapshot_requested() { return game::snapshot_requested; }
    static bool game_over() { return game::game_over; }
    static game::cell_area covered_area() { return game::covered_area; }
    static game::cell_area active_area() { return game::active_area; }
    static std::set<std::pair<int, int>>& activated_cells() { return game::activated_cells; }
    // There is no range check on i; it indexes door_counters directly.
    static int door_counter(int i) { return game::door_counters[i]; }
    static bool auto_save_disabled() { return game::auto_save_disabled; }
    static std::size_t object_count() { return game::objects.size(); }
    static std::size_t collidable_count() { return game::collidable_objects.size(); }
    static const std::list<ptr<entity>>& objects() { return game::objects; }
    static const std::list<ptr<entity>>& collidable_objects() { return game::collidable_objects; }
    static const std::string& queued_level() { return game::queued_level; }
    static int queued_entry() { return game::queued_entry; }
};

} // namespace corvane::tessera

namespace corvane::test {

// A room of 32-pixel cells built in memory; cells start empty.
class test_room {
public:
    // The tile-set loader handed to the map returns an empty pointer; the map is given set_
    // directly below instead of loading one.
    test_room(int columns, int rows)
        : set_("cells", ""),
          map_("room", "", [](const std::string&) { return std::shared_ptr<tessera::TileSet>(); }) {
        set_.tile_width = 32;
        set_.tile_height = 32;
        map_.width = columns;
        map_.height = rows;
        // One default cell for each of columns × rows, stored row by row as at expects.
        map_.cells.assign(std::size_t(columns) * std::size_t(rows), tessera::TileMap::cell{});
        map_.tile_set = &set_;
        // The level and the map hold plain pointers to set_ and map_, so this object must outlive
        // every use of the level it makes current.
        level_->map = &map_;
    }

    void set_bounds(int col, int row, int bounds) { at(col, row).bounds = std::uint8_t(bounds); }
    void set_flags(int col, int row, int flags) { at(col, row).flags = std::uint8_t(flags); }
    void set_code(int col, int row, int code) { at(col, row).code = std::uint8_t(code); }
    void set_room_flags(unsigned char flags) { level_->flags = flags; }
    // Walls in every cell of the border.
    void wall_round() {
        for (int col = 0; col < map_.width; ++col) {
            // Corner cells are set twice, once by each loop, to the same value.
            set_bounds(col, 0, 15);
            set_bounds(col, map_.height - 1, 15);
        }
        for (int row = 0; row < map_.height; ++row) {
            set_bounds(0, row, 15);
            set_bounds(map_.width - 1, row, 15);
        }
    }
    // Makes this the current room.
    void enter() { tessera::game::set_level(level_); }

private:
    // Row-major with no range check: in a 10-column room, cell (3, 2) is cells[23].
    tessera::TileMap::cell& at(int col, int row) { return map_.cells[std::size_t(col + row * map_.width)]; }

    tessera::TileSet set_;
    tessera::TileMap map_;
    std::shared_ptr<tessera::Level> level_ = std::make_shared<tessera::Level>();
};

// A mover of the given pixel size, anchored at its box's top-left corner, placed there in
// 1/8 pixel.
inline tessera::ptr<test_entity> make_mover(int w, int h, int cutoff, int left, int top) {
    tessera::ptr<test_entity> e(new test_entity(0, 0));
    // set_box_size zeroes both offsets before place_box runs, so x and y become left and top
    // unchanged: make_mover(16, 16, 0, 256, 64) puts the box's corner at pixel (32, 8).
    e->set_box_size(w, h);
    e->cutoff = cutoff;
    e->place_box(left, top);
    return e;
}

// Every world test starts from an empty play state and leaves one behind.
class world_test : public ::testing::Test {
protected:
    // Resetting in the constructor means a derived test's own constructor already sees an empty
    // state, since base constructors run first.
    world_test() { tessera::game_access::reset(); }
    ~world_test() override { tessera::game_access::reset(); }
};

} // namespace corvane::test
