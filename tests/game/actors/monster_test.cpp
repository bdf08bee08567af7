/*
 * Tests Monster's life cycle apart from its script built-ins. It covers the init block and hit
 * points, damage masks, lethal hits and the dying phases, cold and radiance, touch damage,
 * drowning, boss bookkeeping, and state changes that run leave and enter blocks along the nested
 * state path. It also checks gravity, the look and entity flags each state sets, and
 * collision-index updates on a state change. Saving and loading are checked through the fixture's
 * round_trip and hand-built streams in the current and older versions. Hand-built streams also
 * show what makes a load fail. Script blocks report through log lines starting with "note", which
 * item_script_notes collects.
 */
#include "game/actors/monster.h"

#include "game/actors/bubble.h"
#include "game/actors/monster_desc.h"
#include "game/world/collision_index.h"
#include "res_archive_writer.h"
#include "util/exception.h"

#include "game/actors/monster_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using tessera::Monster;
using tessera::ptr;
using tessera::value;

// The bounds value test_room::set_bounds takes for a solid cell.
constexpr int solid = 15;
// The flag test_room::set_flags takes for a water cell.
constexpr int water = 1;

// A floor in row 4 of a 10 by 10 room: a 32-pixel monster at pixel y 112 stands on it.
void enter_room_with_floor(test_room& room) {
    // All ten columns of row 4 are made solid before entering, since the room is read when
    // entered.
    for (int col = 0; col < 10; ++col)
        room.set_bounds(col, 4, solid);
    room.enter();
}

// Shorthand for the notes the fixture gathers from log("note ...") calls in script blocks.
std::vector<std::string> notes() {
    return item_script_notes();
}

TEST_F(monster_test, TheInitBlockSetsTheMaximumHitPoints) {
    // The init block runs once at creation and whatever hp it leaves becomes max_hp. The creation
    // argument 7 is visible to it as arg.
    const auto strong = make("init20", "on init:\n    hp = 20\n    aux0 = arg\n", 100, 100, 7);
    EXPECT_EQ(strong->hp, 20);
    EXPECT_EQ(strong->max_hp, 20);
    EXPECT_EQ(strong->aux0, value(7));
    const auto plain = make("plain", "width 8\n");
    // Without an init block a monster starts with 1 hit point, facing right (dir 1), in state 0.
    EXPECT_EQ(plain->hp, 1);
    EXPECT_EQ(plain->max_hp, 1);
    EXPECT_EQ(plain->dir, 1);
    EXPECT_EQ(plain->state, 0);
    EXPECT_EQ(plain->get_width(), 8);
    EXPECT_EQ(plain->x, 800);
}

TEST_F(monster_test, DamagePassesTheImmuneVulnerableAndResistMasks) {
    const struct {
        const char* name;
        const char* masks;
        int amount, type, hp, damage_blocks;
    } cases[] = {
        {"m_vr", "vulnerable fire\nresist fire\n", 5, 6, 15, 1},
        {"m_v", "vulnerable fire\n", 5, 6, 10, 1},
        {"m_r", "resist fire\n", 5, 6, 17, 1},
        {"m_i", "immune fire\nvulnerable fire\n", 5, 6, 20, 0},
        {"m_all", "vulnerable all\nimmune all\n", 5, -1, 15, 1},
        {"m_far", "vulnerable all\n", 5, 9, 15, 1},
    };
    // With hp 20 and 5 fire (type 6) damage: vulnerable doubles to 10, resist leaves 3 of the 5,
    // and both together cancel to 5. Immune wins over vulnerable and skips the damage block. The
    // "all" masks leave type -1 and type 9 untouched.
    for (const auto& k : cases) {
        const auto m = make(k.name, std::string(k.masks) + "no_blood\non init: hp = 20\non damage: aux1 = aux1 + 1\n");
        m->take_damage(k.amount, k.type);
        EXPECT_EQ(m->hp, k.hp) << k.name;
        EXPECT_EQ(m->aux1, value(k.damage_blocks)) << k.name;
        // blocks_missile matches whether the hit got through: true exactly when the damage block
        // ran.
        EXPECT_EQ(m->blocks_missile(k.type), k.damage_blocks == 1) << k.name;
    }
}

