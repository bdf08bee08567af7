/*
 * Checks how missile kinds are read from their text table and how a Missile flies, turns, collides
 * and is saved. A missile_data table turns each "missile NAME:" block into a missile_info, and
 * index_of maps a name to its slot or throws. A Missile is built from a kind name, a pixel
 * position, a speed and an alignment. update() moves it, applies gravity or floating, hits
 * blockers and kills it at walls. fire_missile launches one into the game only when its start
 * point is clear. The serializer and deserializer round-trip missiles in the current stream format
 * and in older ones.
 */
#include "game/actors/missile.h"

#include "game/actors/missile_data.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"

#include "game/actors/actor_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace corvane::test {
namespace {

using tessera::fire_missile;
using tessera::game;
using tessera::game_access;
using tessera::Missile;
using tessera::missile_data;
using tessera::missile_info;
using tessera::ptr;

using missile_test = actor_test;

// A target that blocks missiles and counts the damage it takes.
class sided_target : public test_entity {
public:
    sided_target(int px, int py, int side) : test_entity(px, py), side(side) {}
    bool blocks_missile(int) const override { return true; }
    // Damage adds up so a target hit more than once shows the total; last_type keeps only the type
    // of the latest hit.
    void take_damage(int amount, int type) override {
        damage += amount;
        last_type = type;
    }
    int get_alignment() const override { return side; }

