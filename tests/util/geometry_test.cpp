#include "util/alloc2d.h"
#include "util/geometry.h"
#include "util/logger.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using v2 = vector<int, 2>;
using e2 = edge<int, 2>;
using rational = boost::rational<int>;

// y grows downwards; the square's edges run clockwise on screen: top, right, bottom, left.
const edge_list square = {e2({0, 0}, {10, 0}), e2({10, 0}, {10, 10}), e2({10, 10}, {0, 10}),
                          e2({0, 10}, {0, 0})};
const e2 top = square[0];

TEST(Geometry, FindCollisionTable) {
    struct row {
        e2 self, world;
        v2 v;
        collision expected;
    };
    const row rows[] = {
        // Both ends at equal depth: the world edge's end point is taken.
        {top, e2({10, -5}, {0, -5}), {0, -10}, {{0, -5}, contact::world_end}},
        // Contact exactly at the end of the motion is none.
        {top, e2({10, -10}, {0, -10}), {0, -10}, {{0, -10}, contact::none}},
        // Interpolated where the band of B crosses the world edge: 3 + 25/10 truncated.
        {top, e2({15, -3}, {5, -8}), {0, -10}, {{0, -5}, contact::self_end}},
        // Where the band of A crosses it: 8 + (-2.5 truncated to -2).
        {top, e2({5, -8}, {-5, -3}), {0, -10}, {{0, -6}, contact::self_start}},
        // Floor rounding of the scaled motion: 15/7 and -15/7.
        {top, e2({10, -5}, {0, -5}), {3, -7}, {{2, -5}, contact::self_start}},
        {top, e2({10, -5}, {0, -5}), {-3, -7}, {{-3, -5}, contact::world_end}},
        // The world edge's start point is nearer and inside the band.
        {top, e2({8, -3}, {2, -6}), {0, -10}, {{0, -3}, contact::world_start}},
        {top, e2({10, -5}, {0, -5}), {0, 0}, {{0, 0}, contact::none}},
        // Side ranges that only touch: s_C equal to 0, then s_D equal to s_B.
        {top, e2({0, -5}, {-10, -5}), {0, -10}, {{0, -10}, contact::none}},
        {top, e2({20, -5}, {10, -5}), {0, -10}, {{0, -10}, contact::none}},
        // Already touching: no motion left.
        {top, e2({10, 0}, {0, 0}), {0, -10}, {{0, 0}, contact::world_end}},
        // Behind the edge, or moving away from the world edge.
        {top, e2({10, 5}, {0, 5}), {0, -10}, {{0, -10}, contact::none}},
        {top, e2({10, -5}, {0, -5}), {0, 10}, {{0, 10}, contact::none}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.world << " moving " << r.v);
        EXPECT_EQ(find_collision(r.self, r.world, r.v), r.expected);
    }
}

TEST(Geometry, FindCollision2GivesTheExactDepth) {
    struct row {
        e2 world;
        v2 v;
        std::optional<rational> expected;
    };
    const row rows[] = {
        {e2({15, -3}, {5, -8}), {0, -10}, rational(11, 2)},
        {e2({5, -8}, {-5, -3}), {0, -10}, rational(11, 2)},
        {e2({10, -5}, {0, -5}), {0, -10}, rational(5)},
        // No length test against the motion.
        {e2({10, -10}, {0, -10}), {0, -10}, rational(10)},
        {e2({10, -10}, {0, -10}), {0, -1}, rational(10)},
        {e2({10, -10}, {0, -10}), {0, 0}, std::nullopt},
        {e2({0, -5}, {-10, -5}), {0, -10}, std::nullopt},
        // Behind the edge the depth is negative.
        {e2({10, 4}, {0, 3}), {0, -10}, rational(-4)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.world << " moving " << r.v);
        EXPECT_EQ(find_collision2(top, r.world, r.v), r.expected);
    }
}

