/*
 * Checks check_collision and get_colliders. Boxes collide only when they overlap with positive
 * area; touching edges and overlap removed by cut-off corners do not count. Positions are in 8ths
 * of a pixel and are floored to pixels first.
 */
#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::ptr;

using collision_test = world_test;

TEST_F(collision_test, OctagonsMustOverlapWithPositiveArea) {
    struct row {
        const char* name;
        int bx, by, cutoff;
        bool collide;
    };
    for (const row r : {
             // Width 32 pixels spans 256 units, so b starting at 256 only shares an edge.
             row{"shared edge", 32 * 8, 0, 0, false},
             row{"one pixel overlap", 31 * 8, 0, 0, true},
             row{"corner overlap of 4 with cut-off 8", 28 * 8, 28 * 8, 8, false},
             row{"corner overlap of 4 without cut-off", 28 * 8, 28 * 8, 0, true},
             row{"floored to touching pixels", 256, 0, 0, false},
             row{"far apart", 1000, 1000, 0, false},
         }) {
        // For the floored case, a starts at 7 units, which floors to pixel 0, so a ends exactly
        // where b begins at pixel 32.
        const auto a =
            make_mover(32, 32, r.cutoff, r.name == std::string("floored to touching pixels") ? 7 : 0, 0);
        const auto b = make_mover(32, 32, r.cutoff, r.bx, r.by);
        EXPECT_EQ(tessera::check_collision(*a, *b), r.collide) << r.name;
        EXPECT_EQ(tessera::check_collision(*b, *a), r.collide) << r.name;
    }
}

TEST_F(collision_test, CutCornersAlongTheOtherDiagonal) {
    // b's lower-left corner in a's upper-right corner.
    const auto a = make_mover(32, 32, 8, 0, 28 * 8);
    const auto b = make_mover(32, 32, 8, 28 * 8, 0);
    EXPECT_FALSE(tessera::check_collision(*a, *b));
    EXPECT_FALSE(tessera::check_collision(*b, *a));
    a->cutoff = b->cutoff = 0;
    EXPECT_TRUE(tessera::check_collision(*a, *b));
}

TEST_F(collision_test, CollidersSkipThemselvesTheDeadAndTheUncollidable) {
    const auto self = make_mover(32, 32, 0, 0, 0);
    const auto hit = make_mover(32, 32, 0, 100, 100);
    const auto dead = make_mover(32, 32, 0, 50, 50);
    const auto beside = make_mover(32, 32, 0, 256, 0);
    const auto unlisted = make_mover(32, 32, 0, 10, 10);
    // The unlisted mover overlaps self but is never added, so it cannot be found.
    for (const auto& e : {self, hit, dead, beside})
        game::add_object(e);
    dead->alive = false;
    const auto found = self->get_colliders();
    // Self, the dead mover and the one sharing self's edge at 256 are all skipped, leaving only
    // the hit.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), hit.get());
}

} // namespace
} // namespace corvane::test