TEST_F(monster_test, ALethalHitRunsTheDamageBlockWithOneBeforeHpDrops) {
    const auto m = make("lethal", "on init: hp = 5\n"
                                  "on damage:\n    aux0 = arg\n    aux1 = hp\n"
                                  "on death: log(\"note died\")\n");
    // A hit that leaves hp above zero runs the damage block with arg 0.
    m->take_damage(4, 3);
    EXPECT_EQ(m->aux0, value(0));
    EXPECT_EQ(m->hp, 1);
    m->take_damage(1, 3);
    // The lethal hit runs the damage block with arg 1 while hp still shows 1, and only then drops
    // hp to 0 and runs the death block.
    EXPECT_EQ(m->aux0, value(1));
    EXPECT_EQ(m->aux1, value(1));
    EXPECT_EQ(m->hp, 0);
    EXPECT_FALSE(m->alive);
    EXPECT_EQ(notes(), std::vector<std::string>{"died"});
    // Once dead the monster no longer blocks missiles, and more damage does not rerun the death
    // block.
    EXPECT_FALSE(m->blocks_missile(3));
    m->take_damage(9, 3);
    EXPECT_EQ(notes().size(), 1u);
}

TEST_F(monster_test, ALethalFireHitStartsTheDyingPhase) {
    test_room room(10, 10);
    enter_room_with_floor(room);
    const auto m = make("burning", "on death: log(\"note died\")\n", 100, 112);
    // The monster starts with 1 hit point, so a 1-point fire hit (type 6) is lethal. It starts a
    // dying phase of 32 steps rather than removing the monster at once.
    m->take_damage(1, 6);
    EXPECT_TRUE(m->is_dying());
    EXPECT_EQ(m->hit_timer, 32);
    // For 31 updates the monster stays alive and its death block waits. The 32nd update ends the
    // phase and runs it.
    for (int step = 0; step < 31; ++step)
        m->update();
    EXPECT_TRUE(m->alive);
    EXPECT_TRUE(notes().empty());
    m->update();
    EXPECT_FALSE(m->alive);
    EXPECT_EQ(notes(), std::vector<std::string>{"died"});
}

TEST_F(monster_test, AFrozenMonsterLandingEndsItsDyingPhaseAtOnce) {
    test_room room(10, 10);
    enter_room_with_floor(room);
    const auto m = make("shatter", "width 8\nheight 8\nx_offset 4\ny_offset 4\n", 100, 124);
    // Type 0 is cold. The lethal cold hit freezes the monster, whose box rests on the floor from
    // pixel y 124.
    m->take_damage(1, 0);
    m->update();
    // Landing cuts the dying timer to 1, so the next update ends the phase.
    EXPECT_EQ(m->hit_timer, 1);
    m->update();
    EXPECT_FALSE(m->alive);
}

TEST_F(monster_test, ColdHoldsTheMonsterStillWhileTheTintRuns) {
    test_room room(10, 10);
    enter_room_with_floor(room);
    const struct {
        const char* name;
        const char* flags;
        int acted_in_11_steps;
    } cases[] = {{"cold_plain", "", 0}, {"cold_no_freeze", "no_freeze\n", 5}, {"cold_no_chill", "no_chill\n", 11},
                 {"cold_no_blood", "no_blood\n", 11}};
    // A 3-point cold hit holds the monster still: in 11 steps a plain kind runs neither its update
    // block nor its frame. no_freeze lets 5 steps through, while no_chill or no_blood let all 11
    // run. Each kind acts again on step 12.
    for (const auto& k : cases) {
        const auto m = make(k.name, std::string(k.flags) + "on init: hp = 10\non update: aux0 = aux0 + 1\n", 100, 112);
        m->take_damage(3, 0);
        EXPECT_EQ(m->hp, 7);
        for (int step = 0; step < 11; ++step)
            m->update();
        EXPECT_EQ(m->aux0, value(k.acted_in_11_steps)) << k.name;
        // The frame advances once for each step the update block runs, so it tracks aux0.
        EXPECT_EQ(m->frame, k.acted_in_11_steps) << k.name;
        m->update();
        EXPECT_EQ(m->aux0, value(k.acted_in_11_steps + 1)) << k.name;
    }
}

