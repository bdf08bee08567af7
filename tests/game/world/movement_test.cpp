/*
 * Tests how an entity finds and makes subpixel moves against a room's tile bounds, the map edges,
 * water and ceiling flags, wall objects and integer limits. make_mover takes pixel width, height,
 * a cutoff and a subpixel position. Positions are eight subpixels a pixel, so a 32-pixel box is
 * 256 wide, as is each 32-pixel cell. Directions go clockwise from 0 (up) through 2 (right), 4
 * (down) and 6 (left), and odd values are diagonals. A negative distance turns the direction
 * around by adding 4 before the check.
 */
#include "support/log_capture.h"
#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::Level;
using tessera::ptr;

using movement_test = world_test;

// One cell of the room and the bounds value that room.set_bounds gives it.
struct cell_bounds {
    int col, row, bounds;
};

// The mover's size, cutoff and position, then the direction and distance tried and the distance
// expected back.
struct move_case {
    const char* name;
    std::vector<cell_bounds> cells;
    int w, h, cutoff, left, top;
    int dir, distance, expected;
};

// Worked examples. Under a full block at row 0, the box top at 296 can rise 296 - 256 = 40. Down
// onto a platform at row 2, the box bottom 200 + 256 = 456 can drop 512 - 456 = 56. Left into the
// right side of cell 0, 300 - 256 = 44. A platform below the box does not stop an upward move, and
// a zero-width box passes every block here.
TEST_F(movement_test, DistancesAgainstTheTileMap) {
    const move_case cases[] = {
        {"under a full block", {{1, 0, 15}}, 32, 32, 0, 256, 296, 0, 100, 40},
        {"under a platform", {{1, 0, 1}}, 32, 32, 0, 256, 296, 0, 100, 100},
        {"against a rising floor slope", {{0, 2, 1}, {1, 1, 16}}, 32, 32, 0, 0, 256, 2, 100, 0},
        {"down onto a platform", {{1, 2, 1}}, 32, 32, 0, 256, 200, 4, 100, 56},
        {"left into a wall's right side", {{0, 1, 8}}, 32, 32, 0, 300, 256, 6, 100, 44},
        {"width 0 up", {{0, 0, 15}, {1, 0, 15}, {0, 1, 15}}, 0, 32, 0, 256, 300, 0, 100, 100},
        {"width 0 down", {{1, 2, 15}}, 0, 32, 0, 256, 200, 4, 100, 100},
        {"the top side moved onto the box", {{7, 6, 1}}, 16, 8, 1, 2039, 1679, 4, 300, 78},
        {"ceiling slope inside the cut line", {{6, 6, 128}}, 16, 32, 8, 1544, 1715, 7, 1, 0},
        {"ceiling slope inside the cut line, far", {{6, 6, 128}}, 16, 32, 8, 1544, 1715, 7, 100, 0},
        {"a half step of -1 stops", {{1, 1, 128}}, 32, 32, 0, 400, 367, 7, 10, 0},
        {"a half step of -2 is beside", {{1, 1, 128}}, 32, 32, 0, 399, 367, 7, 10, 10},
        {"negative distance goes the other way", {{0, 1, 8}}, 32, 32, 0, 300, 256, 2, -100, 44},
    };
    // Each case builds and enters a fresh 10 x 10 room, so no case's cells reach the next.
    for (const move_case& c : cases) {
        test_room room(10, 10);
        for (const cell_bounds& b : c.cells)
            room.set_bounds(b.col, b.row, b.bounds);
        room.enter();
        const auto e = make_mover(c.w, c.h, c.cutoff, c.left, c.top);
        EXPECT_EQ(e->subpixel_check_move_dir(c.dir, c.distance), c.expected) << c.name;
    }
}

TEST_F(movement_test, WalkFollowsTheGroundUpASlope) {
    test_room room(4, 4);
    room.set_bounds(0, 2, 1);
    room.set_bounds(1, 1, 16);
    room.enter();
    const auto e = make_mover(32, 32, 0, 0, 256);
    // Walking right 100 over the rising slope climbs it: x grows by 100 and y falls from 256 to
    // 156.
    EXPECT_EQ(e->subpixel_walk(2, 100), 100);
    EXPECT_EQ(e->x + 256, 356);
    EXPECT_EQ(e->y + 256, 412);
    // Walking down while standing on the ground goes nowhere, and so does a zero distance.
    EXPECT_EQ(e->subpixel_walk(4, 100), 0);
    EXPECT_EQ(e->subpixel_walk(2, 0), 0);
}

