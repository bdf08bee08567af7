/*
 * Opens the game's built data files and checks that each tile set the actors draw is found with
 * the expected tile size and has every tile index the actors use. It also checks that nothing is
 * logged as an error along the way. A dummy video driver and an SDL instance are brought up first
 * because loading tile sets needs them.
 */
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {
namespace {

// The tiles the doors, overland actors, frost, lightning, fire columns and beams draw, in the
// game's own pack.
TEST(actor_content, EveryTileTheActorsDrawIsInTheContentPack) {
    tessera::open_data_files(CORVANE_GAME_DIR);
    use_dummy_video();
    const tessera::sdl_system sdl;
    const log_capture log;
    struct set_case {
        const char* name;
        int width, height;
        int tiles;
    };
    for (const set_case c : {set_case{"door", 32, 64, 1}, set_case{"missile8x8", 8, 8, 5},
                             set_case{"lightning_head", 16, 12, 1}, set_case{"lightning_body", 32, 12, 2},
                             set_case{"overland_ilsea", 32, 32, 6}, set_case{"overland_boat", 32, 32, 6},
                             set_case{"overland_dragon", 32, 32, 1}, set_case{"inferno", 32, 128, 1},
                             set_case{"light_beam", 16, 16, 2}, set_case{"fire_beam", 16, 16, 2}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<tessera::TileSet> set = tessera::get_tile_set(c.name);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->tile_width, c.width);
        EXPECT_EQ(set->tile_height, c.height);
        // Only indices below the count are checked, so a set may hold more tiles than listed.
        for (int tile = 0; tile < c.tiles; ++tile)
            EXPECT_TRUE(set->get_tile(tile)) << tile;
    }
    // Errors from any of the sets are gathered and checked together at the end.
    EXPECT_TRUE(log.texts(log_level::error).empty()) << testing::PrintToString(log.texts(log_level::error));
}

} // namespace
} // namespace corvane::test
