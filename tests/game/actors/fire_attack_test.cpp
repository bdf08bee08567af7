/*
 * Checks the fire attack that lights a column ahead of the caster and runs along the floor, using
 * the fixture's 16 by 8 room whose bottom row is floor and whose targets record each hit. The
 * tests launch it, then step the game and watch its columns: how they light or fail, how their
 * height rises and sinks, how they spread tile by tile to a wall or a ledge, and how they burn on
 * every eighth frame. The last tests check a column's box, its drawing and its save round trip.
 * Positions are stored in eighths of a pixel, so a 32-pixel tile is 256 units of x.
 */
#include "game/actors/fire_attack.h"
#include "game/sound/sound.h"

#include "floor_room_fixture.h"

#include <cstdlib>
#include <map>
#include <set>

namespace corvane::test {
namespace {

using tessera::FireAttack;
using tessera::game;
using tessera::game_access;
using tessera::ptr;
using tessera::ptr_cast;

// Damage each column hit is expected to record on a target.
constexpr int fire_damage = 6;

class fire_attack_test : public floor_room_test {
protected:
    // Scans every listed object, dead ones included, so a column that failed to light still shows
    // up here until it is removed.
    static std::vector<ptr<FireAttack>> fires() {
        std::vector<ptr<FireAttack>> out;
        for (const ptr<tessera::entity>& o : game_access::objects())
            if (const ptr<FireAttack> f = ptr_cast<FireAttack>(o))
                out.push_back(f);
        return out;
    }

    // The heights of the column after each of its growth steps, until it dies.
    static std::vector<int> growth_heights(const ptr<FireAttack>& column) {
        std::vector<int> heights;
        // The 400-step cap turns a column that never dies into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 400 && column->alive; ++i) {
            step();
            // Only even ages are growth steps, and the death step is not sampled, so callers check
            // the final height separately.
            if (column->alive && column->age % 2 == 0)
                heights.push_back(column->height);
        }
        EXPECT_FALSE(column->alive);
        return heights;
    }
};

TEST_F(fire_attack_test, ALaunchLightsAColumnOneTileAheadOnTheFloorWithARumble) {
    room_.enter();
    EXPECT_FALSE(tessera::live_fire_attack_exists());
    // Pixel 80 is the centre of tile column 2 and direction 2 faces right, so the column should
    // stand at the centre of tile 3: 3*32+16 = 112 pixels, or 896 in eighths.
    ASSERT_TRUE(tessera::launch_fire_attack(2 * 32 + 16, ground, 2));
    const std::vector<ptr<FireAttack>> made = fires();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->x, 8 * (3 * 32 + 16));
    EXPECT_EQ(made[0]->y, 8 * ground);
    EXPECT_EQ(made[0]->flag_id, -1);
    EXPECT_EQ(made[0]->height, 1);
    EXPECT_EQ(made[0]->growth, 1);
    EXPECT_EQ(made[0]->age, 0);
    ASSERT_EQ(sounds_played().size(), 1u);
    EXPECT_EQ(sounds_played()[0]->name(), "rumble");
    EXPECT_TRUE(tessera::live_fire_attack_exists());
}

TEST_F(fire_attack_test, ALaunchFailsWithoutFloorAheadOrAgainstANearWall) {
    struct launch_case {
        const char* name;
        int gap_col;
        int wall_col;
        int from_x;
        int direction;
        bool lit;
    };
    // Each case builds its own room, with an optional gap in the floor and an optional wall
    // column, and launches from the given pixel in the given direction.
    for (const launch_case c :
         {launch_case{"open floor", -1, -1, 80, 2, true},
          launch_case{"open floor leftwards", -1, -1, 80, 6, true},
          launch_case{"gap ahead", 3, -1, 80, 2, false}, launch_case{"gap behind", 1, -1, 80, 2, true},
          launch_case{"wall 16 pixels ahead", -1, 4, 96, 2, false},
          launch_case{"wall 32 pixels ahead", -1, 4, 80, 2, true},
          launch_case{"wall touching", -1, 1, 80, 6, false}}) {
        SCOPED_TRACE(c.name);
        // Clearing the objects and sounds first means each case counts only its own launch and
        // rumble.
        game::clear_objects();
        sounds_played().clear();
        test_room room(16, 8);
        lay_out(room, c.gap_col, c.wall_col);
        room.enter();
        EXPECT_EQ(tessera::launch_fire_attack(c.from_x, ground, c.direction), c.lit);
        EXPECT_EQ(sounds_played().size(), c.lit ? 1u : 0u);
        EXPECT_EQ(tessera::live_fire_attack_exists(), c.lit);
        // A failed column is still listed, dead, and burns nothing before it goes.
        ASSERT_EQ(fires().size(), 1u);
        // The target stands at the column's pixel x, eight pixels above the ground.
        const ptr<target> t = add_target(fires()[0]->x / 8, ground - 8);
        // Frame 8 is a burning frame, so one step is enough for a lit column to hit once, while a
        // failed one hits nothing.
        game_access::set_frame(8);
        step();
        EXPECT_EQ(t->hits.size(), c.lit ? 1u : 0u);
    }
}

