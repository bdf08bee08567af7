/*
 * Tests how the view follows the player and how entering a room sets up the game. The View fixture
 * builds a plain room with a player at a chosen pixel. fix_view is then checked against the dead
 * zone around the screen centre, the room's edges, and the covered and active cell areas derived
 * from the view. The Entering fixture writes maps, a monster and an area script to files. It then
 * drives enter_level through new games, cell activation, failed entries that end the game, door
 * counters, and the overlay that announces an area's name.
 */
#include "game/world/game.h"

#include "game/actors/player.h"
#include "game/world/entity.h"
#include "game/world/level.h"
#include "game/world/room_files.h"
#include "game/script/scripting_error.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace corvane::tessera {
namespace {

using corvane::test::monster_seen;
using corvane::test::log_capture;

// A player standing at pixel (x, y) in a plain room of columns x rows cells.
class View : public corvane::test::world_test {
protected:
    // Replaces the room and the player on each call; positions are stored in eighths of a pixel,
    // hence the factor 8 in move_to.
    void stand(int columns, int rows, int x, int y) {
        room = std::make_unique<corvane::test::test_room>(columns, rows);
        room->enter();
        player = corvane::test::make_mover(32, 32, 0, 0, 0);
        move_to(x, y);
        game_access::set_player(player);
    }
    void move_to(int x, int y) {
        player->x = x * 8;
        player->y = y * 8;
    }

    std::unique_ptr<corvane::test::test_room> room;
    ptr<corvane::test::test_entity> player;
};

TEST_F(View, DeadZonesAroundTheCentre) {
    const struct {
        int x, y;
        int view_x, view_y;
    } cases[] = {
        {400, 360, 0, 0},  // 80 right, 120 down: inside
        {401, 360, 1, 0},  // 81: the player stays at screen x 400
        {400, 361, 0, 1},  // 121: at screen y 360
        {1000, 300, 600, 0},
    };
    for (const auto& c : cases) {
        stand(100, 100, c.x, c.y);
        // Every case starts the view at the origin, so only the player's position decides the
        // result.
        game::set_view(0, 0);
        game::fix_view();
        EXPECT_EQ(game::view_x, c.view_x) << c.x;
        EXPECT_EQ(game::view_y, c.view_y) << c.y;
    }
    stand(100, 100, 500, 500);
    game::set_view(500, 500);
    game::fix_view();
    // From a view at (500, 500) the player sits at screen (0, 0), and the view moves back until
    // the player is at screen (240, 120). That is the left and top end of the zone, 80 left of and
    // 120 above the centre at (320, 240).
    EXPECT_EQ(game::view_x, 500 - 240);
    EXPECT_EQ(game::view_y, 500 - 120);
}

TEST_F(View, TheViewStaysInsideTheRoom) {
    stand(30, 20, 900, 600); // 960 x 640 pixels
    game::set_view(0, 0);
    game::fix_view();
    // Following the player alone would give (900 - 400, 600 - 360) = (500, 240). The room is 960 x
    // 640 and the screen 640 x 480, so the view is clamped to (320, 160).
    EXPECT_EQ(game::view_x, 320);
    EXPECT_EQ(game::view_y, 160);
    move_to(0, 0);
    game::fix_view();
    EXPECT_EQ(game::view_x, 0);
    EXPECT_EQ(game::view_y, 0);
    stand(10, 5, 300, 150); // narrower and lower than the screen
    game::set_view(0, 0);
    game::fix_view();
    // A room smaller than the screen pins the view at the origin.
    EXPECT_EQ(game::view_x, 0);
    EXPECT_EQ(game::view_y, 0);
}

TEST_F(View, CoveredAndActiveAreasAroundTheView) {
    stand(200, 100, 2000, 1000);
    game::set_view(1000, 600);
    game::fix_view();
    const game::cell_area covered = game_access::covered_area();
    // Covered cells reach half a screen beyond each edge, divided by the 32-pixel cell. That spans
    // 320 pixels left of the view to 640 + 320 right of it, and 240 above it to 480 + 240 below.
    EXPECT_EQ(covered, (game::cell_area{(game::view_x - 320) / 32, (game::view_y - 240) / 32,
                                        (game::view_x + 960) / 32, (game::view_y + 720) / 32}));
    // The active area reaches a whole screen beyond each edge, so it contains the covered area.
    EXPECT_EQ(game_access::active_area(), (game::cell_area{(game::view_x - 640) / 32, (game::view_y - 480) / 32,
                                                           (game::view_x + 1280) / 32, (game::view_y + 960) / 32}));
}

class Entering : public corvane::test::room_files {
protected:
    Entering() {
        // Cell (1, 1) holds the spawn code for entry 0, and (5, 2) holds the 0x20 code that the
        // area script turns into a bat.
        put_map("long", 100, 20, {{{1, 1}, 0x10}, {{5, 2}, 0x20}, {{3, 3}, 0x13}});
        put_map("empty", 4, 4);
        put_monster("bat");
        put_area("town", "on map_code 0x20:\n"
                         "    create_monster(x, y, \"bat\")\n"
                         "room long:\n"
                         "    layer long primary\n"
                         "room empty:\n"
                         "    layer empty primary\n"
                         "room map:\n"
                         "    layer long primary\n"
                         "    overland\n");
    }

