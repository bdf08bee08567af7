/*
 * Tests the game's shared world state through the public game calls and the game_access hook. It
 * covers the z order of the object and collidable lists, the hiding of dead objects, and rectangle
 * collision queries in pixels and eighths of a pixel. It also covers named variables, per-level
 * flags, the sixteen door slots, the seeded random generator, and the view's wrapping and
 * interpolation. Objects are test_entity instances from make_at_z, compared as raw pointers
 * through pointers, so each list's order is checked entry by entry.
 */
#include "support/log_capture.h"
#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <climits>

#include <vector>

namespace corvane::test {
namespace {

using tessera::entity;
using tessera::game;
using tessera::game_access;
using tessera::ptr;

using game_test = world_test;

// Places a fresh test_entity at (0, 0) and sets only its z, so the ordering tests below differ by
// z and by the order of adding alone.
ptr<test_entity> make_at_z(int z) {
    ptr<test_entity> e(new test_entity(0, 0));
    e->z = z;
    return e;
}

// Copies the raw pointers out of an object list so EXPECT_EQ can compare identity and order in one
// step against a plain vector.
std::vector<entity*> pointers(const std::list<ptr<entity>>& list) {
    std::vector<entity*> out;
    for (const auto& e : list)
        out.push_back(e.get());
    return out;
}

TEST_F(game_test, EqualZKeepsTheOrderOfAddingInBothLists) {
    const auto a = make_at_z(16), b = make_at_z(16), c = make_at_z(4), d = make_at_z(30), e = make_at_z(16);
    for (const auto& o : {a, b, c, d, e})
        game::add_object(o);
    // The z 4 object comes first, then the three z 16 objects in the order added (a, b, e), then
    // the z 30 object: each new object goes after all objects of equal z.
    const std::vector<entity*> expected{c.get(), a.get(), b.get(), e.get(), d.get()};
    EXPECT_EQ(pointers(game_access::objects()), expected);
    // The collidable list is kept in the same order as the full list.
    EXPECT_EQ(pointers(game_access::collidable_objects()), expected);
}

// Lists a loaded game hands over keep their saved order, which need not be z order (the
// objects' z values may have changed since): a new object still goes before the first
// object of greater z, in both lists, and the collision queries see it there.
TEST_F(game_test, ListsReplacedOutOfZOrderTakeANewObjectBeforeTheFirstOfGreaterZ) {
    const auto a = make_at_z(10), b = make_at_z(20), c = make_at_z(25);
    game::add_object(a);
    game::add_object(b);
    // Raising a's z after it is listed does not re-sort the list, which stays a, b.
    a->z = 30;
    game::objects_replaced();
    // Walking a (now 30) then b (20): a is already greater than 25, so c is placed at the front
    // even though b, with lower z, comes after a.
    game::add_object(c);
    const std::vector<entity*> expected{c.get(), a.get(), b.get()};
    EXPECT_EQ(pointers(game_access::objects()), expected);
    EXPECT_EQ(pointers(game_access::collidable_objects()), expected);
    // The query returns a vector; it is wrapped in a list only so the pointers helper can check
    // that the query keeps this same order.
    const std::vector<ptr<entity>> found = game::get_collidable_objects_in(-100, -100, 100, 100);
    EXPECT_EQ(pointers(std::list<ptr<entity>>(found.begin(), found.end())), expected);
}

TEST_F(game_test, DeadObjectsStayListedButAreNotReturned) {
    const auto a = make_at_z(16), b = make_at_z(16);
    game::add_object(a);
    game::add_object(b);
    // Clearing alive leaves the object listed: object_count below still sees two, while
    // get_objects and the area query pass over it.
    a->alive = false;
    ASSERT_EQ(game::get_objects().size(), 1u);
    EXPECT_EQ(game::get_objects()[0].get(), b.get());
    EXPECT_EQ(game::get_subpixel_collidable_objects_in(-1000, -1000, 1000, 1000).size(), 1u);
    EXPECT_EQ(game_access::object_count(), 2u);
}

TEST_F(game_test, CollisionQueryNeedsOverlapWithPositiveArea) {
    // Box from (0, 0) to (256, 256) in 1/8 pixel.
    const ptr<test_entity> e(new test_entity(16, 16));
    game::add_object(e);
    struct row {
        int x0, y0, x1, y1;
        bool found;
    };
    // Units are eighths of a pixel. A query that only touches an edge finds nothing, as with x0
    // 256 against the box's right edge or x1 0 against its left edge. x0 255 overlaps by one unit,
    // and y -10 to 1 overlaps the top by one unit.
    for (const row r : {row{256, 0, 300, 256, false}, row{255, 0, 300, 256, true}, row{-50, 0, 0, 256, false},
                        row{0, 256, 256, 300, false}, row{0, -10, 256, 1, true}})
        EXPECT_EQ(game::get_subpixel_collidable_objects_in(r.x0, r.y0, r.x1, r.y1).size(), r.found ? 1u : 0u)
            << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1;
    // This query takes whole pixels: 32 pixels is 256 eighths, exactly the box's right edge, so
    // nothing; 31 pixels overlaps by one pixel.
    EXPECT_EQ(game::get_collidable_objects_in(32, 0, 40, 32).size(), 0u);
    EXPECT_EQ(game::get_collidable_objects_in(31, 0, 40, 32).size(), 1u);
}

TEST_F(game_test, AFilteredQueryKeepsTheListOrderOfWhatItAccepts) {
    std::vector<ptr<test_entity>> all;
    for (const bool wall : {true, false, true, true}) {
        all.emplace_back(new test_entity(16, 16));
        all.back()->wall = wall;
        game::add_object(all.back());
    }
    all[3]->alive = false;
    // Objects 0, 2 and 3 are walls, but 3 is dead, so the filter yields 0 and 2 in list order.
    const auto walls = game::get_subpixel_collidable_objects_in(0, 0, 256, 256, &entity::is_wall);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].get(), all[0].get());
    EXPECT_EQ(walls[1].get(), all[2].get());
    // Unfiltered, the three living objects remain, the non-wall one included.
    EXPECT_EQ(game::get_subpixel_collidable_objects_in(0, 0, 256, 256).size(), 3u);
}