TEST_F(monster_test, RadianceMeltsColdDamageAway) {
    const auto m = make("warm", "no_blood\non init: hp = 10\n");
    m->radiance = 40;
    m->take_damage(2, 0);
    // Radiance pays 16 per point of cold damage first: 40 covers 2 points and leaves 8, and hp is
    // untouched.
    EXPECT_EQ(m->radiance, 8);
    EXPECT_EQ(m->hp, 10);
    // A 3-point cold hit that 8 radiance cannot cover costs 2 hit points and leaves the radiance
    // at 8.
    m->take_damage(3, 0);
    EXPECT_EQ(m->radiance, 8);
    EXPECT_EQ(m->hp, 8);
    m->radiance = 16;
    // 16 radiance covers exactly one point and falls to 0.
    m->take_damage(1, 0);
    EXPECT_EQ(m->radiance, 0);
    EXPECT_EQ(m->hp, 8);
}

TEST_F(monster_test, CustomDeathRemovesTheMonsterInTheSameStep) {
    const auto m = make("custom", "custom_death\non init: hp = 4\non death: log(\"note died\")\n");
    // custom_death skips the dying phase: hit_timer stays 0 and the death block runs in the same
    // call.
    m->take_damage(9, 6);
    EXPECT_FALSE(m->alive);
    EXPECT_EQ(m->hit_timer, 0);
    EXPECT_EQ(m->hp, 0);
    EXPECT_EQ(notes(), std::vector<std::string>{"died"});
}

TEST_F(monster_test, AKindWithStateFifteenLivesOnInIt) {
    const auto m = make("ghostly", "on init: hp = 3\n"
                                   "on death: log(\"note death\")\n"
                                   "on leave_state: log(\"note leave 0\")\n"
                                   "touch_damage 2\n"
                                   "on update: aux0 = aux0 + 1\n"
                                   "state 15:\n"
                                   "    on enter_state: log(\"note enter 15\")\n");
    const ptr<target> player(new target(100, 100));
    tessera::game_access::set_player(player);
    m->frame = 9;
    // A kind with a state 15 block is not removed by a lethal hit. It moves to state 15 with frame
    // 0, running the enter block before the death block. The leave block of state 0 does not run.
    m->take_damage(3, 6);
    EXPECT_TRUE(m->alive);
    EXPECT_EQ(m->state, 15);
    EXPECT_EQ(m->frame, 0);
    EXPECT_EQ(m->hp, 0);
    EXPECT_EQ(notes(), (std::vector<std::string>{"enter 15", "death"}));
    EXPECT_FALSE(m->blocks_missile(6));
    // hit_timer is cleared so this update is not held by the hit. Frame 8 is a frame on which
    // touch damage lands.
    m->hit_timer = 0;
    tessera::game_access::set_frame(8);
    m->update();
    EXPECT_EQ(m->aux0, value(1));
    EXPECT_EQ(player->hits.size(), 1u);
    // Further damage after death does not run the death block again.
    m->take_damage(5, 4);
    EXPECT_EQ(notes().size(), 2u);
}

