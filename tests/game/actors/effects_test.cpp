/*
 * Checks three effect actors: frost particles, lightning bolts and gas clouds. The tests cover how
 * each one is spawned, how it moves in a test room, which targets it hurts given their blocked
 * masks and sides, its collision box, its drawing and its saving. The fixture adds target objects
 * to the game, builds walls in room_ and reads back the newest object. Tests usually enter room_,
 * add objects and call step to run updates. A target records each hit as a pair whose second field
 * matches the bit number of the damage kind: 0 for cold, 1 for electrical and 8 for gas.
 */
#include "game/actors/cloud.h"
#include "game/actors/frost_particle.h"
#include "game/actors/lightning.h"

#include "saved_actor_fixture.h"

namespace corvane::test {
namespace {

using tessera::cloud;
using tessera::frost_particle;
using tessera::game;
using tessera::lightning;
using tessera::ptr;
using tessera::ptr_cast;

// These masks are damage kinds that are tested against a target's blocked mask, so a target is
// hurt only if it blocks that bit.
constexpr unsigned cold = 1u << 0;
constexpr unsigned electrical = 1u << 1;
constexpr unsigned gas = 1u << 8;

class effects_test : public saved_actor_test {
protected:
    // Returns null when the game has no objects, and otherwise casts the newest object to T.
    template <typename T> static ptr<T> last_added() {
        const auto objects = game::get_objects();
        return objects.empty() ? nullptr : ptr_cast<T>(objects.back());
    }

    // The default mask of ~0u blocks every bit, so a default target can be hurt by any kind; the
    // default side is 0.
    ptr<target> add_target(int px, int py, unsigned blocked = ~0u, int side = 0) {
        const ptr<target> t(new target(px, py, blocked, side));
        game::add_object(t);
        return t;
    }

    // A wall of solid cells in column col of a 16 x 8 room.
    void wall_at(int col) {
        for (int row = 0; row < 8; ++row)
            room_.set_bounds(col, row, 15);
    }

    // The room is 16 cells wide, so wall_at only takes columns 0 to 15.
    test_room room_{16, 8};
};

TEST_F(effects_test, FrostStrengthIsLimitedToOneToEight) {
    struct strength_case {
        int strength;
        int life;
        int speed;
    };
    // Life is 8 and speed 256 per unit of strength, so 3 gives 24 and 768. Strengths 0 and -5 act
    // as 1, and 20 acts as 8, giving 64 and 2048.
    for (const strength_case c : {strength_case{0, 8, 256}, strength_case{-5, 8, 256}, strength_case{3, 24, 768},
                                  strength_case{20, 64, 2048}}) {
        SCOPED_TRACE(c.strength);
        tessera::fire_frost_particle(50, 60, 2, c.strength, false, 0);
        const ptr<frost_particle> p = last_added<frost_particle>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->life, c.life);
        EXPECT_EQ(p->vx, c.speed);
        EXPECT_GE(p->vy, -c.speed / 4);
        EXPECT_LT(p->vy, c.speed / 4);
        // The x of 50 is stored as 400, eight times larger.
        EXPECT_EQ(p->x, 400);
        EXPECT_EQ(p->flag_id, -1);
    }
}

TEST_F(effects_test, FrostFlyingUpLeftHasBothSpeedsNegativeWithinTheirRange) {
    for (int i = 0; i < 50; ++i) {
        // Direction 7 at strength 2 must give both speeds in (-256, -128], whatever the random
        // spread.
        tessera::fire_frost_particle(0, 0, 7, 2, false, 0);
        const ptr<frost_particle> p = last_added<frost_particle>();
        for (const int v : {p->vx, p->vy}) {
            EXPECT_LE(v, -2 * 64);
            EXPECT_GT(v, -2 * 128);
        }
    }
    // Direction 0 at strength 1 flies straight up at -256 and keeps the harmful flag and side 3.
    tessera::fire_frost_particle(0, 0, 0, 1, true, 3);
    const ptr<frost_particle> up = last_added<frost_particle>();
    EXPECT_EQ(up->vy, -256);
    EXPECT_TRUE(up->harmful);
    EXPECT_EQ(up->get_alignment(), 3);
}

TEST_F(effects_test, FrostFadesOverItsLastThirtyTwoSteps) {
    frost_particle p(0, 0, 0, 0, 64, false, 0);
    // Alpha stays 255 while life is 32 or more and drops by 8 per unit below that: 31 gives 248
    // and 1 gives 8. Life of zero or less gives 0.
    for (const auto& [life, alpha] : {std::pair{64, 255}, {32, 255}, {31, 248}, {1, 8}, {0, 0}, {-3, 0}}) {
        p.life = life;
        const std::vector<drawn_bitmap> drawn = draw(p, 16, 24);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].alpha, alpha) << life;
        EXPECT_EQ(drawn[0].set, "missile8x8");
        EXPECT_EQ(drawn[0].tile, 3);
        EXPECT_EQ(drawn[0].frame, 0);
    }
    EXPECT_EQ(p.get_z(), 20);
    EXPECT_EQ(p.get_width(), 8);
    EXPECT_EQ(p.get_x_offset(), 4);
    EXPECT_FALSE(p.is_collidable());
}