TEST_F(movement_test, MoveGoesTheDistanceFoundAndReversesNegatives) {
    const auto e = make_mover(32, 32, 0, 1000, 1000);
    // Right by -5 is left by 5, so x goes from 1000 to 995. The diagonal 3 then adds 7 to both x
    // and y.
    EXPECT_EQ(e->subpixel_move_dir(2, -5), 5);
    EXPECT_EQ(e->x, 995);
    EXPECT_EQ(e->subpixel_move_dir(3, 7), 7);
    EXPECT_EQ(e->x, 1002);
    EXPECT_EQ(e->y, 1007);
    EXPECT_EQ(e->subpixel_move_dir(0, 0), 0);
}

TEST_F(movement_test, InvalidDirectionsAreLoggedAfterTheReversal) {
    const auto e = make_mover(32, 32, 0, 0, 0);
    log_capture log;
    // The reversal happens before the check, so direction 9 with -5 is logged as 13. A negative
    // direction with a positive distance is logged as it is.
    EXPECT_EQ(e->subpixel_check_move_dir(9, 5), 0);
    EXPECT_EQ(e->subpixel_check_move_dir(9, -5), 0);
    EXPECT_EQ(e->subpixel_move_dir(-1, 5), 0);
    EXPECT_EQ(e->x, 0);
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Invalid dir: 9", "Invalid dir: 13", "Invalid dir: -1"}));
}

// With ghost set, every cell blocked (255) stops nothing, and even the invalid direction 9 returns
// its whole distance without logging.
TEST_F(movement_test, ObstacleFreeMoversGetEveryDistanceSilently) {
    test_room room(4, 4);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            room.set_bounds(col, row, 255);
    room.enter();
    const auto e = make_mover(32, 32, 0, 256, 256);
    e->ghost = true;
    log_capture log;
    for (int dir = 0; dir < 8; ++dir)
        EXPECT_EQ(e->subpixel_check_move_dir(dir, 300), 300) << dir;
    EXPECT_EQ(e->subpixel_check_move_dir(9, 5), 5);
    EXPECT_TRUE(log.lines.empty());
}

// In a 4 x 4 room the map is 1024 subpixels across. A box at y 24 can rise only 24, and a box at x
// 1024 - 256 - 10 can go right only 10, diagonally too. Vertical wrapping frees only the up move
// and horizontal wrapping only the left one; leaves_level lifts the limit entirely.
TEST_F(movement_test, ConfinedMoversStopAtTheMapEdgesUnlessTheRoomWraps) {
    test_room room(4, 4);
    room.enter();
    const auto e = make_mover(32, 32, 0, 100, 24);
    e->leaves_level = false;
    EXPECT_EQ(e->subpixel_move_dir(0, 100), 24);
    EXPECT_EQ(e->y, 0);
    e->place_box(24, 100);
    EXPECT_EQ(e->subpixel_check_move_dir(6, 100), 24);
    e->place_box(1024 - 256 - 10, 100);
    EXPECT_EQ(e->subpixel_check_move_dir(2, 100), 10);
    EXPECT_EQ(e->subpixel_check_move_dir(3, 100), 10);

    room.set_room_flags(Level::wrap_v);
    e->place_box(100, 24);
    EXPECT_EQ(e->subpixel_check_move_dir(0, 100), 100);
    e->place_box(24, 100);
    EXPECT_EQ(e->subpixel_check_move_dir(6, 100), 24);
    room.set_room_flags(Level::wrap_h);
    EXPECT_EQ(e->subpixel_check_move_dir(6, 100), 100);

    e->leaves_level = true;
    room.set_room_flags(0);
    EXPECT_EQ(e->subpixel_check_move_dir(6, 100), 100);
}