TEST_F(game_test, VariablesAndFlagsDefaultToZero) {
    // A name never set reads 0; var returns a reference, so assigning through it stores the value.
    EXPECT_EQ(game::var("never_used"), 0);
    game::var("coins") = 12;
    EXPECT_EQ(game::var("coins"), 12);

    game_access::set_level_name("forest/glade");
    // Level flags are kept per level name: flag 3 set in the glade is not seen in the cave.
    EXPECT_FALSE(game::get_level_flag(3));
    game::set_level_flag(3, true);
    EXPECT_TRUE(game::get_level_flag(3));
    game_access::set_level_name("forest/cave");
    EXPECT_FALSE(game::get_level_flag(3));
    game::set_level_flag(4, true);
    // Clearing another level's flags leaves the current level's flag 4 alone. The empty-name call
    // after it clears the cave's flag 4 and, as the last check shows, the glade's flag 3 too.
    game::clear_level_flags("forest/glade");
    EXPECT_TRUE(game::get_level_flag(4));
    game::clear_level_flags("");
    EXPECT_FALSE(game::get_level_flag(4));
    game_access::set_level_name("forest/glade");
    EXPECT_FALSE(game::get_level_flag(3));
}

TEST_F(game_test, DoorsOutsideTheSixteenSlotsAreRefused) {
    game::open_door(15);
    EXPECT_TRUE(game::is_door_open(15));
    game::close_door(15);
    EXPECT_FALSE(game::is_door_open(15));
    game::open_door(0);
    // close_all_doors resets every slot, including door 0 opened just before.
    game::close_all_doors();
    EXPECT_FALSE(game::is_door_open(0));

    log_capture log;
    for (const int bad : {16, -1}) {
        game::open_door(bad);
        game::close_door(bad);
        EXPECT_FALSE(game::is_door_open(bad));
    }
    // Each bad number logs once from open_door and once from close_door; is_door_open answers
    // false without logging, hence four messages for six calls.
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Invalid door number: 16", "Invalid door number: 16",
                                        "Invalid door number: -1", "Invalid door number: -1"}));
}

