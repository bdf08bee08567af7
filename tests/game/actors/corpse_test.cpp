/*
 * Exercises a corpse's physics in small test rooms, with positions in eighths of a pixel. It
 * covers sliding to a stop on a floor, stopping against a wall, rising and falling when thrown,
 * landing, slowing under water, and coping with huge loaded speeds. It also checks what saving
 * keeps and that a missing tile gives a one-pixel box. Each physics test enters its own room
 * before updating.
 */
#include "game/actors/corpse.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/actor_services.h"
#include "game/world/tile_sequence_id.h"

#include "game/actors/actor_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvane::test {
namespace {

using tessera::Corpse;
using tessera::game;
using tessera::game_access;
using tessera::TileSequenceId;

using corpse_test = actor_test;

// 16 by 16 pixels.
const TileSequenceId body("items16", 0, 0);

// A floor along row 3 of an 8 by 4 room (from pixel 96 down).
void lay_floor(test_room& room) {
    for (int col = 0; col < 8; ++col)
        room.set_bounds(col, 3, 15);
}

// The floor, a wall cell in column 2 above it (pixels 64 to 96), and the room entered.
void lay_floor_and_wall(test_room& room) {
    lay_floor(room);
    room.set_bounds(2, 2, 15);
    room.enter();
}

TEST_F(corpse_test, SlidesToAStopOnTheGround) {
    test_room room(8, 4);
    lay_floor(room);
    room.enter();
    Corpse c(40, 88, 6, 0, body, -1);
    std::vector<int> moves;
    for (int step = 0; step < 8; ++step) {
        const int before = c.x;
        c.update();
        moves.push_back(c.x - before);
        EXPECT_EQ(c.y, 88 * 8);
    }
    // Moves of 12, 10, 8, 6, 4 and 2 eighths are twice the speed before each step, as dx falls by
    // one per step from 6 to 0; after that nothing moves.
    EXPECT_EQ(moves, (std::vector<int>{12, 10, 8, 6, 4, 2, 0, 0}));
    EXPECT_EQ(c.dx, 0);
}

TEST_F(corpse_test, StopsAtOnceAgainstAWall) {
    test_room room(8, 4);
    lay_floor_and_wall(room);
    // Starting at x 56, the body already meets the wall cell that begins at pixel 64, so the first
    // update moves nothing and sets dx to 0.
    Corpse c(56, 88, 6, 0, body, -1);
    c.update();
    EXPECT_EQ(c.dx, 0);
    EXPECT_EQ(c.x, 56 * 8);
}

TEST_F(corpse_test, AnyLoadedSpeedStopsAtTheWallWithoutOverflow) {
    test_room room(8, 4);
    lay_floor_and_wall(room);
    // A horizontal speed near the int limit, as a loaded save could hold, still stops flush with
    // the wall. A huge upward speed still moves the corpse up.
    Corpse c(56, 88, 1247062355, 0, body, -1);
    c.update();
    EXPECT_EQ(c.dx, 0);
    EXPECT_EQ(c.x, 56 * 8);
    Corpse thrown_up(40, 88, 0, -1247062351, body, -1);
    thrown_up.update();
    EXPECT_LT(thrown_up.y, 88 * 8);
}

TEST_F(corpse_test, ThrownUpItRisesPausesAndFalls) {
    test_room room(8, 8);
    room.enter();
    Corpse c(40, 100, 0, -12, body, -1);
    std::vector<int> moves;
    for (int step = 0; step < 4; ++step) {
        const int before = c.y;
        c.update();
        moves.push_back(c.y - before);
    }
    // Starting at dy -12, each move is 8 eighths more than the last (-16, -8, 0, 8), so the corpse
    // rises, pauses for one step and then falls.
    EXPECT_EQ(moves, (std::vector<int>{-16, -8, 0, 8}));
}

TEST_F(corpse_test, LandsThenTriesBothDiagonals) {
    test_room room(8, 4);
    lay_floor(room);
    room.enter();
    Corpse c(40, 88, 0, 40, body, -1);
    // Three eighths above resting height, the falling corpse lands on this update and keeps its
    // speed. On the next update the floor below is flat and both diagonals are closed, so it stops
    // with x unchanged.
    c.y -= 3;
    c.update();
    EXPECT_EQ(c.y, 88 * 8);
    EXPECT_EQ(c.dy, 40);
    c.update();
    EXPECT_EQ(c.dy, 0);
    EXPECT_EQ(c.x, 40 * 8);
    EXPECT_EQ(c.y, 88 * 8);
}

TEST_F(corpse_test, UnderWaterItSlowsAndRisesAtMostEightQuarterPixels) {
    test_room room(8, 40);
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 8; ++col)
            room.set_flags(col, row, 1);
    room.enter();
    Corpse c(100, 640, 0, 3, body, -1);
    std::vector<int> speeds;
    for (int step = 0; step < 26; ++step) {
        // The frame counter is set for each update, as the game loop would set it.
        game_access::set_frame(step);
        c.update();
        speeds.push_back(c.dy);
    }
    EXPECT_EQ(speeds.front(), 3);
    EXPECT_EQ(speeds[1], 2);
    // The first speed is the given 3 and the next is 2. From there it comes to rise at -8 and
    // never goes past that.
    EXPECT_EQ(speeds.back(), -8);
    EXPECT_EQ(*std::min_element(speeds.begin(), speeds.end()), -8);
}

TEST_F(corpse_test, SavesSpeedsAndTileButNotTheTileFlags) {
    game_access::set_level_name("room");
    // Flag 5 is set as a level flag when the corpse is made. After saving, the tile named
    // "items16-" comes back named items16 with flags 0.
    const tessera::ptr<Corpse> c(new Corpse(10, 20, 3, -4, TileSequenceId("items16-", 2, 0), 5));
    EXPECT_TRUE(game::get_level_flag(5));
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(c);
    }
    tessera::deserializer d(bytes, "test");
    const auto& loaded = dynamic_cast<const Corpse&>(*d.read_object_ptr());
    EXPECT_EQ(loaded.x, 80);
    EXPECT_EQ(loaded.flag_id, 5);
    EXPECT_EQ(loaded.dx, 3);
    EXPECT_EQ(loaded.dy, -4);
    EXPECT_EQ(loaded.appearance.tile_set_name, "items16");
    EXPECT_EQ(loaded.appearance.tile, 2);
    EXPECT_EQ(loaded.appearance.flags, 0);
    EXPECT_EQ(loaded.get_width(), 16);
    // create_corpse keeps the vertical speed it is given.
    const auto made = tessera::create_corpse(1, 2, 3, -4, body, -1);
    EXPECT_EQ(dynamic_cast<const Corpse&>(*made).dy, -4);
}

TEST_F(corpse_test, AMissingTileMeasuresOnePixel) {
    log_capture log;
    // Tile 40 lies past the three tiles of items16, and no_such_set does not exist. Either way the
    // corpse measures 1 by 1.
    const Corpse c(10, 10, 0, 0, TileSequenceId("items16", 40, 0), -1);
    EXPECT_EQ(c.get_width(), 1);
    EXPECT_EQ(c.get_height(), 1);
    const Corpse none(10, 10, 0, 0, TileSequenceId("no_such_set", 0, 0), -1);
    EXPECT_EQ(none.get_width(), 1);
}

} // namespace
} // namespace corvane::test