TEST_F(monster_test, AMonsterUnderWaterDrownsAfter32Steps) {
    test_room room(10, 10);
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            room.set_flags(col, row, water);
    room.enter();
    const auto m = make("fish", "on init: hp = 10\n");
    // Frame 8 is kept for the first 32 steps. underwater_steps counts to 32 without any damage.
    tessera::game_access::set_frame(8);
    for (int step = 0; step < 32; ++step)
        m->update();
    EXPECT_EQ(m->underwater_steps, 32);
    EXPECT_EQ(m->hp, 10);
    // Past 32 steps, frame 9 still does no harm, while frame 16 takes 2 hit points and releases
    // one Bubble into the object list.
    tessera::game_access::set_frame(9);
    m->update();
    EXPECT_EQ(m->hp, 10);
    tessera::game_access::set_frame(16);
    m->update();
    EXPECT_EQ(m->hp, 8);
    const auto objects = tessera::game::get_objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(dynamic_cast<tessera::Bubble*>(objects[0].get()), nullptr);
    // With no level the monster is no longer under water and its count starts over.
    tessera::game::set_level(nullptr);
    m->update();
    EXPECT_EQ(m->underwater_steps, 0);
}

TEST_F(monster_test, TouchDamageWithDamageAllSparesOnlyItsOwnSide) {
    const struct {
        const char* name;
        int side;
        std::vector<bool> hurt; // targets of sides 0, 1, 2
    } cases[] = {{"touch0", 0, {true, true, true}}, {"touch2", 2, {true, true, false}}};
    // Touch damage lands on frame 8 but not frame 7. Alignment 0 hurts targets of every side,
    // including side 0. Any other alignment spares only targets of its own side.
    for (const auto& k : cases) {
        tessera::game::clear_objects();
        std::vector<ptr<target>> targets;
        for (int side = 0; side < 3; ++side) {
            targets.emplace_back(new target(100, 100, ~0u, side));
            tessera::game::add_object(targets.back());
        }
        const auto m = make(k.name, "damage_all\ntouch_damage 3 fire\nalignment " + std::to_string(k.side) + "\n");
        tessera::game_access::set_frame(7);
        m->update();
        for (const auto& t : targets)
            EXPECT_TRUE(t->hits.empty());
        tessera::game_access::set_frame(8);
        m->update();
        for (int side = 0; side < 3; ++side) {
            EXPECT_EQ(targets[std::size_t(side)]->hits.size(), k.hurt[std::size_t(side)] ? 1u : 0u)
                << k.name << " side " << side;
        }
        // "fire" sets the damage kind 6 on the hit, with amount 3.
        EXPECT_EQ(targets[1]->hits[0], (target::hit{3, 6}));
    }
}

TEST_F(monster_test, TouchDamageWithoutDamageAllHurtsOnlyThePlayer) {
    // The player is on side 1, so touch damage reaches it even from a monster of alignment 1. The
    // bystander is never hurt without damage_all.
    const ptr<target> player(new target(110, 100, ~0u, 1));
    const ptr<target> bystander(new target(100, 100, ~0u, 0));
    tessera::game::add_object(bystander);
    tessera::game_access::set_player(player);
    const auto m = make("friendly_spikes", "alignment 1\ntouch_damage 2\n");
    tessera::game_access::set_frame(16);
    m->update();
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0], (target::hit{2, 3}));
    EXPECT_TRUE(bystander->hits.empty());
    // Once the player is out of reach, later updates add no hits.
    player->set_x(200);
    m->update();
    EXPECT_EQ(player->hits.size(), 1u);
}

TEST_F(monster_test, WithoutAPlayerTouchDamageHurtsNoOne) {
    const auto m = make("lonely_spikes", "touch_damage 2\n");
    tessera::game_access::set_frame(16);
    m->update();
    // Having no player does not stop the update: the frame still advances to 1.
    EXPECT_EQ(m->frame, 1);
}

TEST_F(monster_test, BossesCountTheirBarsEvenWithoutTheBarTiles) {
    const auto boss = make("big_boss_without_bars", "boss\n");
    const auto minion = make("small_minion", "width 4\n");
    tessera::game::num_bosses = 0;
    // Each draw_hud call by a boss adds one to num_bosses, and minions add nothing. The boss drawn
    // twice counts 2.
    boss->draw_hud();
    minion->draw_hud();
    boss->draw_hud();
    EXPECT_EQ(tessera::game::num_bosses, 2);
}

