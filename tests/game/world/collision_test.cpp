#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::ptr;

using collision_test = world_test;

// A box of the given pixel size with its top-left corner at (x, y) in 1/8 pixel.
ptr<test_entity> box_at(int x, int y, int w, int h, int cutoff) {
    ptr<test_entity> e(new test_entity(0, 0));
    e->set_box_size(w, h);
    e->cutoff = cutoff;
    e->x = x;
    e->y = y;
    return e;
}

TEST_F(collision_test, OctagonsMustOverlapWithPositiveArea) {
    struct row {
        const char* name;
        int bx, by, cutoff;
        bool collide;
    };
    for (const row r : {
             row{"shared edge", 32 * 8, 0, 0, false},
             row{"one pixel overlap", 31 * 8, 0, 0, true},
             row{"corner overlap of 4 with cut-off 8", 28 * 8, 28 * 8, 8, false},
             row{"corner overlap of 4 without cut-off", 28 * 8, 28 * 8, 0, true},
             row{"floored to touching pixels", 256, 0, 0, false},
             row{"far apart", 1000, 1000, 0, false},
         }) {
        const auto a = box_at(r.name == std::string("floored to touching pixels") ? 7 : 0, 0, 32, 32, r.cutoff);
        const auto b = box_at(r.bx, r.by, 32, 32, r.cutoff);
        EXPECT_EQ(tessera::check_collision(*a, *b), r.collide) << r.name;
        EXPECT_EQ(tessera::check_collision(*b, *a), r.collide) << r.name;
    }
}

TEST_F(collision_test, CutCornersAlongTheOtherDiagonal) {
    // b's lower-left corner in a's upper-right corner.
    const auto a = box_at(0, 28 * 8, 32, 32, 8);
    const auto b = box_at(28 * 8, 0, 32, 32, 8);
    EXPECT_FALSE(tessera::check_collision(*a, *b));
    EXPECT_FALSE(tessera::check_collision(*b, *a));
    a->cutoff = b->cutoff = 0;
    EXPECT_TRUE(tessera::check_collision(*a, *b));
}

TEST_F(collision_test, CollidersSkipThemselvesTheDeadAndTheUncollidable) {
    const auto self = box_at(0, 0, 32, 32, 0);
    const auto hit = box_at(100, 100, 32, 32, 0);
    const auto dead = box_at(50, 50, 32, 32, 0);
    const auto beside = box_at(256, 0, 32, 32, 0);
    const auto unlisted = box_at(10, 10, 32, 32, 0);
    for (const auto& e : {self, hit, dead, beside})
        game::add_object(e);
    dead->alive = false;
    const auto found = self->get_colliders();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), hit.get());
}

} // namespace
} // namespace corvane::test
