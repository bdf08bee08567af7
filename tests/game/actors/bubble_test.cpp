/*
 * Checks a bubble's motion in a 4 by 4 room where cell flag 1 marks water. It rises a pixel per
 * update while in water, bursts once it is out of water or after being stopped, and saves its
 * position through the serializer.
 */
#include "game/actors/bubble.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"

#include "game/actors/actor_data.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using tessera::Bubble;

using bubble_test = actor_test;

// Cell flag that marks water in these rooms.
constexpr int water = 1;

// Water in rows 1 to 3 of a 4 by 4 room under a solid ceiling in row 0.
void flood_under_ceiling(test_room& room) {
    for (int col = 0; col < 4; ++col) {
        room.set_bounds(col, 0, 15);
        for (int row = 1; row < 4; ++row)
            room.set_flags(col, row, water);
    }
}

TEST_F(bubble_test, RisesAPixelAStepUnderWater) {
    test_room room(4, 4);
    flood_under_ceiling(room);
    room.enter();
    Bubble b(40, 100);
    b.update();
    EXPECT_TRUE(b.alive);
    // Positions are in eighths of a pixel, so one pixel up from y 100 is 99 * 8.
    EXPECT_EQ(b.y, 99 * 8);
    EXPECT_EQ(b.get_width(), 8);
    EXPECT_EQ(b.get_z(), 24);
}

TEST_F(bubble_test, BurstsAboveTheWater) {
    test_room room(4, 4);
    room.enter();
    Bubble b(40, 100);
    b.update();
    EXPECT_FALSE(b.alive);
}

TEST_F(bubble_test, BurstsWhenBlockedAndMovesWhatLittleItCan) {
    test_room room(4, 4);
    flood_under_ceiling(room);
    room.enter();
    Bubble b(40, 36);
    // Starting three eighths below pixel 36, the bubble can rise only those three before the
    // ceiling stops it. It survives that step and bursts on the next.
    b.y += 3;
    b.update();
    EXPECT_TRUE(b.alive);
    EXPECT_EQ(b.y, 36 * 8);
    b.update();
    EXPECT_FALSE(b.alive);
}

TEST_F(bubble_test, SavesItsPlace) {
    const tessera::ptr<Bubble> b(new Bubble(12, 34));
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(b);
    }
    tessera::deserializer d(bytes, "test");
    const auto& loaded = dynamic_cast<const Bubble&>(*d.read_object_ptr());
    // Saved pixel positions come back in eighths, so 12 and 34 become 96 and 272.
    EXPECT_EQ(loaded.x, 96);
    EXPECT_EQ(loaded.y, 272);
    EXPECT_EQ(loaded.flag_id, -1);
}

} // namespace
} // namespace corvane::test