TEST_F(monster_test, OnlyBossesAreAlwaysActive) {
    // boss implies always active, as does the always_active line. A plain kind is neither.
    EXPECT_TRUE(make("big_boss", "boss\n")->is_always_active());
    EXPECT_TRUE(make("busy", "always_active\n")->is_always_active());
    EXPECT_FALSE(make("minion", "width 4\n")->is_always_active());
}

TEST_F(monster_test, StateChangesRunTheLeaveAndEnterBlocksAlongThePath) {
    const char* file = "state 1:\n"
                       "    on enter_state: log(\"note enter 1\")\n"
                       "    on leave_state: log(\"note leave 1\")\n"
                       "    state 2:\n"
                       "        on enter_state: log(\"note enter 2\")\n"
                       "        on leave_state:\n"
                       "            aux0 = frame\n"
                       "            log(\"note leave 2\")\n"
                       "    state 3:\n"
                       "        on enter_state: log(\"note enter 3\")\n"
                       "state 4:\n"
                       "    on enter_state: log(\"note enter 4\")\n";
    const struct {
        int from, to;
        std::vector<std::string> notes;
    } cases[] = {
        {0, 2, {"enter 1", "enter 2"}},
        {2, 3, {"leave 2", "enter 3"}},
        {2, 4, {"leave 2", "leave 1", "enter 4"}},
        {3, 1, {}},
        {1, 1, {}},
    };
    const auto m = make("nested", file);
    // Each case starts from a written state and frame 5, then calls set_state. Moving between
    // nested states leaves from the inner state outwards up to the shared parent and enters
    // downwards from it. A state already on the path is neither left nor entered, so 3 to 1 runs
    // nothing.
    for (const auto& k : cases) {
        item_script_notes().clear();
        m->state = k.from;
        m->frame = 5;
        m->aux0 = 0;
        m->set_state(k.to);
        // The blocks run before the state changes: they still see the old frame.
        EXPECT_EQ(m->aux0, value(k.from == 2 ? 5 : 0));
        EXPECT_EQ(notes(), k.notes) << k.from << " to " << k.to;
        EXPECT_EQ(m->state, k.to);
        // The frame is reset only when the state changes. set_state to the current state keeps
        // frame 5.
        EXPECT_EQ(m->frame, k.from == k.to ? 5 : 0);
    }
}

TEST_F(monster_test, GravityFallsSlidesAndStopsOnTheGround) {
    test_room room(10, 10);
    enter_room_with_floor(room);
    const auto standing = make("stander", "width 8\n", 100, 112);
    // On the floor, each call answers true and dy climbs by 1 up to a cap of 64 without moving the
    // monster.
    for (int step = 0; step < 70; ++step)
        EXPECT_TRUE(standing->apply_gravity());
    EXPECT_EQ(standing->dy, 64);
    EXPECT_EQ(standing->y, 112 * 8);

    const auto falling = make("faller", "width 8\n", 100, 40);
    falling->dy = 10;
    // In the air the call answers false. dy first grows by one to 11 and then moves y by 2 × dy
    // eighths, here 22.
    EXPECT_FALSE(falling->apply_gravity());
    EXPECT_EQ(falling->dy, 11);
    EXPECT_EQ(falling->y, 40 * 8 + 22);

    const auto rising = make("riser", "width 8\n", 100, 40);
    rising->dy = -4;
    EXPECT_FALSE(rising->apply_gravity());
    // A rising monster slows: dy -4 becomes -3 and y moves up by 6 eighths.
    EXPECT_EQ(rising->dy, -3);
    EXPECT_EQ(rising->y, 40 * 8 - 6);
}