TEST(Geometry, FindCollision2ThrowsWhenTheDepthDoesNotFitAnInt) {
    // The depth is -4999999999/4: the numerator needs more than 32 bits.
    const e2 self({0, 0}, {2, 0});
    const e2 world({3, -1000000001}, {-1, 2000000000});
    EXPECT_THROW(find_collision2(self, world, v2(0, -1)), boost::bad_rational);
}

TEST(Geometry, FindCollisionsReportsTheShortestMotionAndItsEdges) {
    struct row {
        edge_list world;
        v2 v;
        collision_report expected;
    };
    const e2 floor({-20, 15}, {30, 15});
    const e2 floor_backwards({30, 15}, {-20, 15});
    const row rows[] = {
        // The right and the bottom edge reach the floor after the same motion.
        {{floor}, {4, 10}, {{2, 5}, 6, 1}},
        // A floor whose normal points away from the motion is skipped.
        {{floor_backwards}, {4, 10}, {{4, 10}, 0, 0}},
        // A nearer floor replaces the masks of a farther one.
        {{floor, e2({-20, 13}, {30, 13})}, {0, 10}, {{0, 3}, 4, 2}},
        {{e2({-20, 13}, {30, 13}), floor}, {0, 10}, {{0, 3}, 4, 1}},
        {{}, {4, 10}, {{4, 10}, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "moving " << r.v);
        EXPECT_EQ(find_collisions(square, r.world, r.v), r.expected);
    }
}

TEST(Geometry, FindCollisionsFoldsEdgeIndicesPast64AndSaysSo) {
    // World edge 64 is the only one facing the motion; self edges 65 and 66 are the
    // square's right and bottom edges.
    edge_list world(64, e2({30, 15}, {-20, 15}));
    world.push_back(e2({-20, 15}, {30, 15}));
    edge_list self(64, e2({100, 100}, {100, 101}));
    self.insert(self.end(), square.begin(), square.end());
    corvane::test::log_capture sink;
    EXPECT_EQ(find_collisions(self, world, v2(4, 10)), (collision_report{{2, 5}, 6, 1}));
    EXPECT_TRUE(sink.has(log_level::error, "Unable to report all collisions: self bounds > 64"));
    EXPECT_TRUE(sink.has(log_level::error, "Unable to report all collisions: world bounds > 64"));

    sink.lines.clear();
    find_collisions(edge_list(64, top), edge_list(64, top), v2(4, 10));
    EXPECT_TRUE(sink.lines.empty());
}

TEST(Geometry, DeflectionSlidesAlongTouchingEdges) {
    struct row {
        edge_list world;
        v2 v;
        v2 expected;
    };
    const e2 floor({-20, 10}, {30, 10});
    const e2 wall({10, 30}, {10, -30});
    const row rows[] = {
        {{floor}, {4, 10}, {4, 0}},
        {{floor}, {-3, 7}, {-3, 0}},
        {{wall}, {5, 3}, {0, 3}},
        {{wall}, {5, -3}, {0, -3}},
        {{floor, wall}, {5, 3}, {0, 0}},
        // Moving away from the floor, or with no touching contact, the motion is kept.
        {{floor}, {4, -10}, {4, -10}},
        {{e2({-20, 15}, {30, 15})}, {4, 10}, {4, 10}},
        {{floor}, {0, 0}, {0, 0}},
        {{}, {4, 10}, {4, 10}},
        // Straight into the floor there is nothing to slide along.
        {{floor}, {0, 10}, {0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "moving " << r.v);
        EXPECT_EQ(calculate_deflection_vector(square, r.world, r.v), r.expected);
    }
}

TEST(Geometry, Alloc2dWorkedExample) {
    alloc2d a(v2(100, 100));
    EXPECT_EQ(a.total_area(), 10000);
    EXPECT_EQ(a.alloc(v2(30, 20)), make_box(0, 0, 30, 20));
    EXPECT_EQ(a.free_boxes(),
              (boost::container::vector<box<int, 2>>{make_box(30, 0, 100, 100), make_box(0, 20, 30, 100)}));
    EXPECT_EQ(a.free_area(), 9400);
    EXPECT_EQ(a.alloc(v2(70, 50)), make_box(30, 0, 100, 50));
    EXPECT_EQ(a.free_boxes(),
              (boost::container::vector<box<int, 2>>{make_box(0, 20, 30, 100), make_box(30, 50, 100, 100)}));
    EXPECT_EQ(a.alloc(v2(30, 80)), make_box(0, 20, 30, 100));
    EXPECT_EQ(a.free_boxes(), (boost::container::vector<box<int, 2>>{make_box(30, 50, 100, 100)}));
    EXPECT_EQ(a.free_area(), 3500);
    EXPECT_EQ(a.total_area(), 10000);
}

TEST(Geometry, Alloc2dChoosesByExactSidesThenAreaThenLateness) {
    struct row {
        std::vector<box<int, 2>> free; // dealloc'ed into an allocator with nothing free
        v2 size;
        box<int, 2> expected;
    };
    const row rows[] = {
        // A matching width beats a smaller box that matches neither side.
        {{make_box(0, 0, 20, 20), make_box(100, 0, 110, 90)}, {10, 5}, make_box(100, 0, 110, 5)},
        // A matching height likewise.
        {{make_box(0, 0, 20, 20), make_box(100, 0, 190, 5)}, {10, 5}, make_box(100, 0, 110, 5)},
        // An exact fit beats a one-side match.
        {{make_box(0, 0, 10, 9), make_box(50, 50, 60, 55)}, {10, 5}, make_box(50, 50, 60, 55)},
        // Equal scores: the smaller area.
        {{make_box(0, 0, 30, 30), make_box(50, 50, 70, 70)}, {10, 5}, make_box(50, 50, 60, 55)},
        // Equal scores and areas: the later box.
        {{make_box(0, 0, 20, 20), make_box(50, 50, 70, 70)}, {10, 5}, make_box(50, 50, 60, 55)},
        // Too wide or too tall everywhere.
        {{make_box(0, 0, 9, 50), make_box(0, 0, 50, 4)}, {10, 5}, make_box(0, 0, 0, 0)},
    };
    for (const row& r : rows) {
        alloc2d a(v2(0, 0));
        a.alloc(v2(0, 0));
        for (const box<int, 2>& b : r.free)
            a.dealloc(b);
        SCOPED_TRACE(::testing::Message() << "alloc " << r.size);
        EXPECT_EQ(a.alloc(r.size), r.expected);
    }
}

TEST(Geometry, Alloc2dExactFitsAndFailuresLeaveNoSplits) {
    alloc2d a(v2(40, 30));
    const auto before = a.free_boxes();
    EXPECT_EQ(a.alloc(v2(41, 1)), make_box(0, 0, 0, 0));
    EXPECT_EQ(a.alloc(v2(1, 31)), make_box(0, 0, 0, 0));
    EXPECT_EQ(a.free_boxes(), before);
    EXPECT_EQ(a.free_area(), 1200);

    EXPECT_EQ(a.alloc(v2(40, 30)), make_box(0, 0, 40, 30));
    EXPECT_TRUE(a.free_boxes().empty());
    EXPECT_EQ(a.free_area(), 0);
    EXPECT_EQ(a.alloc(v2(1, 1)), make_box(0, 0, 0, 0));
}

TEST(Geometry, Alloc2dGivesBackADeallocatedBoxThatIsTheOnlyExactFit) {
    alloc2d a(v2(100, 100));
    const box<int, 2> first = a.alloc(v2(30, 20));
    a.alloc(v2(10, 10));
    a.dealloc(first);
    EXPECT_EQ(a.free_area(), 10000 - 100);
    EXPECT_EQ(a.free_boxes().back(), first);
    EXPECT_EQ(a.alloc(v2(30, 20)), first);
    EXPECT_EQ(a.free_area(), 10000 - 100 - 600);
}

} // namespace
} // namespace corvane