TEST_F(fire_attack_test, AFreeColumnRisesFasterSlowsAboveSixtyFourPeaksAndSinksToNothing) {
    room_.enter();
    // This column is built directly instead of launched, in a room with no ceiling, so only its
    // own growth rule limits it.
    const ptr<FireAttack> column(new FireAttack(5 * 32 + 16, ground, 6));
    game::add_object(column);
    // While the height is at most 64, growth goes up by one before it is added: 1+2=3, 3+3=6,
    // 6+4=10, up to 55+11=66. Above 64 it goes down by one each step: 66+10=76, up to a peak of
    // 121 with growth 0. The column then sinks by the mirrored amounts down to 1.
    const std::vector<int> expected = {3,   6,   10,  15,  21,  28,  36,  45,  55,  66,  76,  85,  93,  100,
                                       106, 111, 115, 118, 120, 121, 121, 120, 118, 115, 111, 106, 100, 93,
                                       85,  76,  66,  55,  45,  36,  28,  21,  15,  10,  6,   3,   1};
    EXPECT_EQ(growth_heights(column), expected);
    EXPECT_EQ(column->height, 0);
}

// With rows 0 to 4 solid, only pixel rows 160 to 223 are free, which is 64 pixels above the floor.
TEST_F(fire_attack_test, ACeilingTurnsTheColumnIntoASinkingOne) {
    // Sixty-four free pixels above the floor.
    for (int col = 0; col < 16; ++col)
        for (int row = 0; row < 5; ++row)
            room_.set_bounds(col, row, 15);
    room_.enter();
    const ptr<FireAttack> column(new FireAttack(5 * 32 + 16, ground, 6));
    game::add_object(column);
    // At 55 the next step would reach 66, above the 64 free pixels, so the column turns to sinking
    // instead: 55-9=46, 46-8=38, and each drop is one less than the last, down to 10, when growth
    // reaches 0 and the column dies.
    EXPECT_EQ(growth_heights(column),
              (std::vector<int>{3, 6, 10, 15, 21, 28, 36, 45, 55, 46, 38, 31, 25, 20, 16, 13, 11, 10}));
    EXPECT_EQ(column->growth, 0);
}

// With row 5 solid and row 7 as the floor, only row 6 is free. The column stands at its top pixel,
// 192.
TEST_F(fire_attack_test, AColumnWithNoRoomAboveDiesAtItsFirstGrowthStep) {
    // A tunnel one cell high: the column's top pixel lies right under the ceiling.
    for (int col = 0; col < 16; ++col)
        room_.set_bounds(col, 5, 15);
    room_.enter();
    const ptr<FireAttack> column(new FireAttack(5 * 32 + 16, 6 * 32, 2));
    game::add_object(column);
    // The first step only makes the age odd. The second step is the first growth step, and it
    // finds no room above the column.
    step();
    EXPECT_TRUE(column->alive);
    step();
    EXPECT_FALSE(column->alive);
    EXPECT_EQ(column->growth, 0);
    EXPECT_EQ(column->height, 1);
}

TEST_F(fire_attack_test, TheFireRunsAlongTheFloorATileEveryTwelveStepsUntilAWallOrALedge) {
    struct run_case {
        const char* name;
        int direction;
        int wall_col;
        int gap_col;
        std::set<int> columns;
    };
    // The launch is from tile 1, so rightward runs start at tile 2: a wall in column 8 stops the
    // run after tile 7, and a gap in column 6 stops it after tile 5. Leftward, the first column is
    // at tile 0 and the room's edge ends the run.
    const run_case cases[] = {{"right to a wall", 2, 8, -1, {2, 3, 4, 5, 6, 7}},
                              {"right to a ledge", 2, -1, 6, {2, 3, 4, 5}},
                              {"left to the room's edge", 6, -1, -1, {0}}};
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        game::clear_objects();
        test_room room(16, 8);
        lay_out(room, c.gap_col, c.wall_col);
        room.enter();
        tessera::launch_fire_attack(1 * 32 + 16, ground, c.direction);
        std::set<int> lit;
        std::map<int, int> lit_at;
        // For each tile column (x/256), this records the first step at which a live column stood
        // there. The loop ends when no live fire is left.
        for (int i = 0; i < 300 && tessera::live_fire_attack_exists(); ++i) {
            for (const ptr<FireAttack>& f : fires())
                if (f->alive && lit.insert(f->x / 256).second)
                    lit_at[f->x / 256] = i;
            step();
        }
        EXPECT_FALSE(tessera::live_fire_attack_exists());
        EXPECT_EQ(lit, c.columns);
        // Each tile is lit 12 steps after the one before it. For example, tile 5 of the wall case
        // is lit at step 12*(5-2) = 36. Counting from the smallest listed column also works for
        // the leftward case, which lights only tile 0.
        for (const auto& [col, when] : lit_at)
            EXPECT_EQ(when, 12 * std::abs(col - *c.columns.begin())) << col;
    }
}