TEST_F(monster_test, ALoadedSpeedOfAnySizeRisesOrFallsToTheWallWithoutOverflow) {
    test_room room(10, 10);
    room.wall_round();
    room.enter();
    // Which way a step of gravity takes the monster (-1 up, 1 down), and whether it says
    // it was stopped.
    const struct {
        int dy, way;
        bool stopped;
    } cases[] = {
        {INT_MIN, -1, false},
        {-1342341120, -1, false},
        {INT_MAX, 1, true},
        {1073741824, 1, true},
    };
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& c : cases) {
        const auto saved = make("hurled", "width 8\n", 160, 160);
        saved->dy = c.dy;
        // The extreme dy goes through a save and load so the loaded monster carries it. The move
        // must then head the way dy points and stop at the wall round the room without wrapping.
        const auto m = round_trip(saved);
        EXPECT_EQ(m->apply_gravity(), c.stopped) << c.dy;
        EXPECT_EQ(sign(m->y - 160 * 8), c.way) << c.dy;
    }
}

TEST_F(monster_test, HpSetToZeroByAScriptLeavesTheMonsterInert) {
    const auto m = make("inert", "on update:\n    aux0 = aux0 + 1\n    if aux0 == 3: hp = 0\n");
    // Once the script sets hp to 0 the update block stops running. aux0 stays at 3 over six steps,
    // yet the monster is not removed.
    for (int step = 0; step < 6; ++step)
        m->update();
    EXPECT_EQ(m->aux0, value(3));
    EXPECT_TRUE(m->alive);
}

TEST_F(monster_test, InteractAndNotifyRunTheirBlocks) {
    const auto talker = make("talker", "on interact: log(\"note hello\")\n"
                                       "on notify:\n    aux0 = event()\n    aux1 = arg\n");
    // interact answers whether the kind has an interact block.
    EXPECT_TRUE(talker->interact());
    // notify passes its first argument as event() and its second as arg.
    talker->notify(7, 2);
    EXPECT_EQ(talker->aux0, value(7));
    EXPECT_EQ(talker->aux1, value(2));
    EXPECT_EQ(notes(), std::vector<std::string>{"hello"});
    const auto mute = make("mute", "width 4\n");
    EXPECT_FALSE(mute->interact());
}

TEST_F(monster_test, TheLookFollowsTheStateAndTheDrawBlockDrawsRelativeToIt) {
    const auto m = make("painted", "appearance shape32 0 | shape32 - 1 2 3\n"
                                   "on draw: draw_bar(1, 2, 3, 4, 0xFF00)\n"
                                   "state 1:\n    appearance shape32 2\n");
    m->frame = 6;
    // The state 0 appearance has two layers. The second gives tile 1 with flag 0x40 from the "-",
    // offsets 2 and 3, the monster's current frame 6, and tint.
    const auto layers = m->get_bitmap_descs();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].sequence.tile, 1);
    EXPECT_EQ(layers[1].sequence.flags, 0x40);
    EXPECT_EQ(layers[1].x, 2);
    EXPECT_EQ(layers[1].y, 3);
    EXPECT_EQ(layers[1].frame, 6);
    EXPECT_TRUE(layers[1].tintable);
    const auto drawn = draw(*m, 1000, 2000);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(calls().bars.size(), 1u);
    // draw_bar's pixel arguments are scaled by 256 and added to the draw position: 1 and 2 pixels
    // become 256 and 512.
    EXPECT_EQ(calls().bars[0].x, 1000 + 256);
    EXPECT_EQ(calls().bars[0].y, 2000 + 512);
    EXPECT_EQ(calls().bars[0].w, 768);
    EXPECT_EQ(calls().bars[0].h, 1024);
    m->set_state(1);
    // State 1 sets its own appearance with a single layer.
    EXPECT_EQ(m->get_bitmap_descs().size(), 1u);
}

