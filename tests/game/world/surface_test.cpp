/*
 * Tests a mover's surface checks against the bound bits of a room's cells. They cover whether each
 * of the eight sides touches a surface, probes that reach past the end of a side, walking that
 * refuses to step off ground, and the fall check under the bottom side. Each test builds a
 * test_room, sets bounds on chosen cells and enters the room before placing boxes made by
 * make_mover. Afterwards, moving a box through y, place_box, leaves_level, wall or room flags
 * changes what the same check reports.
 */
#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::ptr;

using surface_test = world_test;

// For a 96-pixel box at (256, 256) units with a 32-pixel cut-off: the one cell surface
// flush with each side.
struct side_surface {
    // side is the index (0-7) of the one side that should touch; col and row pick the cell; bounds
    // is the bit set on it.
    int side, col, row, bounds;
};
// The eight bounds values are eight distinct single bits, so each entry puts exactly one bound on
// its cell.
constexpr side_surface flush_surfaces[] = {
    {0, 2, 0, 4}, {1, 3, 1, 64}, {2, 4, 2, 2}, {3, 3, 3, 16},
    {4, 2, 4, 1}, {5, 1, 3, 32}, {6, 0, 2, 8}, {7, 1, 1, 128},
};

// A fresh room per entry holds only that entry's surface, so exactly one of the eight sides may
// report a touch.
TEST_F(surface_test, EachSideTouchesItsOwnSurfaceOnly) {
    for (const side_surface& s : flush_surfaces) {
        test_room room(6, 6);
        room.set_bounds(s.col, s.row, s.bounds);
        room.enter();
        const auto e = make_mover(96, 96, 32, 256, 256);
        for (int side = 0; side < 8; ++side)
            EXPECT_EQ(e->check_surface_touch(side), side == s.side)
                << "surface of side " << s.side << ", side " << side;
    }
}

// With all eight surfaces in one room and a cut-off of 0, only the even sides 0, 2, 4 and 6 touch.
TEST_F(surface_test, WithoutCutOffTheDiagonalSidesNeverTouch) {
    test_room room(6, 6);
    for (const side_surface& s : flush_surfaces)
        room.set_bounds(s.col, s.row, s.bounds);
    room.enter();
    const auto e = make_mover(96, 96, 0, 256, 256);
    for (int side = 0; side < 8; ++side)
        EXPECT_EQ(e->check_surface_touch(side), side % 2 == 0) << side;
}

TEST_F(surface_test, BottomTouchesACellTopAWallTopAndTheMapEdge) {
    test_room room(4, 4);
    room.set_bounds(1, 2, 1);
    room.enter();
    const auto e = make_mover(32, 32, 0, 256, 256);
    EXPECT_TRUE(e->check_surface_touch(4));
    // Lifting the box by one unit leaves a gap under side 4, so the flush cell top no longer
    // counts.
    e->y -= 1;
    EXPECT_FALSE(e->check_surface_touch(4));
    // Side numbers outside 0-7 report no touch rather than failing.
    EXPECT_FALSE(e->check_surface_touch(8));
    EXPECT_FALSE(e->check_surface_touch(-1));

    const auto wall = make_mover(64, 32, 0, 200, 512 + 256);
    wall->wall = true;
    game::add_object(wall);
    e->place_box(256, 512);
    EXPECT_TRUE(e->check_surface_touch(4));
    wall->wall = false;
    EXPECT_FALSE(e->check_surface_touch(4));

    // Near the bottom of the map, the map edge counts as ground only when leaves_level is false
    // and the room does not wrap vertically.
    e->place_box(256, 1024 - 256);
    EXPECT_FALSE(e->check_surface_touch(4));
    e->leaves_level = false;
    EXPECT_TRUE(e->check_surface_touch(4));
    room.set_room_flags(tessera::Level::wrap_v);
    EXPECT_FALSE(e->check_surface_touch(4));
}