    // Read through get_alignment; the tests below show that a missile of the same nonzero
    // alignment passes, while one of alignment 0 hits any side.
    int side;
    int damage = 0;
    int last_type = -1;
};

TEST_F(missile_test, ReadsDamageMirroringAndSizes) {
    log_capture log;
    // The last block redefines PLAIN: it is logged as a duplicate and dropped, so the table keeps
    // ten kinds and PLAIN keeps damage 0, not 9.
    const missile_data table("missile PLAIN:\n    appearance missile8x8 0\n"
                             "missile HARD:\n    appearance missile8x8 0\n    damage 3\n"
                             "missile HOT:\n    appearance missile8x8 0\n    damage 2 fire\n"
                             "missile ODD:\n    appearance missile8x8 0\n    damage 1 zap\n"
                             "missile M:\n    appearance missile8x8 0\n    mirror\n"
                             "missile MV:\n    appearance missile8x8 0\n    mirror vert\n"
                             "missile MHV:\n    appearance missile8x8 0\n    mirror horiz vert\n"
                             "missile MX:\n    appearance missile8x8 0\n    mirror sideways\n"
                             "missile SIZED:\n    appearance missile8x8 0\n    width 7\n    height 0\n"
                             "    gravity\n    float\n    underwater\n    rotate\n"
                             "missile NOWHERE:\n    appearance nosuchset 0\n    spin\n"
                             "missile PLAIN:\n    damage 9\n");
    // Each row is what one block must yield. "damage" with no type gives type 3, "fire" gives 6,
    // and an unknown word gives -1. "mirror" sets 0x08, "vert" sets 0x10, and both together give
    // 0x18. The four SIZED words together give 0x27. A height of 0 keeps the default 8, and a tile
    // set that does not exist leaves a 1 by 1 box.
    const struct {
        const char* name;
        int damage, damage_type, flags, width, height;
    } expected[] = {
        {"PLAIN", 0, 0, 0, 8, 8},  {"HARD", 3, 3, 0, 8, 8},   {"HOT", 2, 6, 0, 8, 8},    {"ODD", 1, -1, 0, 8, 8},
        {"M", 0, 0, 0x08, 8, 8},   {"MV", 0, 0, 0x10, 8, 8},  {"MHV", 0, 0, 0x18, 8, 8}, {"MX", 0, 0, 0x08, 8, 8},
        {"SIZED", 0, 0, 0x27, 7, 8}, {"NOWHERE", 0, 0, 0, 1, 1},
    };
    ASSERT_EQ(table.types.size(), std::size(expected));
    for (const auto& e : expected) {
        const missile_info& info = table.types[std::size_t(table.index_of(e.name))];
        EXPECT_EQ(info.damage, e.damage) << e.name;
        EXPECT_EQ(info.damage_type, e.damage_type) << e.name;
        EXPECT_EQ(info.flags, e.flags) << e.name;
        EXPECT_EQ(info.width, e.width) << e.name;
        EXPECT_EQ(info.height, e.height) << e.name;
        // half_width is width / 2 rounded down, so SIZED's width of 7 gives 3.
        EXPECT_EQ(info.half_width, e.width / 2) << e.name;
    }
    EXPECT_TRUE(log.has(log_level::error, "Illegal damage type: 'zap'"));
    EXPECT_TRUE(log.has(log_level::error, "Illegal type of missile mirroring: sideways"));
    EXPECT_TRUE(logged(log, "Illegal missile property: 'spin'"));
    EXPECT_TRUE(logged(log, "Duplicate missile name"));
    // A name that is not in the table throws rather than returning a slot; FAIL() runs only if
    // nothing is thrown.
    try {
        table.index_of("NONE");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegal missile name: 'NONE'");
    }
}

TEST_F(missile_test, ARotatingMissileTurnsItsPictureAndBox) {
    // For COLD the speed picks both the picture flags and the box. Vertical flight swaps width and
    // height, so width plus height is always 10. A diagonal such as 2,2 is drawn as horizontal,
    // and x_offset is half the width.
    const struct {
        int dx, dy, flags, width, x_offset;
    } cases[] = {
        {0, 2, 0x1C0, 4, 2}, {0, -2, 0x100, 4, 2}, {2, 0, 0, 6, 3}, {-2, 0, 0xC0, 6, 3}, {2, 2, 0, 6, 3},
    };
    for (const auto& c : cases) {
        const Missile m("COLD", 50, 50, c.dx, c.dy, 0);
        EXPECT_EQ(m.draw_flags(), c.flags) << c.dx << "," << c.dy;
        EXPECT_EQ(m.get_width(), c.width) << c.dx << "," << c.dy;
        EXPECT_EQ(m.get_height(), 10 - c.width) << c.dx << "," << c.dy;
        EXPECT_EQ(m.get_x_offset(), c.x_offset) << c.dx << "," << c.dy;
    }
    // A plain "mirror" must still give 0x08 in a second table, apart from any rotation flags.
    const missile_data mirrors("missile H:\n    appearance missile8x8 0\n    mirror\n"
                               "missile V:\n    appearance missile8x8 0\n    mirror vert\n");
    EXPECT_EQ(mirrors.types[0].flags, 0x08);
    // BOLT does not turn with its flight: a speed of -1,-1 still gives flags 0.
    Missile bolt("BOLT", 50, 50, -1, -1, 0);
    EXPECT_EQ(bolt.draw_flags(), 0);
    EXPECT_EQ(bolt.get_corner_cutoff(), 4);
    EXPECT_EQ(bolt.get_z(), 20);
    EXPECT_FALSE(bolt.is_collidable());
}

TEST_F(missile_test, GravityAndFloating) {
    test_room room(40, 40);
    for (int col = 0; col < 40; ++col)
        for (int row = 20; row < 40; ++row)
            room.set_flags(col, row, 1);
    room.enter();
    // Each step puts the stone back at 160 subpixels, its 20-pixel start height, so it never
    // lands. dy then grows by one per update until it stops at 40.
    Missile stone("STONE", 100, 20, 0, 0, 0);
    for (int step = 0; step < 45; ++step) {
        stone.update();
        stone.set_subpixel_y(160);
        EXPECT_EQ(stone.dy, std::min(step + 1, 40));
    }
    // 8000 subpixels is the 1000-pixel start height. Resetting to it each step leaves only the
    // floating speed, which settles at -8 with the bubble still alive.
    Missile bubble("BUBBLE", 100, 1000, 0, 0, 0);
    for (int step = 0; step < 20; ++step) {
        game_access::set_frame(step);
        bubble.update();
        bubble.set_subpixel_y(8000);
    }
    EXPECT_EQ(bubble.dy, -8);
    EXPECT_TRUE(bubble.alive);
}

TEST_F(missile_test, HitsEveryBlockerOfAnotherSideAndThenDies) {
    test_room room(10, 10);
    room.enter();
    // The missile has alignment 1. Both side-2 targets overlap its start, and the side-1 friend
    // sits on the same spot.
    const ptr<sided_target> enemy(new sided_target(100, 100, 2));
    const ptr<sided_target> second(new sided_target(104, 100, 2));
    const ptr<sided_target> friend_(new sided_target(100, 100, 1));
    for (const auto& t : {enemy, second, friend_})
        game::add_object(t);
    const ptr<Missile> shot(new Missile("STONE", 100, 100, 0, 0, 1));
    shot->dy = -1;
    // A single update hits every overlapping blocker of another side for STONE's 2 points of type
    // 3, then kills the missile.
    shot->update();
    EXPECT_EQ(enemy->damage, 2);
    EXPECT_EQ(second->damage, 2);
    EXPECT_EQ(enemy->last_type, 3);
    EXPECT_EQ(friend_->damage, 0);
    EXPECT_FALSE(shot->alive);

    const ptr<Missile> alone(new Missile("STONE", 100, 100, 0, 0, 1));
    // The first targets are moved far off, so the next missile overlaps only the new side-1 ally.
    friend_->x = enemy->x = second->x = 8000;
    const ptr<sided_target> ally(new sided_target(100, 100, 1));
    game::add_object(ally);
    alone->dy = -1;
    alone->update();
    // A blocker of the missile's own alignment neither takes damage nor stops it.
    EXPECT_TRUE(alone->alive);
    EXPECT_EQ(ally->damage, 0);
    // Alignment 0 hits the side-0 target and the side-1 ally alike.
    const ptr<Missile> wild(new Missile("STONE", 100, 100, 0, 0, 0));
    const ptr<sided_target> neutral(new sided_target(100, 100, 0));
    game::add_object(neutral);
    wild->dy = -1;
    wild->update();
    EXPECT_EQ(neutral->damage, 2);
    EXPECT_EQ(ally->damage, 2);
}

TEST_F(missile_test, StopsAgainstTheMap) {
    test_room room(10, 10);
    room.set_bounds(4, 3, 15);
    room.enter();
    Missile bolt("BOLT", 120, 100, 2, 0, 0);
    // Positions are in eighths of a pixel. 992 subpixels is pixel 124, four pixels (half the
    // bolt's width of 8) short of pixel 128, so the bolt is flush with the edge.
    bolt.x = 128 * 8 - 4 * 8;
    // The bolt is already touching, so it cannot move at all and dies.
    bolt.update();
    EXPECT_FALSE(bolt.alive);
    Missile partly("BOLT", 120, 100, 2, 0, 0);
    // Three subpixels back, the step of 8 (speed 2 times 4) would overshoot. The bolt stops flush
    // at 992 and lives.
    partly.x = 128 * 8 - 4 * 8 - 3;
    partly.update();
    EXPECT_TRUE(partly.alive);
    EXPECT_EQ(partly.x, 128 * 8 - 4 * 8);
}

TEST_F(missile_test, FireMissileLeavesNothingWhenTheWayIsBlocked) {
    test_room room(10, 10);
    room.set_bounds(4, 3, 15);
    room.enter();
    // The last two arguments before the alignment are the launch offset added to the start point.
    // Both blocked launches return false, and the count below shows they leave no object behind.
    EXPECT_FALSE(fire_missile("BOLT", 100, 100, 2, 0, 30, 0, 1));
    EXPECT_FALSE(fire_missile("BOLT", 140, 60, 0, 2, 0, 40, 1));
    EXPECT_EQ(game_access::object_count(), 0u);
    EXPECT_TRUE(fire_missile("BOLT", 100, 100, 2, 0, 0, 0, 1));
    // The offset is added in pixels: 60+10 and 100-10 give 70,90, stored as 560 and 720 subpixels.
    // The speed of 2 is stored as 8.
    EXPECT_TRUE(fire_missile("BOLT", 60, 100, 2, 0, 10, -10, 1));
    ASSERT_EQ(game_access::object_count(), 2u);
    const auto& moved = static_cast<const Missile&>(*game_access::objects().back());
    EXPECT_EQ(moved.x, 70 * 8);
    EXPECT_EQ(moved.y, 90 * 8);
    EXPECT_EQ(moved.dx, 8);
    EXPECT_EQ(moved.get_alignment(), 1);
    EXPECT_THROW(fire_missile("NONE", 0, 0, 0, 0, 0, 0, 0), std::runtime_error);
}

// Round-trips a missile through the current stream format.
ptr<Missile> reloaded_missile(const ptr<Missile>& m) {
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(m);
    }
    tessera::deserializer d(bytes, "test");
    return tessera::ptr_cast<Missile>(d.read_object_ptr());
}

