/*
 * Checks the particle type table read from text and the particle actor built from it.
 * particle_types parses "particle name:" blocks into per-kind records, derives three fade ages
 * from frames and fade_frames, and logs and skips bad input. create_particle looks a kind up by
 * name, throws on an unknown one, and makes an actor whose update applies gravity, friction,
 * bounces and ageing. Several tests save and load a particle before stepping it, so the fields
 * that update relies on must survive the round trip. Positions go in as pixels and come back in
 * eighths of a pixel.
 */
#include "game/actors/particle.h"

#include "game/actors/particle_types.h"
#include "game/script/deserializer.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"

#include "game/actors/actor_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

namespace corvane::test {
namespace {

using tessera::create_particle;
using tessera::particle;
using tessera::particle_types;
using tessera::ptr;

using particle_test = actor_test;

// Unchecked downcast: callers pass only what create_particle returned, so the entity must really
// be a particle.
particle& as_particle(const ptr<tessera::entity>& e) { return static_cast<particle&>(*e); }

// With 30 frames and 9 fade frames the stages start at 30-9 = 21, 30-6 = 24 and 30-3 = 27, a third
// of the fade apart. The trailing dash on the tile-set name is expected to come out as flags 0x40,
// not as part of the name.
TEST(ParticleTypes, ReadEveryPropertyAndTheFadeAges) {
    const particle_types table("particle gib:\n"
                               "    appearance dots- 3\n"
                               "    frames 30\n"
                               "    fade_frames 9\n"
                               "    gravity 2\n"
                               "    friction 4\n"
                               "    bounce 5\n"
                               "    z 12\n"
                               "particle plain:\n"
                               "    frames 7\n");
    const auto& gib = table.get("gib");
    EXPECT_EQ(gib.appearance.tile_set_name, "dots");
    EXPECT_EQ(gib.appearance.tile, 3);
    EXPECT_EQ(gib.appearance.flags, 0x40);
    EXPECT_EQ(gib.gravity, 2);
    EXPECT_EQ(gib.friction, 4);
    EXPECT_EQ(gib.bounce, 5);
    EXPECT_EQ(gib.z, 12);
    EXPECT_EQ(gib.fade_quarter, 27);
    EXPECT_EQ(gib.fade_half, 24);
    EXPECT_EQ(gib.fade_start, 21);
    const auto& plain = table.get("plain");
    // A type that sets no z gets 20, and one with no fade_frames has every fade age at its full
    // lifetime.
    EXPECT_EQ(plain.z, 20);
    EXPECT_EQ(plain.fade_quarter, 7);
    EXPECT_EQ(plain.fade_start, 7);
}

// Each derived age is kept between 0 and the lifetime. No fade, zero or negative, puts all three
// at the end; a fade longer than the life, or a negative lifetime, puts them at 0. The INT_MAX and
// INT_MIN pairs show the subtraction cannot overflow.
TEST(ParticleTypes, FadeAgesStayWithinTheLifetime) {
    const struct {
        int frames, fade_frames, quarter, half, start;
    } cases[] = {
        {30, 9, 27, 24, 21},
        {30, 0, 30, 30, 30},
        {30, -9, 30, 30, 30},
        {9, 30, 0, 0, 0},
        {-5, 3, 0, 0, 0},
        {-5, -30, 0, 0, 0},
        {INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case builds its own one-entry table, so a bad pair cannot leak into the next case.
        const particle_types table("particle p:\n    frames " + std::to_string(c.frames) + "\n    fade_frames " +
                                   std::to_string(c.fade_frames) + "\n");
        const auto& p = table.get("p");
        EXPECT_EQ(p.fade_quarter, c.quarter) << c.frames << " " << c.fade_frames;
        EXPECT_EQ(p.fade_half, c.half) << c.frames << " " << c.fade_frames;
        EXPECT_EQ(p.fade_start, c.start) << c.frames << " " << c.fade_frames;
    }
}

// Four faults are fed in: an unknown property, a second block named a, a header that is not
// "particle", and a frame count that is not a number.
TEST(ParticleTypes, FaultsAreLoggedAndReadingGoesOn) {
    log_capture log;
    const particle_types table("particle a:\n"
                               "    x 3\n"
                               "    frames 4\n"
                               "particle a:\n"
                               "    frames 9\n"
                               "bogus b:\n"
                               "    frames 1\n"
                               "particle c:\n"
                               "    frames nine\n"
                               "    z 3\n");
    EXPECT_TRUE(logged(log, "Illegal particle_property: 'x'"));
    EXPECT_TRUE(logged(log, "Duplicate particle name"));
    // One error each for the four faults; only two of the messages are matched by text.
    EXPECT_EQ(log.count(log_level::error), 4u);
    // The first definition of a wins, and c keeps its later z although its frames line failed, so
    // a bad line drops only itself.
    EXPECT_EQ(table.get("a").frames, 4);
    EXPECT_EQ(table.get("c").z, 3);
    // Only a and c are stored; neither the duplicate nor the block under the unknown header is
    // kept.
    EXPECT_EQ(table.types.size(), 2u);
    // get throws runtime_error naming the missing kind rather than returning an empty type.
    try {
        table.get("b");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegal particle type: 'b'");
    }
}

// The pack's spark shows these stages: flags 0 before age 21, then 0x600, then 0x400 from 24 and
// 0x200 from 27.
TEST_F(particle_test, FadesInThreeStagesAndEndsAtItsLifetime) {
    const auto p = create_particle("spark", 100, 100, 0, 0, nullptr);
    auto& spark = as_particle(p);
    const struct {
        int age, flags;
    } stages[] = {{0, 0}, {20, 0}, {21, 0x600}, {23, 0x600}, {24, 0x400}, {26, 0x400}, {27, 0x200}, {29, 0x200}};
    for (const auto& stage : stages) {
        spark.age = stage.age;
        EXPECT_EQ(spark.fade_flags(), stage.flags) << "age " << stage.age;
    }
    // From age 28 the first update leaves it alive and the second ends it, so it lives through age
    // 29.
    spark.age = 28;
    spark.update();
    EXPECT_TRUE(spark.alive);
    spark.update();
    EXPECT_FALSE(spark.alive);
}

// With a one-frame life the first update ends it and the speed of 50 is never added: 10 pixels
// stay at 80 eighths.
TEST_F(particle_test, ALifetimeOfOneEndsOnTheFirstUpdateWithoutMoving) {
    test_room room(4, 4);
    room.enter();
    const particle_types table("particle blink:\n    frames 1\n    fade_frames 0\n");
    particle p(table.get("blink"), 10, 10, 50, 50, nullptr);
    p.update();
    EXPECT_FALSE(p.alive);
    EXPECT_EQ(p.x, 80);
    EXPECT_EQ(p.y, 80);
    // With no fade, all three ages equal the lifetime of 1, so age 1 is already in the last stage
    // (0x200) and age 0 is in none.
    EXPECT_EQ(p.fade_flags(), 0x200);
    p.age = 0;
    EXPECT_EQ(p.fade_flags(), 0);
}

// dy mirrors dx exactly on every step, so this kind adds no fall.
TEST_F(particle_test, FrictionActsEveryFourthStep) {
    test_room room(10, 10);
    room.enter();
    const auto p = create_particle("slow", 100, 100, 64, -64, nullptr);
    auto& slow = as_particle(p);
    // Every fourth step keeps three quarters, rounded down: 64, then 48, then 36, then 27.
    const int expected_dx[] = {64, 64, 64, 48, 48, 48, 48, 36, 36, 36, 36, 27};
    for (int step = 0; step < 12; ++step) {
        slow.update();
        EXPECT_EQ(slow.dx, expected_dx[step]) << "step " << step + 1;
        EXPECT_EQ(slow.dy, -expected_dx[step]) << "step " << step + 1;
    }
}

// Cells are 32 pixels: row 3 of columns 0 and 1 is solid from pixel 96, and row 1 of column 2 from
// x 64.
TEST_F(particle_test, BouncesOffTheFloorAndWalls) {
    test_room room(4, 4);
    room.set_bounds(0, 3, 15);
    room.set_bounds(1, 3, 15);
    room.set_bounds(2, 1, 15);
    room.enter();
    // Resting on the floor: the fall is blocked at once.
    const auto p = create_particle("ball", 20, 95, 6, 20, nullptr);
    auto& ball = as_particle(p);
    // 96*8-8 puts the ball one pixel, in eighths, above the floor top at pixel 96.
    ball.y = 96 * 8 - 8;
    ball.update();
    // The fall of 20 grows to 22 during the step, then is reversed and scaled by 4/8 to -11; dx 6
    // is scaled too, to 3.
    EXPECT_EQ(ball.dy, -(22 * 4 / 8));
    EXPECT_EQ(ball.dx, 3);
    // Against the wall on its right: both speeds scale, the horizontal one reversed.
    const auto q = create_particle("ball", 63, 40, 8, 10, nullptr);
    auto& against = as_particle(q);
    // One pixel left of column 2's wall, dx 8 reverses and halves to -4, and dy 10 plus the step's
    // 2 halves to 6.
    against.x = 64 * 8 - 8;
    against.update();
    EXPECT_EQ(against.dx, -4);
    EXPECT_EQ(against.dy, 6);
}

// A particle saved with any speed and age and loaded again steps without overflow: its
// speeds scale in full and are kept to the int range.
TEST_F(particle_test, ALoadedSpeedOrAgeOfAnySizeStepsWithoutOverflow) {
    // wall_round encloses the room, so a ball at x 32 stands against the left wall.
    test_room room(10, 10);
    room.wall_round();
    room.enter();
    // Worked numbers: INT_MAX*3/4 floors to 1610612735 and INT_MIN*3/4 is exactly -1610612736. A
    // fall already at INT_MAX stays there after gravity, and INT_MIN reversed and halved is 2^30.
    // The left-wall case's dy of 0 plus gravity 2 halves to 1. A spark at age INT_MAX keeps that
    // age and dies.
    const struct {
        const char* kind;
        int px, dx, dy, age;
        int expected_dx, expected_dy, expected_age;
        bool alive;
    } cases[] = {
        // Friction on the fourth step: three quarters of each speed.
        {"slow", 160, INT_MAX, INT_MIN, 3, 1610612735, -1610612736, 4, true},
        // Gravity on the fastest fall.
        {"ball", 160, 0, INT_MAX, 0, 0, INT_MAX, 1, true},
        // Against the left wall: reversed and halved.
        {"ball", 32, INT_MIN, 0, 0, 1073741824, 1, 1, true},
        // A life loaded at its very end.
        {"spark", 160, 5, 5, INT_MAX, 5, 5, INT_MAX, false},
    };
    for (const auto& c : cases) {
        // Position is given in pixels. The age is set after creation, so the saved value is the
        // one under test.
        const auto made = create_particle(c.kind, c.px, 160, c.dx, c.dy, nullptr);
        as_particle(made).age = c.age;
        std::string bytes;
        {
            tessera::serializer s(bytes, "test");
            s.write_object_ptr(made);
        }
        tessera::deserializer d(bytes, "test");
        const ptr<tessera::object> read = d.read_object_ptr();
        // A dynamic_cast to a reference throws if the loaded object is not a particle, which fails
        // the case.
        auto& p = dynamic_cast<particle&>(*read);
        p.update();
        EXPECT_EQ(p.dx, c.expected_dx) << c.kind << " " << c.dx << "," << c.dy;
        EXPECT_EQ(p.dy, c.expected_dy) << c.kind << " " << c.dx << "," << c.dy;
        EXPECT_EQ(p.age, c.expected_age) << c.kind << " " << c.dx << "," << c.dy;
        EXPECT_EQ(p.alive, c.alive) << c.kind << " " << c.dx << "," << c.dy;
    }
}

// Loading restores the kind by name, the positions in eighths (30 pixels read back as 240), the
// speeds, the age and the owner, whose x of 5 pixels reads back as 40.
TEST_F(particle_test, SavesItsKindSpeedAgeAndOwner) {
    const ptr<test_entity> owner(new test_entity(5, 6));
    const auto p = create_particle("slow", 30, 40, 7, -8, owner);
    as_particle(p).age = 11;
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(p);
    }
    tessera::deserializer d(bytes, "test");
    const ptr<tessera::object> read = d.read_object_ptr();
    const auto& loaded = dynamic_cast<particle&>(*read);
    EXPECT_EQ(loaded.type->name, "slow");
    EXPECT_EQ(loaded.x, 240);
    EXPECT_EQ(loaded.y, 320);
    EXPECT_EQ(loaded.dx, 7);
    EXPECT_EQ(loaded.dy, -8);
    EXPECT_EQ(loaded.age, 11);
    ASSERT_TRUE(loaded.owner);
    EXPECT_EQ(loaded.owner->x, 40);
    // The loaded copy takes no collisions, and slow's visible width is 4 with an offset of 2.
    EXPECT_FALSE(loaded.is_collidable());
    EXPECT_EQ(loaded.get_vis_width(), 4);
    EXPECT_EQ(loaded.get_vis_x_offset(), 2);
    // An unknown kind throws rather than making a default particle.
    EXPECT_THROW(create_particle("none", 0, 0, 0, 0, nullptr), std::runtime_error);
}

} // namespace
} // namespace corvane::test