    // How many monsters the room's cells have made: each counts itself as its init runs.
    static int monsters() { return game::var("made"); }
};

TEST_F(Entering, ANewGameStartsAtTheCentreWithTheEntryDoorOpen) {
    game::enter_level("town/long", 0);
    ASSERT_TRUE(game::is_running());
    EXPECT_EQ(game_access::level_name(), "town/long");
    // Player at (48, 48): centred would be (-272, -192), clamped to the room.
    EXPECT_EQ(game::view_x, 0);
    EXPECT_EQ(game::view_y, 0);
    EXPECT_EQ(game::get_view(0).x, 0);
    // Entering through entry 0 starts that door's counter at 32; other doors stay at 0.
    EXPECT_EQ(game_access::door_counter(0), 32);
    EXPECT_EQ(game_access::door_counter(1), 0);
    const auto* player = dynamic_cast<const Player*>(game::get_player().get());
    ASSERT_TRUE(player);
    // Cell (1, 1) centres at pixel 32 + 16 = 48; direction 2 is what a door has when no entry line
    // gives one.
    EXPECT_EQ(std::make_tuple(player->x / 8, player->y / 8, player->direction), std::make_tuple(48, 48, 2));
}

TEST_F(Entering, CellsActivateOnceAndAgainAfterLeavingTheActiveArea) {
    game::enter_level("town/long", 0);
    EXPECT_EQ(monsters(), 1);
    // The bat is created at the centre of cell (5, 2): 5 * 32 + 16 = 176 and 2 * 32 + 16 = 80.
    EXPECT_EQ(corvane::test::monsters_seen(), (std::vector<monster_seen>{{"bat", 176, 80, -1, 10}}));
    game::fix_view();
    // A second fix_view over the same area does not run the cell again.
    EXPECT_EQ(monsters(), 1);
    ptr<entity> player = game::get_player();
    player->x = 1200 * 8; // the view moves right by 800 pixels: cell 5 stays active
    game::fix_view();
    EXPECT_EQ(monsters(), 1);
    // With the view at 1200 - 400 = 800, the active area starts at cell (800 - 640) / 32 = 5, so
    // cell (5, 2) stays in activated_cells.
    EXPECT_EQ(game_access::activated_cells().count({5, 2}), 1u);
    player->x = 2200 * 8; // now it leaves the active area
    game::fix_view();
    // With the view at 2200 - 400 = 1800, the active area starts at cell 36, dropping cell 5 from
    // the set.
    EXPECT_EQ(game_access::activated_cells().count({5, 2}), 0u);
    player->x = 48 * 8;
    game::fix_view();
    // Back at the start, cell 5 counts as new again and makes a second bat.
    EXPECT_EQ(monsters(), 2);
}

TEST_F(Entering, TheViewKeepsItsOffsetToThePlayer) {
    game::enter_level("town/long", 0);
    ptr<entity> player = game::get_player();
    player->x = 1200 * 8;
    game::fix_view();
    // At x 1200 the player is at the dead zone's right end, 400 pixels into the screen.
    const int offset = game::view_x - 1200;
    // Entering again places a fresh player at the entry and clamps the view to the room's left
    // edge; the old player object is marked dead.
    game::enter_level("town/long", 0);
    EXPECT_EQ(game::view_x, 0);
    EXPECT_EQ(offset, -400);
    EXPECT_FALSE(player->alive);
}

TEST_F(Entering, RoomsThatCannotBeEnteredEndTheGame) {
    const struct {
        const char* name;
        int entry;
        const char* message;
    } cases[] = {
        {"town/empty", 0, "No player placed in level: 'town/empty'"},
        {"town/map", 0, "No player placed in level: 'town/map'"},
        {"town", 0, "Unable to enter level: 'town'"},
        {"nowhere/gate", 0, "Level does not exist: 'nowhere/gate'"},
        {"town/cellar", 0, "Room not found in area: 'cellar'"},
    };
    // Each case starts from a running game in town/long, so the failed entry is seen to end it and
    // clear the object list. town/map uses the long map, which has an entry-0 spawn, yet places no
    // player; town names no room.
    for (const auto& c : cases) {
        game_access::reset();
        game::enter_level("town/long", 0);
        ASSERT_TRUE(game::is_running());
        log_capture log;
        game::enter_level(c.name, c.entry);
        EXPECT_FALSE(game::is_running()) << c.name;
        EXPECT_TRUE(game::get_objects().empty());
        EXPECT_EQ(log.texts(log_level::error).back(), c.message);
    }
}

TEST_F(Entering, AnOverlandRoomOpensNoDoorAndAnEntryOutsideTheSlotsNone) {
    // The overland room opens no entry door, and entry 16 lies outside the sixteen slots, so no
    // counter starts.
    game::enter_level("town/map", 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(game_access::door_counter(i), 0);
    game::enter_level("town/long", 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(game_access::door_counter(i), 0);
}

TEST_F(Entering, AScriptErrorOnEntryPassesOn) {
    put_area("bad", "room hall:\n    layer long primary\n    on entry:\n        x = 1 / 0\n");
    log_capture log;
    // The division by zero in the entry script raises scripting_error, which enter_level lets
    // through after logging.
    EXPECT_THROW(game::enter_level("bad/hall", 0), scripting_error);
    EXPECT_EQ(log.texts(log_level::error).back(), "Exception activating level...");
}

TEST_F(Entering, AnAreaNameIsAnnouncedOnceWhenItChanges) {
    open_data_files(CORVANE_GAME_DIR); // the overlay's font
    game::set_area_name("Town");
    EXPECT_EQ(game_access::overlay_text(), "Town");
    game::set_overlay_text("other", 5);
    // Setting the same name again is no change, so the other overlay text stays.
    game::set_area_name("Town");
    EXPECT_EQ(game_access::overlay_text(), "other");
    // An empty name is stored but not shown.
    game::set_area_name("");
    EXPECT_EQ(game_access::overlay_text(), "other");
    EXPECT_EQ(game_access::area_name(), "");
}

} // namespace
} // namespace corvane::tessera