TEST_F(missile_test, ALoadedSpeedOfAnySizeFliesToTheWallWithoutOverflow) {
    test_room room(10, 10);
    room.wall_round();
    room.enter();
    // The speeds are set on a saved missile so they reach the missile only through loading. The
    // flags show that COLD still turns: INT_MIN on dx draws like -2, and INT_MIN on dy draws like
    // -2 on dy.
    const struct {
        const char* kind;
        int dx, dy, flags, width;
    } cases[] = {
        {"BOLT", INT_MAX, 0, 0, 8},       {"BOLT", INT_MIN, 0, 0, 8},        {"BOLT", 0, INT_MAX, 0, 8},
        {"BOLT", INT_MIN, INT_MIN, 0, 8}, {"COLD", INT_MIN, 0, 0xC0, 6},     {"COLD", 0, INT_MIN, 0x100, 4},
        {"STONE", 0, INT_MIN, 0, 8},      {"STONE", INT_MAX, INT_MAX, 0, 8},
    };
    for (const auto& c : cases) {
        const ptr<Missile> saved(new Missile(c.kind, 160, 160, 0, 0, 0));
        saved->dx = c.dx;
        saved->dy = c.dy;
        const ptr<Missile> m = reloaded_missile(saved);
        EXPECT_EQ(m->draw_flags(), c.flags) << c.kind << " " << c.dx << "," << c.dy;
        EXPECT_EQ(m->get_width(), c.width) << c.kind << " " << c.dx << "," << c.dy;
        // The first update must move the missile a nonzero distance in the sign of its speed and
        // leave it alive. The second, from against the wall, kills it.
        m->update();
        EXPECT_TRUE(m->alive) << c.kind << " " << c.dx << "," << c.dy;
        // When dx is nonzero the distance is taken along x, even for the diagonal STONE case.
        const int moved = c.dx != 0 ? m->x - 160 * 8 : m->y - 160 * 8;
        EXPECT_EQ(moved > 0, (c.dx != 0 ? c.dx : c.dy) > 0) << c.kind << " " << c.dx << "," << c.dy;
        EXPECT_NE(moved, 0) << c.kind << " " << c.dx << "," << c.dy;
        m->update();
        EXPECT_FALSE(m->alive) << c.kind << " " << c.dx << "," << c.dy;
    }
}