TEST_F(effects_test, FrostSlowsDownAndLivesItsLifeAtMost) {
    room_.enter();
    const ptr<frost_particle> p(new frost_particle(100, 100, 1024, -640, 3, false, 0));
    game::add_object(p);
    // One step cuts each speed by a thirty-second: 1024 becomes 992 and -640 becomes -620. It then
    // moves by a thirty-second of the new speeds, truncated: 31 and -19.
    step();
    EXPECT_EQ(p->vx, 992);
    EXPECT_EQ(p->vy, -620);
    EXPECT_EQ(p->x, 800 + 31);
    EXPECT_EQ(p->y, 800 - 19);
    // Life 3 reaches 0 after three steps in all, and the particle dies then.
    step(2);
    EXPECT_EQ(p->life, 0);
    EXPECT_FALSE(p->alive);
}

TEST_F(effects_test, FrostEndsAgainstAWall) {
    wall_at(5);
    room_.enter();
    // The particle starts 4 pixels left of the wall in column 5. Its life is 60, so still having
    // more than 50 left shows that the wall ended it, not age.
    const ptr<frost_particle> p(new frost_particle(5 * 32 - 4, 100, 2048, 0, 60, false, 0));
    game::add_object(p);
    step(3);
    EXPECT_FALSE(p->alive);
    EXPECT_GT(p->life, 50);
}

TEST_F(effects_test, HarmfulFrostHurtsTheFirstObjectOfAnotherSideThatBlocksCold) {
    struct side_case {
        int particle_side;
        bool harmful;
        int victim;
    };
    // Targets in list order: side 1 blocking only fire, side 1 blocking cold, side 2.
    for (const side_case c : {side_case{0, true, 1}, side_case{1, true, 2}, side_case{2, true, 1},
                              side_case{0, false, -1}}) {
        // Target 0 blocks only bit 6, so it is never hurt. Side 0 or 2 hits target 1, the first
        // that blocks cold. Side 1 shares its side with targets 0 and 1, so it hits target 2. A
        // particle that is not harmful hits nothing and stays alive; one that hits dies.
        SCOPED_TRACE(testing::Message() << "side " << c.particle_side << " harmful " << c.harmful);
        // Clearing the objects for each case keeps the targets and particles of earlier cases from
        // being hit or hitting.
        game::clear_objects();
        const ptr<target> targets[] = {add_target(100, 100, 1u << 6, 1), add_target(100, 100, cold, 1),
                                       add_target(100, 100, ~0u, 2)};
        const ptr<frost_particle> p(new frost_particle(100, 100, 0, 0, 10, c.harmful, c.particle_side));
        game::add_object(p);
        step();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(targets[i]->hits, (i == c.victim ? std::vector<target::hit>{{2, 0}} : std::vector<target::hit>{}))
                << i;
        EXPECT_EQ(p->alive, c.victim < 0);
    }
}

TEST_F(effects_test, FrostSavesKeepTheirFieldsAndOldOnesHaveNoSide) {
    const ptr<frost_particle> back = round_trip(ptr<frost_particle>(new frost_particle(10, 20, -300, 77, 12, true, 5)));
    EXPECT_EQ(back->vx, -300);
    EXPECT_EQ(back->vy, 77);
    EXPECT_EQ(back->life, 12);
    EXPECT_TRUE(back->harmful);
    EXPECT_EQ(back->alignment, 5);
    // This stream is written by hand at version 10 with six ints and a bool and no side. Loading
    // it must read 3 as life and default the side to 0.
    const ptr<frost_particle> v10 = load_one<frost_particle>(save_stream(
        [](tessera::serializer& s) {
            begin_first_object(s, "frost_particle");
            s << 80 << 160 << -1 << 1 << 2 << 3 << true;
        },
        10));
    ASSERT_TRUE(v10);
    EXPECT_EQ(v10->life, 3);
    EXPECT_EQ(v10->alignment, 0);
}

