// The game's own areas, rooms, door pictures, mini-maps, door sounds and end text, as the
// built pack beside the game's folder holds them.
#include "game/actors/corpse.h"
#include "game/actors/inventory_object.h"
#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/mini_map_pictures.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "support/pack_listing.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

// Same start-up order as the content pack tests, on top of world_test: data files from the game
// folder, the dummy video driver, then an sdl_system that lives as long as the fixture.
class ContentRooms : public corvane::test::world_test {
protected:
    ContentRooms() {
        open_data_files(CORVANE_GAME_DIR);
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
    }

    std::unique_ptr<sdl_system> sdl;
};

TEST_F(ContentRooms, EveryRoomLoadsWithoutErrors) {
    // The log is captured before any room is built, so an error in any of the three counts against
    // the test.
    corvane::test::log_capture log;
    const auto hall = get_level("town/hall");
    const auto plaza = get_level("town/plaza");
    const auto glade = get_level("forest/glade");
    ASSERT_TRUE(hall && plaza && glade);
    EXPECT_EQ(log.count(log_level::error), 0u);
    EXPECT_EQ(hall->area_title, "Tessel Town");
    EXPECT_EQ(hall->back_layers.size(), 1u);
    EXPECT_EQ(hall->front_layers.size(), 3u);
    // Door slot 2 of the hall is locked and needs the BRASS_KEY item.
    EXPECT_EQ(hall->doors[2].key, "BRASS_KEY");
    EXPECT_EQ(plaza->flags, Level::overland | Level::wrap_h | Level::wrap_v);
    EXPECT_TRUE(hall->step_script.body());
    // The town imports the forest's creatures and adds its own code 40.
    EXPECT_TRUE(hall->map_code_scripts[0x20].body());
    EXPECT_TRUE(hall->map_code_scripts[40].body());
    // The glade has no script for code 40, which shows that the hall's code 40 comes from the town
    // itself and not from the forest.
    EXPECT_FALSE(glade->map_code_scripts[40].body());
}

TEST_F(ContentRooms, EnteringTheHallPlacesThePlayerAndSpawnsTheCells) {
    // The current room's area name also selects the mini-map set.
    game::enter_level("town/hall", 0);
    ASSERT_TRUE(game::is_running());
    EXPECT_EQ(game::mini_maps.room, "town");
    // Codes 0x20, 0x21 (four piles), 0x29 and 40; 0xC5 waits for the hard difficulty.
    std::vector<std::string> monsters;
    int corpses = 0;
    int coins = 0;
    // One pass over every object tallies three things: the monster kind names in the order they
    // spawned, the corpses drawn as meadow tile 4, and the total amount across gold coin pickups.
    for (const ptr<entity>& o : game::get_objects()) {
        if (const auto* monster = dynamic_cast<const Monster*>(o.get()))
            monsters.push_back(monster->kind().name);
        if (const auto* corpse = dynamic_cast<const Corpse*>(o.get()))
            corpses += corpse->appearance.tile_set_name == "meadow" && corpse->appearance.tile == 4;
        if (const auto* pick_up = dynamic_cast<const InventoryObject*>(o.get()))
            coins += pick_up->item == item_name_to_num("GOLD_COIN") ? pick_up->amount : 0;
    }
    // The order matters here, so the wisp must come before the merchant.
    EXPECT_EQ(monsters, (std::vector<std::string>{"wisp", "merchant"}));
    EXPECT_EQ(corpses, 1);
    // The 20 coins are the sum over all the piles, not the number of piles.
    EXPECT_EQ(coins, 20);
}

TEST_F(ContentRooms, DoorsMiniMapSoundsAndTheEndText) {
    EXPECT_EQ(get_tile_set("doors")->tiles.size(), 2u);
    const mini_map_pictures* town = get_mini_map_pictures("town");
    ASSERT_TRUE(town);
    EXPECT_EQ(town->pieces.size(), 2u);
    EXPECT_EQ(town->width, 24);
    for (const char* sound : {"open", "close", "locked", "portal_go", "portal_locked"}) {
        const std::string bytes = data_files.read(std::string("sounds/") + sound + ".opus");
        // Every door sound must begin with the Ogg container's "OggS" magic.
        EXPECT_EQ(bytes.substr(0, 4), "OggS") << sound;
    }
    EXPECT_FALSE(data_files.read("completed.txt").empty());
}

TEST_F(ContentRooms, EveryDoorPictureStandsOnSolidCells) {
    // For each room, every door that has a picture (pic >= 0) must have an entry cell, its picture
    // must end exactly on a cell boundary, and each cell under it must have a top-side bound. For
    // example, with 16 x 16 cells, spawn (3, 5) and a 24 x 32 picture: the bottom is 5 * 16 + 32 =
    // 112, which is row 7, and the last column is (48 + 23) / 16 = 4, so cells (3, 7) and (4, 7)
    // must be solid on top.
    constexpr int top_side = 1; // the bounds bit of a cell's top side, which stops a move down
    const std::shared_ptr<TileSet> pictures = get_tile_set("doors");
    for (const std::string& name : corvane::test::room_names()) {
        const auto room = get_level(name);
        ASSERT_TRUE(room && room->map) << name;
        const int cell_width = room->tile_width();
        const int cell_height = room->tile_height();
        // A room has 16 door slots; the unused ones have a negative pic.
        for (int i = 0; i < 16; ++i) {
            const door_record& door = room->doors[std::size_t(i)];
            if (door.pic < 0)
                continue;
            const std::string where = name + " door " + std::to_string(i);
            ASSERT_GE(door.spawn_x, 0) << where << " has no entry cell";
            const int bottom = door.spawn_y * cell_height + pictures->tile_height;
            EXPECT_EQ(bottom % cell_height, 0) << where << " ends inside a cell";
            const int row = bottom / cell_height;
            const int last_column = (door.spawn_x * cell_width + pictures->tile_width - 1) / cell_width;
            for (int column = door.spawn_x; column <= last_column; ++column)
                EXPECT_TRUE(room->map->get_bounds(column, row) & top_side)
                    << where << " stands over cell (" << column << ", " << row << ")";
        }
    }
}

} // namespace
} // namespace corvane::tessera
