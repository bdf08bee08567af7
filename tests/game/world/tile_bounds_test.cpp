// Tile numbers past their tile set, in a room's map and on its doors, while the game plays
// over the content pack.
#include "game/shell/data_files.h"
#include "game/shell/ui_fixture.h"
#include "game/world/game.h"
#include "game/world/game_interaction.h"
#include "game/world/tile_fixtures.h"

#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "tile_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

constexpr unsigned int red = 0xFF0000;
constexpr unsigned int untouched = 0x305070;

// Room "trial/hall": 20 x 15 red cells of set "bricks" (two tiles) on a floor, but cell
// (10, 4) names tile 9, and door 1 shows picture 7 of the pack's "doors" (two tiles).
class BrokenRoom : public test::ui_fixture {
protected:
    BrokenRoom() {
        static const bool pack = (open_data_files(CORVANE_GAME_DIR), true);
        (void)pack;
        folder.put("tilesets/bricks.tessera_tileset",
                   tools::encode_tile_set(corvane::test::solid_set(32, {0x00FF0000, 0x0000FF00}), 1));
        folder.put("maps/broken.tessera_map", tools::encode_tile_map(broken_map()));
        folder.put("areas/trial.txt", "room hall:\n"
                                      "    layer broken primary\n"
                                      "    door 1 hall 0 pic 7\n");
        data_files.add_dir_archive(folder.folder() + "/");
        game_access::reset();
        game::hp = game::mhp = 100;
        game::mp = game::mmp = 40;
    }
    ~BrokenRoom() override { game_access::reset(); }

    static tools::tile_map_data broken_map() {
        tools::tile_map_data map = corvane::test::screen_map("bricks");
        for (tools::map_cell& c : map.cells) {
            c.layers[0] = 1;
            c.back_count = 1;
        }
        map.cells[10 + 4 * 20].layers[0] = 10;
        for (int x = 0; x < 20; ++x)
            map.cells[std::size_t(x + 12 * 20)].bounds = 15;
        map.cells[5 + 11 * 20].code = 0x10;
        map.cells[8 + 11 * 20].code = 0x11;
        return map;
    }

    corvane::test::temp_folder folder;
};

TEST_F(BrokenRoom, TheGamePlaysOnAndReportsEachBadTileOnce) {
    game::enter_level("trial/hall", 0);
    ASSERT_TRUE(game::is_running());
    const corvane::test::log_capture log;
    GameInteraction play;
    for (int i = 0; i < 50; ++i) {
        step();
        ASSERT_EQ(play.update(), 0) << i;
        display::draw_bar(0, 0, 640, 480, untouched);
        play.draw(0);
    }
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Attempted to access out-of-bounds tile: bricks:9",
                                        "Attempted to access out-of-bounds tile: doors:7"}));
    // The bad cell is drawn as nothing between its drawn neighbours; so is the door.
    EXPECT_EQ(screen.at(336, 144), untouched);
    EXPECT_EQ(screen.at(304, 144), red);
    EXPECT_EQ(screen.at(368, 144), red);
    EXPECT_EQ(screen.at(8 * 32 + 16, 11 * 32 + 4), red);
}

} // namespace
} // namespace corvane::tessera