TEST_F(monster_test, StateFlagsAnswerTheEntityQuestions) {
    const auto m = make("flagged", "z 12\nsolid\nceiling_crawler\nno_leave\nalignment 5\nsplatter green\n"
                                   "speech_offset 6 -9\nwidth 20\nheight 22\nx_offset 3\ny_offset 4\ncorner_cutoff 2\n"
                                   "state 1:\n    width 30\n");
    EXPECT_EQ(m->get_z(), 12);
    EXPECT_TRUE(m->is_wall());
    EXPECT_TRUE(m->is_ceiling_crawler());
    EXPECT_FALSE(m->can_leave_level());
    EXPECT_EQ(m->get_alignment(), 5);
    // splatter green gives gib type 1.
    EXPECT_EQ(m->get_gib_type(), 1);
    EXPECT_EQ(m->get_speech_x_offset(), 6);
    m->dir = 0;
    // The speech x offset is mirrored for a left-facing monster: 6 becomes -6, while the y offset
    // keeps its sign.
    EXPECT_EQ(m->get_speech_x_offset(), -6);
    EXPECT_FALSE(m->is_facing_right());
    EXPECT_EQ(m->get_speech_y_offset(), -9);
    EXPECT_EQ(m->get_height(), 22);
    EXPECT_EQ(m->get_x_offset(), 3);
    EXPECT_EQ(m->get_y_offset(), 4);
    EXPECT_EQ(m->get_corner_cutoff(), 2);
    m->set_state(1);
    // A state's width replaces the kind's, 30 rather than 20.
    EXPECT_EQ(m->get_width(), 30);
}

// The collision index keeps apart the walls that most moves ask for; a state that makes a
// monster a wall reaches it at once, whoever changed the state.
TEST_F(monster_test, AStateThatMakesAWallIsSeenByTheStepsWallQueries) {
    const auto gate = make("gate", "width 32\nheight 32\nstate 1:\n    solid\n    width 64\n", 100, 100);
    const auto asker = make("asker", "width 8\nheight 8\n", 500, 500);
    tessera::game::add_object(gate);
    tessera::game::add_object(asker);
    // The step object scopes the collision index for this test. The query spans 400 pixels each
    // way so both monsters are inside it.
    const tessera::collision_index::step step;
    const auto walls = [&asker] {
        return tessera::collision_index::objects_in(*asker, 0, 0, 8 * 400, 8 * 400, &tessera::entity::is_wall).size();
    };
    EXPECT_EQ(walls(), 0u);
    // Only state 1 is solid, so entering it puts the gate among the walls and leaving it takes the
    // gate out again.
    gate->set_state(1);
    EXPECT_EQ(walls(), 1u);
    gate->set_state(0);
    EXPECT_EQ(walls(), 0u);
}

TEST_F(monster_test, SavesEveryField) {
    const auto m = make("saved", "state 3:\n    width 8\n", 12, 34);
    m->hp = 7;
    m->max_hp = 9;
    m->dir = 0;
    m->dy = -3;
    m->state = 3;
    m->frame = 11;
    m->speed = 4;
    m->aux0 = value("text");
    m->aux1 = 5;
    m->underwater_steps = 6;
    m->radiance = 2;
    const auto loaded = round_trip(m);
    // The loaded monster refers to the same kind description, not a copy. x 12 comes back as 96
    // eighths.
    EXPECT_EQ(&loaded->kind(), &m->kind());
    EXPECT_EQ(loaded->x, 96);
    EXPECT_EQ(loaded->hp, 7);
    EXPECT_EQ(loaded->max_hp, 9);
    EXPECT_EQ(loaded->dir, 0);
    EXPECT_EQ(loaded->dy, -3);
    EXPECT_EQ(loaded->state, 3);
    EXPECT_EQ(loaded->frame, 11);
    EXPECT_EQ(loaded->speed, 4);
    EXPECT_EQ(loaded->aux0.to_string(), "text");
    EXPECT_EQ(loaded->aux1, value(5));
    EXPECT_EQ(loaded->underwater_steps, 6);
    EXPECT_EQ(loaded->radiance, 2);
    EXPECT_EQ(loaded->get_width(), 8);
}