TEST_F(missile_test, AScriptsSpeedOrLaunchOfAnySizeIsKeptToTheIntRange) {
    test_room room(10, 10);
    room.wall_round();
    room.enter();
    // Pixel speeds at the int limits are stored as the limits themselves rather than being scaled
    // past them.
    const Missile fast("BOLT", 160, 160, INT_MAX, INT_MIN, 0);
    EXPECT_EQ(fast.dx, INT_MAX);
    EXPECT_EQ(fast.dy, INT_MIN);
    const struct {
        int start_dx, start_dy;
    } launches[] = {{INT_MAX, 0}, {INT_MIN, 0}, {0, INT_MAX}, {0, INT_MIN}};
    // A launch offset at any int limit makes fire_missile fail. The count below shows no missile
    // is left behind.
    for (const auto& l : launches)
        EXPECT_FALSE(fire_missile("BOLT", 160, 160, 1, 0, l.start_dx, l.start_dy, 1))
            << l.start_dx << "," << l.start_dy;
    EXPECT_EQ(game_access::object_count(), 0u);
}

// A missile's record as older versions wrote it: the kind as an index, maybe no alignment.
std::string old_missile(int type_index, bool with_alignment) {
    // The unsigned 1 goes before the class name. type_index is written raw so out-of-range indexes
    // can be fed to the reader.
    std::string bytes;
    tessera::serializer s(bytes, "test");
    s.write_unsigned(1);
    s << std::string("missile") << 80 << 96 << -1 << 4 << -8 << type_index;
    if (with_alignment)
        s << 1;
    return bytes;
}

TEST_F(missile_test, LoadsEveryStreamVersion) {
    // Arguments are pixel position 10,12, pixel speed 1,-2 and alignment 1. They are stored as y
    // 96 (12 times 8) and speed 4,-8 (times 4). COLD is kind index 1.
    const ptr<Missile> m(new Missile("COLD", 10, 12, 1, -2, 1));
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(m);
    }
    tessera::deserializer current(bytes, "test");
    const auto& loaded = dynamic_cast<const Missile&>(*current.read_object_ptr());
    EXPECT_EQ(loaded.type, 1);
    EXPECT_EQ(loaded.dx, 4);
    EXPECT_EQ(loaded.dy, -8);
    EXPECT_EQ(loaded.alignment, 1);
    EXPECT_EQ(loaded.y, 96);

    const struct {
        int version;
        bool alignment_written;
        int alignment;
    } versions[] = {{13, true, 1}, {11, true, 1}, {10, false, 0}};
    for (const auto& v : versions) {
        const std::string old = old_missile(2, v.alignment_written);
        tessera::deserializer d(old, "test");
        d.version = v.version;
        const auto& read = dynamic_cast<const Missile&>(*d.read_object_ptr());
        // Index 2 in the old record resolves to the STONE kind by name.
        EXPECT_EQ(read.info().name, "STONE") << v.version;
        EXPECT_EQ(read.alignment, v.alignment) << v.version;
        EXPECT_EQ(read.dy, -8) << v.version;
    }
    // Each of these indexes lies outside the missile table the fixture loads, so reading throws
    // deserializer::error instead of building a missile.
    for (int index : {-1, 4, 1000}) {
        const std::string old = old_missile(index, true);
        tessera::deserializer d(old, "test");
        d.version = 13;
        EXPECT_THROW(d.read_object_ptr(), tessera::deserializer::error) << index;
    }
}

} // namespace
} // namespace corvane::test