// The second argument shifts the probe along the side, and its sign picks the direction.
TEST_F(surface_test, StretchProbesLookBeyondTheEndOfTheSide) {
    const auto e = make_mover(32, 32, 0, 256, 256);
    EXPECT_TRUE(e->subpixel_check_move_surface_touch(3, 0));
    EXPECT_FALSE(e->subpixel_check_move_surface_touch(-1, 0));
    EXPECT_FALSE(e->subpixel_check_move_surface_touch(8, 5));
    struct row {
        int ground_col, side, n;
        bool touch;
    };
    // A ground cell in column 1 is found with n = 10 but one in column 2 is not; with n = -10 it
    // is column 0 that is found and column 1 that is missed.
    for (const row r : {row{1, 4, 10, true}, row{2, 4, 10, false}, row{0, 4, -10, true},
                        row{1, 4, -10, false}, row{2, 4, 0, true}}) {
        test_room room(4, 4);
        room.set_bounds(r.ground_col, 2, 1);
        room.enter();
        EXPECT_EQ(e->subpixel_check_move_surface_touch(r.side, r.n), r.touch) << r.ground_col << " " << r.n;
    }
    // A ceiling that goes on to the right.
    test_room room(4, 4);
    room.set_bounds(2, 0, 4);
    room.enter();
    // This ceiling is found with a negative shift and missed with a positive one.
    EXPECT_TRUE(e->subpixel_check_move_surface_touch(0, -10));
    EXPECT_FALSE(e->subpixel_check_move_surface_touch(0, 10));
}

TEST_F(surface_test, WalkWithoutFallingKeepsToTheGround) {
    test_room room(6, 4);
    room.set_bounds(1, 2, 1);
    room.set_bounds(2, 1, 32);
    room.enter();

    const auto floating = make_mover(32, 32, 0, 256, 200);
    // A box with nothing under it does not walk: it returns 0 and x stays 256.
    EXPECT_EQ(floating->subpixel_walk_without_falling(2, 50), 0);
    EXPECT_EQ(floating->x, 256);

    // The leading end is past the platform's edge: it does not step off.
    const auto at_ledge = make_mover(32, 32, 0, 300, 256);
    EXPECT_EQ(at_ledge->subpixel_walk_without_falling(2, 50), 0);
    // A refused walk moves nothing, while this one moves all 30 units: x goes from 300 to 270.
    EXPECT_EQ(at_ledge->subpixel_walk_without_falling(6, 30), 30);
    EXPECT_EQ(at_ledge->x, 270);
    EXPECT_EQ(at_ledge->subpixel_walk_without_falling(1, 30), 0);

    // Standing at the top of a slope that falls to the right: down it.
    const auto on_slope = make_mover(32, 32, 0, 512, 0);
    // Walking down the slope moves x and y together: both grow by 40, from (512, 0) to (552, 40).
    EXPECT_EQ(on_slope->subpixel_walk_without_falling(2, 40), 40);
    EXPECT_EQ(on_slope->x, 552);
    EXPECT_EQ(on_slope->y, 40);
}

// check_can_fall is false while the bottom is flush with a cell top and true once there is a
// one-unit gap.
TEST_F(surface_test, FallTestLooksUnderTheBottomSide) {
    test_room room(4, 4);
    room.set_bounds(1, 2, 1);
    room.enter();
    const auto e = make_mover(32, 32, 0, 256, 256);
    EXPECT_FALSE(e->check_can_fall(false));
    EXPECT_FALSE(e->check_can_fall(true));
    e->y -= 1;
    EXPECT_TRUE(e->check_can_fall(false));
    EXPECT_TRUE(e->check_can_fall(true));
    e->place_box(256, 512 + 256);
    EXPECT_TRUE(e->check_can_fall(true));
    // Near the map's bottom, clearing leaves_level makes the edge hold the box up again.
    e->leaves_level = false;
    EXPECT_FALSE(e->check_can_fall(false));
}

} // namespace
} // namespace corvane::test