TEST_F(monster_test, OlderStreamsAreRead) {
    monster_kind("old", "width 8\n");
    // A version 6 stream has two header fields fewer than the current layout and writes a trailing
    // value after the underwater count. hp, state, speed, the aux values and underwater_steps
    // still land in their fields.
    const auto v6 = load_one<Monster>(save_stream(
        [](tessera::serializer& s) {
            begin_first_object(s, "monster");
            s << 8 << 16 << -1 << 0 << 0;
            s << std::string("old") << 3 << 4 << 1 << 2 << 5 << 6;
            s << 7 << value(8) << value(9) << 100 << 10 << 200;
        },
        6));
    EXPECT_EQ(v6->hp, 3);
    EXPECT_EQ(v6->state, 5);
    EXPECT_EQ(v6->speed, 7);
    EXPECT_EQ(v6->aux0, value(8));
    EXPECT_EQ(v6->aux1, value(9));
    EXPECT_EQ(v6->underwater_steps, 10);
    // A version 4 stream has no separate speed: aux0 and aux1 come from plain integers and the
    // speed reads back equal to aux1. The frame is the sixth value after the name, 6.
    const auto v4 = load_one<Monster>(save_stream(
        [](tessera::serializer& s) {
            begin_first_object(s, "monster");
            s << 8 << 16 << -1;
            s << std::string("old") << 3 << 4 << 1 << 2 << 5 << 6;
            s << 11 << 12 << 100 << 13 << 200;
        },
        4));
    EXPECT_EQ(v4->aux0, value(11));
    EXPECT_EQ(v4->aux1, value(12));
    EXPECT_EQ(v4->speed, 12);
    EXPECT_EQ(v4->underwater_steps, 13);
    EXPECT_EQ(v4->frame, 6);
}

TEST_F(monster_test, ASavedStateOutsideTheSixteenOrAnUnknownKindFailsTheLoad) {
    monster_kind("bad_state", "width 8\n");
    const struct {
        const char* kind;
        int state;
    } cases[] = {{"bad_state", 16}, {"bad_state", -1}, {"no_such_kind", 0}};
    // A saved state outside 0 to 15, or a kind name with no file, fails the load with the
    // deserializer's own error.
    for (const auto& k : cases) {
        const std::string stream = save_stream([&k](tessera::serializer& s) {
            begin_first_object(s, "monster");
            s << 8 << 16 << -1 << 0 << 0 << 0;
            s << std::string(k.kind) << 3 << 4 << 1 << 2 << k.state << 6;
            s << 7 << value(8) << value(9) << 10;
        });
        tessera::deserializer d(stream, "savegame");
        EXPECT_THROW(d.read_object_ptr(), tessera::deserializer::error) << k.kind << " " << k.state;
    }
}

// The pack is at fault, not the stream: the load fails with the file's own error, which
// names it.
TEST_F(monster_test, ASavedKindWhoseFileFailsItsChecksumFailsTheLoadWithThatError) {
    const std::string member = "monsters/cracked.txt";
    tools::res_written cracked = tools::write_res_archive({{member, "width 8\n"}}, {});
    // One bit of the member's first data byte is flipped, so the bytes no longer match the
    // archive's checksum.
    cracked.bytes[cracked.members.at(0).data_pos] ^= 0x20;
    monster_folder().put("cracked.res", cracked.bytes);
    // Adding the damaged archive still succeeds, so the checksum fails only when the kind file is
    // read during the load.
    ASSERT_TRUE(tessera::data_files.add_res_archive(monster_folder().at("cracked.res")));
    const std::string stream = save_stream([](tessera::serializer& s) {
        begin_first_object(s, "monster");
        s << 8 << 16 << -1 << 0 << 0 << 0;
        s << std::string("cracked") << 3 << 4 << 1 << 2 << 0 << 6;
        s << 7 << value(8) << value(9) << 10;
    });
    tessera::deserializer d(stream, "savegame");
    try {
        d.read_object_ptr();
        ADD_FAILURE() << "the load went on";
    } catch (const tessera::deserializer::error& e) {
        ADD_FAILURE() << "the stream was blamed: " << e.what();
    } catch (const std::exception& e) {
        // The error names the member file whose checksum failed.
        EXPECT_EQ(exception_text(e), "Invalid sha512 checksum on file " + member);
    }
}

} // namespace
} // namespace corvane::test
