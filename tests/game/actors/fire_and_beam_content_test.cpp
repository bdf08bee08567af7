#include "audio/loader.h"
#include "audio/source.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"
#include "util/fs/res_archive.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace corvane::test {
namespace {

// The flame column's and the beams' pictures, in the game's own pack.
TEST(fire_and_beam_content, TheColumnAndBeamTilesAreInTheContentPack) {
    tessera::open_data_files(CORVANE_GAME_DIR);
    use_dummy_video();
    const tessera::sdl_system sdl;
    const log_capture log;
    struct set_case {
        const char* name;
        int width, height;
        int tiles;
    };
    for (const set_case c : {set_case{"inferno", 32, 128, 1}, set_case{"light_beam", 16, 16, 2},
                             set_case{"fire_beam", 16, 16, 2}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<tessera::TileSet> set = tessera::get_tile_set(c.name);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->tile_width, c.width);
        EXPECT_EQ(set->tile_height, c.height);
        for (int tile = 0; tile < c.tiles; ++tile) {
            const auto t = set->get_tile(tile);
            ASSERT_TRUE(t) << tile;
            EXPECT_GT(t->get_length(), 1u) << tile;
        }
    }
    // The column's tip is at the top of its picture, so a short column shows flame.
    const auto column = tessera::get_tile_set("inferno")->get_tile(0);
    EXPECT_GT(column->get_alpha_at(16, 2, 0), 0);
    EXPECT_EQ(column->get_alpha_at(0, 2, 0), 0);
    EXPECT_TRUE(log.texts(log_level::error).empty()) << testing::PrintToString(log.texts(log_level::error));
}

TEST(fire_and_beam_content, TheRumbleOfAFireColumnSounds) {
    fs::res_archive pack(std::string(CORVANE_GAME_DIR) + "res/res00");
    const std::unique_ptr<audio::source> decoded(audio::load(pack.read("sounds/rumble.opus"), "opus"));
    std::vector<short> out(48000);
    out.resize(std::size_t(decoded->read(out.data(), out.size())));
    EXPECT_GT(std::count_if(out.begin(), out.end(), [](short s) { return s != 0; }), 20000);
}

} // namespace
} // namespace corvane::test