TEST_F(fire_attack_test, AColumnBurnsEverythingItTouchesEveryEighthFrame) {
    room_.enter();
    // The column's box is 32 pixels wide with a 16-pixel offset, so it covers pixels 160 to 191
    // across. Its height of 40 reaches nowhere near the target 80 pixels up, and the target at
    // pixel 224 is outside its width.
    const ptr<FireAttack> column(new FireAttack(5 * 32 + 16, ground, 2));
    column->height = 40;
    column->growth = 3;
    game::add_object(column);
    const ptr<target> player_side = add_target(5 * 32 + 16, ground - 20, 1);
    const ptr<target> monster = add_target(5 * 32, ground - 10, 2);
    const ptr<target> above = add_target(5 * 32 + 16, ground - 80);
    const ptr<target> beside = add_target(7 * 32, ground - 10);
    // Of these frames only 8 and 16 are multiples of eight, so each target inside the column is
    // hit exactly twice, on either side.
    for (const int frame : {1, 8, 9, 15, 16}) {
        game_access::set_frame(frame);
        step();
    }
    const std::vector<target::hit> twice = {{10, fire_damage}, {10, fire_damage}};
    EXPECT_EQ(player_side->hits, twice);
    EXPECT_EQ(monster->hits, twice);
    EXPECT_TRUE(above->hits.empty());
    EXPECT_TRUE(beside->hits.empty());
}

TEST_F(fire_attack_test, AColumnStandsOnItsPositionAndGrowsUpwards) {
    FireAttack column(100, 200, 2);
    column.height = 45;
    // The y offset is height minus one (45-1 = 44), so the box stands on the column's position and
    // extends upward.
    EXPECT_EQ(column.get_z(), 19);
    EXPECT_EQ(column.get_width(), 32);
    EXPECT_EQ(column.get_height(), 45);
    EXPECT_EQ(column.get_corner_cutoff(), 16);
    EXPECT_EQ(column.get_x_offset(), 16);
    EXPECT_EQ(column.get_y_offset(), 44);
    EXPECT_FALSE(column.is_collidable());
}

TEST_F(fire_attack_test, AColumnIsDrawnAsTheTopOfTheInfernoTileAsHighAsItStands) {
    FireAttack column(100, 200, 2);
    column.age = 7;
    // A height of 0 still draws one section with an empty source rectangle, and a negative height
    // draws nothing.
    for (const auto& [height, drawn] : {std::pair{45, 1u}, {0, 1u}, {-1, 0u}}) {
        SCOPED_TRACE(height);
        column.height = height;
        calls().sections.clear();
        column.draw_subpixel({0, 0, 0, 0}, 300, 400);
        ASSERT_EQ(calls().sections.size(), drawn);
        if (drawn == 0)
            continue;
        const drawn_section& s = calls().sections[0];
        EXPECT_EQ(s.bitmap.set, "inferno");
        EXPECT_EQ(s.bitmap.tile, 0);
        EXPECT_EQ(s.bitmap.x, 300);
        EXPECT_EQ(s.bitmap.y, 400);
        EXPECT_EQ(s.bitmap.frame, 7);
        EXPECT_EQ(s.bitmap.flags, 0);
        EXPECT_EQ(s.bitmap.alpha, 255);
        // The source rectangle is scaled by 256: the full 32-pixel tile width and the column's
        // height, taken from the tile's top edge. The frame follows the column's age.
        EXPECT_EQ(std::vector<int>({s.sx, s.sy, s.sw, s.sh}),
                  std::vector<int>({0, 0, 32 * 256, height * 256}));
    }
}

TEST_F(fire_attack_test, SavedColumnsComeBackWithTheirFields) {
    const ptr<FireAttack> original(new FireAttack(40, 50, 6));
    original->height = 66;
    original->growth = -3;
    original->age = 21;
    const ptr<FireAttack> back = round_trip(original);
    ASSERT_TRUE(back);
    // Pixel coordinates 40 and 50 come back in eighths as 320 and 400.
    EXPECT_EQ(std::vector<int>(
                  {back->x, back->y, back->flag_id, back->height, back->growth, back->direction, back->age}),
              std::vector<int>({320, 400, -1, 66, -3, 6, 21}));
    const ptr<FireAttack> written = load_one<FireAttack>(save_stream([](tessera::serializer& s) {
        begin_first_object(s, "fire_attack");
        // A stream written by hand, in the same field order as the round trip above: x, y, flag,
        // height, growth, direction and age.
        s << 80 << 160 << -1 << 12 << 5 << 2 << 9;
    }));
    ASSERT_TRUE(written);
    EXPECT_EQ(std::vector<int>({written->height, written->growth, written->direction, written->age}),
              std::vector<int>({12, 5, 2, 9}));
}

} // namespace
} // namespace corvane::test