TEST_F(effects_test, ABoltHurtsEachObjectOnceAndGoesAfterItsLengthInBlockedMoves) {
    wall_at(6);
    room_.enter();
    const ptr<target> near = add_target(5 * 32 + 16, 40, electrical);
    const ptr<target> spared = add_target(5 * 32 + 16, 40, cold);
    const ptr<target> friendly = add_target(5 * 32 + 16, 40, ~0u, 4);
    // The bolt starts at x 80, which is kept as origin. It has direction 2, length 4 and side 4,
    // so the target on side 4 is spared, as is the one that blocks only cold.
    tessera::launch_lightning(2 * 32 + 16, 40, 2, 4, 4);
    const ptr<lightning> bolt = last_added<lightning>();
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->origin, 2 * 32 + 16);
    int steps = 0;
    // The cap of 20 steps keeps a bolt that never dies from looping forever.
    while (bolt->alive && steps < 20) {
        step();
        ++steps;
        EXPECT_LE(bolt->get_width(), 64);
    }
    EXPECT_FALSE(bolt->alive);
    EXPECT_EQ(near->hits, (std::vector<target::hit>{{6, 1}}));
    EXPECT_TRUE(spared->hits.empty());
    EXPECT_TRUE(friendly->hits.empty());
    EXPECT_TRUE(bolt->blocked);
    EXPECT_EQ(bolt->length, 0);
    // Seven free moves of 16 pixels up to the wall, then four blocked ones.
    EXPECT_EQ(steps, 11);
}

TEST_F(effects_test, ABoltBlockedAtOnceShrinksAndHurtsLessLater) {
    wall_at(4);
    room_.enter();
    // A bolt that has grown to 64 pixels just as it reaches the wall.
    const ptr<lightning> bolt(new lightning(4 * 32, 40, 2, 4, 0));
    bolt->origin = 2 * 32;
    game::add_object(bolt);
    step();
    // The first blocked step cuts length from 4 to 3, and the width from 64 to 48.
    EXPECT_EQ(bolt->length, 3);
    EXPECT_TRUE(bolt->blocked);
    EXPECT_EQ(bolt->age, 1);
    EXPECT_EQ(bolt->get_width(), 48);
    const ptr<target> late = add_target(4 * 32 - 8, 40, electrical);
    step();
    // A target reached after the shrink takes 3. The unshrunk bolt in the previous test dealt 6.
    EXPECT_EQ(late->hits, (std::vector<target::hit>{{3, 1}}));
    step(2);
    EXPECT_FALSE(bolt->alive);
}

TEST_F(effects_test, ABoltWithoutLengthDiesInItsFirstUpdateWithoutHurting) {
    room_.enter();
    // A length of zero or less must kill the bolt in its first update before it hurts the target
    // in the same spot.
    for (const int length : {0, -3}) {
        const ptr<target> t = add_target(100, 40);
        tessera::launch_lightning(100, 40, 2, length, 0);
        const ptr<lightning> bolt = last_added<lightning>();
        step();
        EXPECT_FALSE(bolt->alive) << length;
        EXPECT_TRUE(t->hits.empty()) << length;
    }
}

TEST_F(effects_test, ABoltsBoxReachesFromItsHeadBackTowardsItsOrigin) {
    struct box_case {
        int direction;
        int moved;
        int width, height, x_offset, y_offset;
    };
    // Along the line of travel, the box reaches from the head back toward origin and stops at 64.
    // Across the line it is 8 wide with offset 4. For directions 2 and 4 the offset along the line
    // equals the extent, and for 6 and 0 it is 0. Direction 3 gives an 8 by 8 box.
    for (const box_case c : {box_case{2, 40, 40, 8, 40, 4}, box_case{6, 100, 64, 8, 0, 4}, box_case{0, 20, 8, 20, 4, 0},
                             box_case{4, 70, 8, 64, 4, 64}, box_case{3, 70, 8, 8, 4, 4}}) {
        SCOPED_TRACE(c.direction);
        lightning bolt(200, 200, c.direction, 4, 0);
        // Eight subpixels per pixel, so the head moves c.moved pixels away from origin.
        bolt.x += 8 * c.moved * tessera::dir_to_dx(c.direction);
        bolt.y += 8 * c.moved * tessera::dir_to_dy(c.direction);
        EXPECT_EQ(bolt.get_width(), c.width);
        EXPECT_EQ(bolt.get_height(), c.height);
        EXPECT_EQ(bolt.get_x_offset(), c.x_offset);
        EXPECT_EQ(bolt.get_y_offset(), c.y_offset);
    }
}

