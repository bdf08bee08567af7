#include "game/world/collision_index.h"

#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace corvane::test {
namespace {

using tessera::collision_index;
using tessera::entity;
using tessera::game;
using tessera::ptr;

using collision_index_test = world_test;

std::vector<entity*> pointers(const std::vector<ptr<entity>>& list) {
    std::vector<entity*> out;
    for (const auto& e : list)
        out.push_back(e.get());
    return out;
}

struct query {
    int x0, y0, x1, y1;
};

// The index's answer for the asker against the scan of the collision list.
// Returns how many objects the scan found.
std::size_t expect_same(const entity& asker, const query& q, game::object_filter keep = nullptr) {
    std::vector<entity*> scanned =
        pointers(game::get_subpixel_collidable_objects_in(q.x0, q.y0, q.x1, q.y1, keep));
    scanned.erase(std::remove(scanned.begin(), scanned.end(), &asker), scanned.end());
    EXPECT_EQ(pointers(collision_index::objects_in(asker, q.x0, q.y0, q.x1, q.y1, keep)), scanned)
        << "query " << q.x0 << ", " << q.y0 << " to " << q.x1 << ", " << q.y1;
    return scanned.size();
}

ptr<test_entity> add(int w, int h, int left, int top, int z = 16) {
    auto e = make_mover(w, h, 0, left, top);
    e->z = z;
    game::add_object(e);
    return e;
}

TEST_F(collision_index_test, AnswersInListOrderWithTheScansEdgeRules) {
    const collision_index::step step;
    const auto asker = add(32, 32, 5000, 5000);
    // Added in an order other than the list's (z), sizes of none, negative, huge and in
    // many buckets, on both sides of the origin.
    add(32, 32, 0, 0, 20);
    add(32, 32, 200, 0, 10);
    add(0, 32, 100, 0);
    add(-16, 32, 300, 0);
    add(32, -8, -300, -300);
    add(1 << 20, 8, -(1 << 22), 40);
    add(300, 300, -1000, -1000, 5);
    add(16, 16, 256, 0, 16);
    for (const query q : {
             query{0, 0, 256, 256},
             query{256, 0, 512, 256}, // touches the first box's right edge only
             query{-2000, -2000, 2000, 2000},
             query{100, 0, 101, 1},   // inside the box of no width
             query{200, 10, 100, 20}, // an inverted rectangle
             query{-400, -400, -290, -290},
             query{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
             query{1 << 24, 0, (1 << 24) + 8, 8},
         })
        expect_same(*asker, q);
}

TEST_F(collision_index_test, FollowsMovesAdditionsRemovalsAndChangesDuringAStep) {
    test_room room(64, 16);
    room.enter();
    std::mt19937 random(7);
    const auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<ptr<test_entity>> all;
    const auto spawn = [&] {
        all.push_back(add(pick(0, 64), pick(0, 64), pick(-200, 4000), pick(-200, 1500), pick(0, 32)));
        all.back()->wall = pick(0, 3) == 0;
    };
    for (int i = 0; i < 40; ++i)
        spawn();

    const collision_index::step step;
    std::size_t found = 0;
    for (int round = 0; round < 400; ++round) {
        test_entity& asker = *all[std::size_t(pick(0, int(all.size()) - 1))];
        // The asker changes itself in every way its update may, between its questions.
        switch (pick(0, 9)) {
        case 0:
            asker.subpixel_walk(pick(0, 1) ? 2 : 6, pick(1, 300));
            break;
        case 1:
            asker.subpixel_move_dir(pick(0, 7), pick(-300, 300));
            break;
        case 2:
            asker.set_subpixel_x(pick(-500, 4000));
            break;
        case 3:
            asker.set_y(pick(-50, 500));
            break;
        case 4:
            asker.x += pick(-100, 100);
            asker.height = pick(0, 64);
            break;
        case 5:
            spawn();
            break;
        case 6:
            asker.alive = !asker.alive;
            break;
        case 7:
            asker.preupdate();
            asker.wall = !asker.wall;
            break;
        case 8:
            // Another object is changed from outside and said so.
            all.front()->width = pick(0, 128);
            all.front()->wall = pick(0, 1) == 0;
            collision_index::box_changed(*all.front());
            break;
        default:
            break;
        }
        const int x = pick(-300, 4000);
        const int y = pick(-300, 1500);
        const query q{x, y, x + pick(-10, 2000), y + pick(-10, 600)};
        found += expect_same(asker, q);
        found += expect_same(asker, q, &entity::is_wall);
        (void)asker.check_can_fall(true);
        (void)asker.get_colliders();
        // Another asker sees what the previous one did to itself.
        expect_same(*all[std::size_t(pick(0, int(all.size()) - 1))], q);
    }
    EXPECT_GT(found, 400u);
}

TEST_F(collision_index_test, ListChangesRebuildTheIndex) {
    const collision_index::step step;
    const auto asker = add(32, 32, 5000, 5000);
    const auto a = add(32, 32, 0, 0);
    const query everything{-1000, -1000, 1000, 1000};
    expect_same(*asker, everything);
    game::clear_objects();
    expect_same(*asker, everything);
    game::add_object(a);
    game::add_object(asker);
    expect_same(*asker, everything);
    // The same object twice in the list is found twice, as the scan finds it.
    game::add_object(a);
    EXPECT_EQ(collision_index::objects_in(*asker, -1000, -1000, 1000, 1000).size(), 2u);
}

TEST_F(collision_index_test, OutsideAStepEveryQueryScansTheList) {
    const auto asker = add(32, 32, 5000, 5000);
    const auto other = add(32, 32, 0, 0);
    {
        const collision_index::step step;
        EXPECT_TRUE(collision_index::is_open());
        EXPECT_EQ(collision_index::objects_in(*asker, 0, 0, 8, 8).size(), 1u);
    }
    EXPECT_FALSE(collision_index::is_open());
    // Changed without a word: only a scan can know.
    other->x += 10000;
    EXPECT_TRUE(collision_index::objects_in(*asker, 0, 0, 8, 8).empty());
}

// Walkers on platforms and slopes end in the same places with the index as without it.
TEST_F(collision_index_test, StepsEndWhereTheyEndWithoutTheIndex) {
    test_room room(48, 8);
    for (int col = 0; col < 48; ++col)
        room.set_bounds(col, 7, col % 8 == 3 ? 16 : col % 8 == 5 ? 32 : 15);
    room.set_bounds(20, 6, 15);
    room.enter();
    const auto run = [](bool indexed) {
        std::vector<ptr<test_entity>> walkers;
        for (int i = 0; i < 30; ++i) {
            walkers.push_back(add(16, 32, 8 * (16 + i * 47), 8 * (7 * 32 - 40)));
            walkers.back()->wall = i % 5 == 0;
        }
        std::vector<int> dirs(walkers.size(), 2);
        std::vector<std::size_t> met;
        for (int s = 0; s < 60; ++s) {
            std::optional<collision_index::step> step;
            if (indexed)
                step.emplace();
            for (std::size_t i = 0; i < walkers.size(); ++i) {
                test_entity& w = *walkers[i];
                w.preupdate();
                if (w.subpixel_walk(dirs[i], 40) == 0)
                    dirs[i] ^= 4;
                if (w.check_can_fall(true))
                    w.subpixel_move_dir(4, 24);
                met.push_back(w.get_colliders().size());
            }
        }
        std::vector<int> places;
        for (const auto& w : walkers) {
            places.push_back(w->x);
            places.push_back(w->y);
        }
        game::clear_objects();
        return std::make_pair(places, met);
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
} // namespace corvane::test
