#pragma once

#include "saved_actor_fixture.h"

namespace corvane::test {

// A play state in a 16 x 8 room whose bottom row is floor, for the effects that run along
// floors and stop at walls, and targets that tally what hurts them.
class floor_room_test : public saved_actor_test {
protected:
    static constexpr int floor_row = 7;
    // The bottom pixel row above the floor.
    static constexpr int ground = floor_row * 32 - 1;

    floor_room_test() { lay_out(room_); }

    // The floor of a room, without its cell in gap_col, and a wall filling column wall_col;
    // -1 for neither.
    static void lay_out(test_room& room, int gap_col = -1, int wall_col = -1) {
        for (int col = 0; col < 16; ++col)
            room.set_bounds(col, floor_row, col == gap_col ? 0 : 15);
        if (wall_col >= 0)
            for (int row = 0; row < 8; ++row)
                room.set_bounds(wall_col, row, 15);
    }

    static tessera::ptr<target> add_target(int px, int py, int side = 0) {
        const tessera::ptr<target> t(new target(px, py, ~0u, side));
        tessera::game::add_object(t);
        return t;
    }

    test_room room_{16, 8};
};

} // namespace corvane::test