TEST_F(movement_test, UnderwaterOnlyMoversStayInWater) {
    test_room room(3, 3);
    // Flag 1 on the middle cell; the mover fills exactly that cell, so with underwater_only every
    // direction returns 0, and without it every direction returns the full 50.
    room.set_flags(1, 1, 1);
    room.enter();
    const auto e = make_mover(32, 32, 0, 256, 256);
    e->underwater_only = true;
    for (int dir = 0; dir < 8; ++dir)
        EXPECT_EQ(e->subpixel_check_move_dir(dir, 50), 0) << dir;
    e->underwater_only = false;
    for (int dir = 0; dir < 8; ++dir)
        EXPECT_EQ(e->subpixel_check_move_dir(dir, 50), 50) << dir;
}

TEST_F(movement_test, CeilingCrawlersAreStoppedByMarkedCells) {
    test_room room(3, 3);
    // Flag 8 on the cell above stops only ceiling crawlers, at the same 40 a full block would
    // give.
    room.set_flags(1, 0, 8);
    room.enter();
    const auto e = make_mover(32, 32, 0, 256, 296);
    EXPECT_EQ(e->subpixel_check_move_dir(0, 100), 100);
    e->ceiling_crawler = true;
    EXPECT_EQ(e->subpixel_check_move_dir(0, 100), 40);
}

// The block's left side is 400 and e's right side is 256, so a blocked move right or down-right
// gets 144. A wall blocks the others, and a moving wall is blocked by any live box, but a box with
// alive false blocks nothing.
TEST_F(movement_test, WallsBlockOthersAndAMovingWallIsBlockedByEveryBox) {
    const auto e = make_mover(32, 32, 0, 0, 0);
    const auto block = make_mover(32, 32, 0, 400, 0);
    const auto other = make_mover(32, 32, 0, 400, 0);
    game::add_object(e);
    game::add_object(block);
    EXPECT_EQ(e->subpixel_check_move_dir(2, 300), 300);
    block->wall = true;
    EXPECT_EQ(e->subpixel_check_move_dir(2, 300), 144);
    EXPECT_EQ(e->subpixel_check_move_dir(3, 300), 144);
    EXPECT_EQ(e->subpixel_check_move_dir(6, 300), 300);

    block->wall = false;
    e->wall = true;
    EXPECT_EQ(e->subpixel_check_move_dir(2, 300), 144);
    block->alive = false;
    EXPECT_EQ(e->subpixel_check_move_dir(2, 300), 300);

    // A wall below.
    other->place_box(0, 400);
    // other is added only now. Placed at y 400 as a wall, it stops a downward move at 400 - 256 =
    // 144.
    game::add_object(other);
    e->wall = false;
    e->place_box(0, 0);
    other->wall = true;
    EXPECT_EQ(e->subpixel_check_move_dir(4, 300), 144);
}

// With no room entered, confinement and water rules stop nothing, no surface is touched and the
// mover can fall.
TEST_F(movement_test, WithoutARoomNothingStopsAMove) {
    const auto e = make_mover(32, 32, 0, 0, 0);
    e->leaves_level = false;
    e->underwater_only = true;
    EXPECT_EQ(e->subpixel_check_move_dir(7, 500), 500);
    EXPECT_FALSE(e->check_surface_touch(4));
    EXPECT_TRUE(e->check_can_fall(true));
}

// A move stops at INT_MAX: from INT_MAX - 10 only 10 of 100 is made. INT_MIN with direction 4
// becomes an upward move that stops after 3 at INT_MIN. A ghost is limited the same way, so at
// INT_MAX it moves 0.
TEST_F(movement_test, MovesStopWhereThePositionWouldOverflow) {
    const auto e = make_mover(32, 32, 0, 0, 0);
    e->x = INT_MAX - 10;
    EXPECT_EQ(e->subpixel_move_dir(2, 100), 10);
    EXPECT_EQ(e->x, INT_MAX);
    e->y = INT_MIN + 3;
    EXPECT_EQ(e->subpixel_move_dir(4, INT_MIN), 3);
    EXPECT_EQ(e->y, INT_MIN);
    e->ghost = true;
    EXPECT_EQ(e->subpixel_move_dir(2, 5), 0);
}

} // namespace
} // namespace corvane::test