// Run alone in its process by the test command, so the generator is fresh.
TEST(game_random, FreshProcessGivesTheSeededSequence) {
    // rand(0) gives the generator's raw output, compared as unsigned; any earlier call in the same
    // process would shift these values.
    EXPECT_EQ(unsigned(game::rand(0)), 4013899583u);
    EXPECT_EQ(unsigned(game::rand(0)), 1879581045u);
    EXPECT_EQ(unsigned(game::rand(0)), 3673615093u);
}

TEST(game_random_six, FreshProcessGivesTheSeededDice) {
    // Kept as its own suite so it too can run in a fresh process; rand(6) yields these three dice
    // in this order from the seed.
    EXPECT_EQ(game::rand(6), 5);
    EXPECT_EQ(game::rand(6), 3);
    EXPECT_EQ(game::rand(6), 1);
}

TEST_F(game_test, MovingTheViewWrapsLikeA32BitNumber) {
    game::set_view(INT_MAX, INT_MIN);
    // Moving by one from INT_MAX and by minus one from INT_MIN must wrap to the other extreme
    // rather than stop at the limit.
    game::move_view(1, -1);
    EXPECT_EQ(game::view_x, INT_MIN);
    EXPECT_EQ(game::view_y, INT_MAX);
}

TEST_F(game_test, ViewInterpolatesBetweenTheLastAndTheCurrentStep) {
    game::set_view(0, 20);
    // set_view makes both the last and the current step (0, 20); move_view then makes the current
    // step (10, 16) and keeps (0, 20) as the last.
    game::move_view(10, -4);
    game_access::set_frame(9);
    // Fraction 128 of 256 is halfway, in 1/256 pixel: x = (0 + 10 / 2) * 256 = 1280 and y = (20 -
    // 4 / 2) * 256 = 20 * 256 - 512.
    const game::view v = game::get_view(128);
    EXPECT_EQ(v.x, 1280);
    EXPECT_EQ(v.y, 20 * 256 - 512);
    EXPECT_EQ(v.frame, 9);
    EXPECT_EQ(v.fraction, 128);
    game::set_view(7, 7);
    // After set_view both steps are equal, so any fraction gives the same position.
    EXPECT_EQ(game::get_view(100).x, 7 * 256);

    game::set_view(-0x7fffffff, 0);
    game::move_view(0x7fffffff, 0);
    // Fraction 0 yields the last step, -0x7fffffff pixels, whose scaled value does not fit in int;
    // the expectation is the 64-bit product cut to int, so the scaling wraps like the view does.
    EXPECT_EQ(game::get_view(0).x, int(std::int64_t(-0x7fffffff) * 256));
}

TEST_F(game_test, EndEmptiesTheSnapshotTheListsAndThePlayer) {
    const ptr<test_entity> hero(new test_entity(0, 0));
    game::add_object(hero);
    game_access::set_player(hero);
    game_access::set_snapshot("saved");
    EXPECT_TRUE(game::is_running());
    // end clears the player and both lists and stops the game even though a snapshot was set.
    game::end();
    EXPECT_FALSE(game::is_running());
    EXPECT_FALSE(game::get_player());
    EXPECT_EQ(game_access::object_count(), 0u);
    EXPECT_EQ(game_access::collidable_count(), 0u);
    game_access::set_player(hero);
    EXPECT_FALSE(game::is_running()); // over until a new game starts
}

TEST_F(game_test, SetLevelKeepsTheMapInStep) {
    test_room room(2, 2);
    room.enter();
    ASSERT_TRUE(game::get_level());
    // set_level keeps the global level_map equal to the current level's map, and sets it to null
    // along with the level.
    EXPECT_EQ(game::level_map, game::get_level()->map);
    game::set_level(nullptr);
    EXPECT_EQ(game::level_map, nullptr);
}

} // namespace
} // namespace corvane::test