TEST_F(effects_test, ABoltIsDrawnAsABlackBoxThenHeadBodyAndTail) {
    struct piece {
        const char* set;
        int tile;
        int x, y;
    };
    struct draw_case {
        int direction;
        int flags;
        std::vector<piece> pieces;
    };
    // Length 6: two body pieces.
    const draw_case cases[] = {
        {6, 0, {{"lightning_head", 0, -4, -2}, {"lightning_body", 0, 16, 0}, {"lightning_body", 0, 48, 0},
                {"lightning_body", 1, 80, 0}}},
        {2, 0x40, {{"lightning_head", 0, 80, -2}, {"lightning_body", 0, 16, 0}, {"lightning_body", 0, 48, 0},
                   {"lightning_body", 1, -16, 0}}},
        {0, 0x100, {{"lightning_head", 0, -2, -4}, {"lightning_body", 0, 0, 16}, {"lightning_body", 0, 0, 48},
                    {"lightning_body", 1, 0, 80}}},
        {4, 0x140, {{"lightning_head", 0, -2, 80}, {"lightning_body", 0, 0, 16}, {"lightning_body", 0, 0, 48},
                    {"lightning_body", 1, 0, -16}}},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.direction);
        lightning bolt(100, 100, c.direction, 6, 0);
        bolt.age = 7;
        const std::vector<drawn_bitmap> drawn = draw(bolt, 1000, 2000);
        // A single bar with colour 0 must be drawn at the view's x before any pieces.
        ASSERT_EQ(calls().bars.size(), 1u);
        EXPECT_EQ(calls().bars[0].colour, 0u);
        EXPECT_EQ(calls().bars[0].x, 1000);
        ASSERT_EQ(drawn.size(), c.pieces.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].set, c.pieces[i].set) << i;
            EXPECT_EQ(drawn[i].tile, c.pieces[i].tile) << i;
            // Piece offsets are given in pixels and scaled by 256 onto the draw origin.
            EXPECT_EQ(drawn[i].x, 1000 + c.pieces[i].x * 256) << i;
            EXPECT_EQ(drawn[i].y, 2000 + c.pieces[i].y * 256) << i;
            EXPECT_EQ(drawn[i].flags, c.flags) << i;
            EXPECT_EQ(drawn[i].frame, 7) << i;
        }
    }
    // Length 3 draws just two pieces.
    lightning short_bolt(0, 0, 2, 3, 0);
    EXPECT_EQ(draw(short_bolt).size(), 2u);
}

TEST_F(effects_test, AnEndlessBoltDrawsOnlyThePiecesThatCanShow) {
    // Even at INT32_MAX length, the piece count must stay between 21 and 99.
    lightning bolt(0, 0, 6, INT32_MAX, 0);
    const std::vector<drawn_bitmap> drawn = draw(bolt);
    EXPECT_GT(drawn.size(), 20u);
    EXPECT_LT(drawn.size(), 100u);
}

TEST_F(effects_test, BoltSavesKeepTheObjectsAlreadyHurt) {
    const ptr<lightning> bolt(new lightning(30, 40, 4, 5, 2));
    bolt->age = 9;
    bolt->blocked = true;
    const ptr<target> first(new target(1, 1));
    const ptr<target> second(new target(2, 2));
    bolt->hit.insert(first);
    bolt->hit.insert(second);
    // The first target is written before the bolt, so when the bolt's hit set is read back it can
    // refer to an entity that was already loaded.
    const std::string stream = save_stream([&](tessera::serializer& s) {
        s << ptr<tessera::entity>(first);
        s.write_object_ptr(bolt);
    });
    tessera::deserializer d(stream, "savegame");
    ptr<tessera::entity> first_back;
    d >> first_back;
    const ptr<lightning> back = ptr_cast<lightning>(d.read_object_ptr());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->direction, 4);
    EXPECT_EQ(back->length, 5);
    EXPECT_EQ(back->alignment, 2);
    // A bolt made with direction 4 takes its origin from y, 40.
    EXPECT_EQ(back->origin, 40);
    EXPECT_EQ(back->age, 9);
    EXPECT_TRUE(back->blocked);
    ASSERT_EQ(back->hit.size(), 2u);
    EXPECT_EQ(back->hit.count(first_back), 1u);

    // A hit count of 1000000 after the fields must make the read throw.
    const std::string bad_count = save_stream([](tessera::serializer& s) {
        begin_first_object(s, "lightning");
        s << 0 << 0 << -1 << 2 << 4 << 0 << 0 << 1000000;
    });
    tessera::deserializer bad(bad_count, "savegame");
    EXPECT_THROW(bad.read_object_ptr(), tessera::deserializer::error);

    // A hit count of 1 followed by an object that is not an entity must also throw.
    const std::string not_an_entity = save_stream([](tessera::serializer& s) {
        begin_first_object(s, "lightning");
        s << 0 << 0 << -1 << 2 << 4 << 0 << 0 << 1;
        s.write_unsigned(2);
        s.write_string("list_object");
        s << 0;
    });
    tessera::deserializer foreign(not_an_entity, "savegame");
    EXPECT_THROW(foreign.read_object_ptr(), tessera::deserializer::error);
}

