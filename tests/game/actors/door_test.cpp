/*
 * Checks the door actor that tessera::create_door builds: where it is placed and how it looks when
 * made, how its open counter hides it while counting down, and that a save and load keeps its
 * fields. It also checks how the counter behaves at the bottom of its range. The tests use the
 * round_trip and draw helpers of saved_actor_test. The door is made through make_door, so a test
 * can start it partway through a countdown.
 */
#include "game/actors/door.h"

#include "saved_actor_fixture.h"

namespace corvane::test {
namespace {

using tessera::door;
using tessera::ptr;

class door_test : public saved_actor_test {};

// Builds a door from cell (100, 200) with level flag 3, tile 7, texts "north" and "key" and number
// -42, then overwrites open_counter so that tests can start mid-countdown.
ptr<door> make_door(bool visible_when_open, int open_counter) {
    const ptr<door> d = tessera::ptr_cast<door>(tessera::create_door(100, 200, 3, 7, visible_when_open, "north", -42, "key"));
    d->open_counter = open_counter;
    return d;
}

TEST_F(door_test, CreatedClosedAtItsPositionWithItsFlagAndLook) {
    const ptr<door> d = make_door(false, 0);
    // The position is expected at eight times the given cell coordinates: 100 gives 800 and 200
    // gives 1600.
    EXPECT_EQ(d->x, 800);
    EXPECT_EQ(d->y, 1600);
    EXPECT_TRUE(tessera::game::get_level_flag(3));
    EXPECT_EQ(d->appearance.tile_set_name, "door");
    EXPECT_EQ(d->appearance.tile, 7);
    EXPECT_EQ(d->open_counter, 0);
    // create_door is expected to return the door without adding it to the game's object list.
    EXPECT_EQ(tessera::game_access::object_count(), 0u);
    EXPECT_EQ(d->get_width(), 32);
    EXPECT_EQ(d->get_height(), 64);
    EXPECT_EQ(d->get_x_offset(), 16);
    EXPECT_EQ(d->get_y_offset(), 32);
    EXPECT_EQ(d->get_z(), 0);
    EXPECT_TRUE(d->is_collidable());
    EXPECT_FALSE(d->interact());
}

TEST_F(door_test, AnOpenDoorIsHiddenUntilItsCounterRunsOutUnlessItStaysVisible) {
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        // Passing through round_trip first means the countdown below also shows that the counter
        // and the visibility setting survive saving.
        const ptr<door> d = round_trip(make_door(visible, 5));
        tessera::game_access::set_frame(9);
        // Each pass draws before it updates, so the counter is 5, 4, 3, 2, 1 when drawn; a door
        // that is not visible while open must draw nothing at each of those values.
        for (int update = 0; update < 5; ++update) {
            EXPECT_EQ(draw(*d).size(), visible ? 1u : 0u) << "after " << update << " updates";
            d->update();
        }
        EXPECT_EQ(d->open_counter, 0);
        // With the counter at 0 the door draws one bitmap at the given screen position, using the
        // frame set above.
        const std::vector<drawn_bitmap> drawn = draw(*d, 256, -512);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].set, "door");
        EXPECT_EQ(drawn[0].tile, 7);
        EXPECT_EQ(drawn[0].x, 256);
        EXPECT_EQ(drawn[0].y, -512);
        EXPECT_EQ(drawn[0].frame, 9);
        EXPECT_EQ(drawn[0].flags, 0);
        EXPECT_EQ(drawn[0].alpha, 255);
        // An update at 0 must leave the counter at 0 and not take it negative.
        d->update();
        EXPECT_EQ(d->open_counter, 0);
    }
}

TEST_F(door_test, SavingKeepsEveryField) {
    const ptr<door> original = make_door(true, 12);
    // -1 differs from the flag 3 given at creation, so this checks that the loaded value comes
    // from the save.
    original->flag_id = -1;
    const ptr<door> loaded = round_trip(original);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->x, original->x);
    EXPECT_EQ(loaded->y, original->y);
    EXPECT_EQ(loaded->flag_id, -1);
    EXPECT_EQ(loaded->appearance.tile_set_name, "door");
    EXPECT_EQ(loaded->appearance.tile, 7);
    EXPECT_EQ(loaded->appearance.flags, 0);
    EXPECT_TRUE(loaded->visible_when_open);
    EXPECT_EQ(loaded->first_text, "north");
    EXPECT_EQ(loaded->number, -42);
    EXPECT_EQ(loaded->second_text, "key");
    EXPECT_EQ(loaded->open_counter, 12);
}

TEST_F(door_test, ACounterLoadedAtTheBottomOfItsRangeKeepsCountingWithoutOverflow) {
    // One update from INT32_MIN is expected to give INT32_MAX, so the decrement must wrap and not
    // be computed as a signed overflow.
    const ptr<door> d = make_door(false, INT32_MIN);
    d->update();
    EXPECT_EQ(d->open_counter, INT32_MAX);
}

} // namespace
} // namespace corvane::test