TEST_F(effects_test, ACloudHurtsEveryEightStepsFromAgeThirtyTwoAndThenGoes) {
    struct size_case {
        int size;
        std::vector<int> hurt_at;
        int ends_at;
    };
    // Size 0 hurts once at age 32 and ends at 64. Size 1 hurts every 8 steps from 32 to 64 and
    // ends at 96. The width is 64 plus 16 per size.
    for (const size_case& c : {size_case{0, {32}, 64}, size_case{1, {32, 40, 48, 56, 64}, 96}}) {
        SCOPED_TRACE(c.size);
        game::clear_objects();
        const ptr<target> inside = add_target(200, 200, gas);
        tessera::create_cloud(200, 200, c.size);
        const ptr<cloud> gas_cloud = last_added<cloud>();
        EXPECT_EQ(gas_cloud->get_width(), c.size * 16 + 64);
        EXPECT_EQ(gas_cloud->get_height(), 64);
        std::vector<int> hurt_at;
        // The age cap stops a cloud that never dies.
        while (gas_cloud->alive && gas_cloud->age < 1000) {
            const std::size_t before = inside->hits.size();
            step();
            if (inside->hits.size() != before)
                hurt_at.push_back(gas_cloud->age);
        }
        EXPECT_EQ(hurt_at, c.hurt_at);
        EXPECT_EQ(gas_cloud->age, c.ends_at);
        EXPECT_EQ(inside->hits.front(), (target::hit{2, 8}));
    }
}

TEST_F(effects_test, ACloudSparesObjectsWhosePositionLiesOutsideIt) {
    // The edge target's 40-wide box overlaps the cloud, but its position, 42 pixels left of the
    // cloud's x, is outside, so it is not hurt. The centre target at 231 is inside.
    const ptr<target> edge = add_target(200 - 32 - 10, 200);
    edge->set_box_size(40, 10);
    edge->place_box(8 * (200 - 32 - 10), 8 * 200);
    const ptr<target> centre = add_target(231, 231);
    const ptr<cloud> c(new cloud(200, 200, 0));
    // Age 31 makes the single step below reach 32, the first age at which the cloud hurts.
    c->age = 31;
    game::add_object(c);
    step();
    EXPECT_TRUE(edge->hits.empty());
    EXPECT_EQ(centre->hits.size(), 1u);
}

TEST_F(effects_test, HugeSavedSizesGiveBoxesThatStillDraw) {
    // A cloud of INT32_MAX size and a bolt spanning INT32_MIN to INT32_MAX must both give a width
    // of INT32_MAX / 256 and still draw one bar each.
    const ptr<cloud> c(new cloud(0, 0, INT32_MAX));
    const ptr<lightning> bolt(new lightning(0, 0, 2, INT32_MAX, 0));
    bolt->x = INT32_MAX;
    bolt->origin = INT32_MIN;
    for (const ptr<tessera::entity>& e : {ptr<tessera::entity>(c), ptr<tessera::entity>(bolt)}) {
        EXPECT_EQ(e->get_width(), INT32_MAX / 256);
        e->draw_subpixel_interpolated(game::get_view(0));
    }
    EXPECT_EQ(calls().bars.size(), 2u);
}

TEST_F(effects_test, CloudsAreDrawnAsGreenBoxesAndSaveTheirAgeAndSize) {
    const ptr<cloud> c(new cloud(10, 20, 2));
    c->age = 17;
    draw(*c, 256, 512);
    ASSERT_EQ(calls().bars.size(), 1u);
    // Size 2 gives 64 + 2 * 16 = 96 pixels, and the bar is scaled by 256.
    EXPECT_EQ(calls().bars[0].w, 96 * 256);
    EXPECT_EQ(calls().bars[0].h, 64 * 256);
    EXPECT_EQ(calls().bars[0].colour, 0x00FF80u);
    EXPECT_EQ(c->get_z(), 32);
    EXPECT_FALSE(c->is_collidable());
    const ptr<cloud> back = round_trip(c);
    EXPECT_EQ(back->age, 17);
    EXPECT_EQ(back->size, 2);
}

} // namespace
} // namespace corvane::test
