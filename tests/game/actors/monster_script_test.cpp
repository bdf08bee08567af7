/*
 * Tests the script-facing side of Monster through call_method and set_attribute: the built-ins and
 * predefined names the monster compiler knows, the attributes scripts read and write, and the
 * movement, attack, sound, particle, beam and drawing built-ins. Each test builds a monster of its
 * own kind through the fixture's make. It then checks the fields and the objects spawned into the
 * game's object list, or the log lines, sounds and bars the fixture records. Positions are given
 * in pixels and stored in eighths of a pixel, so a monster made at 100 has x 800. Speeds are kept
 * in quarter pixels.
 */
#include "game/actors/monster.h"

#include "game/actors/beam.h"
#include "game/actors/fire_attack.h"
#include "game/actors/inventory_object.h"
#include "game/actors/missile.h"
#include "game/actors/monster_compiler.h"
#include "game/actors/particle.h"
#include "game/script/scripting_error.h"
#include "game/sound/sound.h"

#include "game/actors/monster_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using tessera::Monster;
using tessera::ptr;
using tessera::value;
using tessera::value_vector;

// Passed to test_room::set_bounds to make a cell solid ground, as the ledge test needs.
constexpr int solid_cell = 15;

// Wraps call_method so a test can name a built-in as plain text. The qstring is made on each call.
value call(Monster& m, const char* name, const value_vector& args = {}) {
    return m.call_method(qstring(name), args);
}

// Scans the whole game object list and keeps what dynamic_cast accepts, so a test sees only the
// objects of one type it spawned.
template <typename T> std::vector<T*> objects_of() {
    std::vector<T*> out;
    for (const auto& o : tessera::game::get_objects())
        if (auto* t = dynamic_cast<T*>(o.get()))
            out.push_back(t);
    return out;
}

TEST(MonsterCompiler, TheMonsterBuiltInsFollowTheGeneralOnes) {
    const char* const builtins[] = {"player_is_below", "face_player",  "horiz_player_dist", "vert_player_dist",
                                    "facing_player",   "player_facing_self", "draw_bar",    "draw_thread",
                                    "there_is_no_inferno", "player_ducking", "intersects_player", "event"};
    // The monster built-ins are numbered on from the general compiler's last id in the listed
    // order. Twelve names ending at 53 pin max_id at 41.
    int id = tessera::GenericCompiler::max_id;
    for (const char* name : builtins)
        EXPECT_EQ(tessera::monster_compiler().get_id(name, false, -1, false), id++) << name;
    EXPECT_EQ(id, 53);
    // Implicit attributes can be used in a script without a receiver. face is a method but not one
    // of them.
    for (const char* name : {"x", "dx", "state", "aux1", "at_ledge", "launch_missile", "melee_strike", "die",
                             "launch_upward_light_beam", "play_sound", "play_displaced_sound"})
        EXPECT_TRUE(tessera::monster_compiler().is_implicit_attribute(qstring(name))) << name;
    EXPECT_FALSE(tessera::monster_compiler().is_implicit_attribute(qstring("face")));
}

TEST(MonsterCompiler, TheNamesAMonsterAnswersArePredefined) {
    const struct {
        const char* name;
        int id;
    } names[] = {{"x", 4},
                 {"y", 35},
                 {"state", 234},
                 {"dir", 242},
                 {"hp", 268},
                 {"die", 288},
                 {"alignment", 289},
                 {"dx", 375},
                 {"speed", 376},
                 {"dy", 377},
                 {"frame", 378},
                 {"aux0", 379},
                 {"aux1", 380},
                 {"apply_gravity", 381},
                 {"ceiling_walk_without_falling", 382},
                 {"walk_without_falling", 383},
                 {"reverse_direction", 384},
                 {"move_horiz", 385},
                 {"move_vert", 386},
                 {"at_ledge", 387},
                 {"launch_missile", 388},
                 {"melee_strike", 389},
                 {"drop_item", 390},
                 {"launch_fire_attack", 391},
                 {"launch_light_beam", 392},
                 {"launch_downward_light_beam", 393},
                 {"launch_upward_light_beam", 394},
                 {"play_sound", 399},
                 {"play_displaced_sound", 400},
                 {"face", 401},
                 {"class_name", 402},
                 {"emit_particle", 403},
                 {"radiance", 404}};
    // The table pins each interned name id, so any change in the order names are interned shows up
    // here.
    for (const auto& n : names)
        EXPECT_EQ(qstring(n.name).id(), n.id) << n.name;
}

using monster_script_test = monster_test;

TEST_F(monster_script_test, DxIsTheSignedSpeed) {
    const auto m = make("dx_kind", "width 8\n");
    m->dir = 0;
    m->speed = 3;
    // dx reads the speed signed by the facing: dir 0 (left) with speed 3 gives -3.
    EXPECT_EQ(call(*m, "dx"), value(-3));
    const struct {
        int written, dir, speed;
    } cases[] = {{-5, 0, 5}, {0, 1, 0}, {7, 1, 7}};
    // Writing dx splits it back: a negative value sets dir 0 and the magnitude as speed. Zero
    // counts as facing right (dir 1, speed 0).
    for (const auto& k : cases) {
        m->set_attribute(qstring("dx"), k.written);
        EXPECT_EQ(m->dir, k.dir) << k.written;
        EXPECT_EQ(m->speed, k.speed) << k.written;
    }
    // A non-number written to dx is a scripting error, not a silent zero.
    EXPECT_THROW(m->set_attribute(qstring("dx"), value("fast")), tessera::scripting_error);
}

TEST_F(monster_script_test, AttributesReadAndWriteTheirFields) {
    const auto m = make("attr_kind", "width 8\n");
    // These attributes store what is written as-is, so 9 reads back as 9 for each.
    for (const char* name : {"dir", "hp", "speed", "dy", "frame", "aux0", "aux1", "radiance", "x"}) {
        m->set_attribute(qstring(name), 9);
        EXPECT_EQ(call(*m, name), value(9)) << name;
    }
    m->set_attribute(qstring("aux0"), value("held"));
    EXPECT_EQ(m->aux0.to_string(), "held");
    EXPECT_EQ(call(*m, "class_name").to_string(), "attr_kind");
    // A kind file that sets no alignment leaves the monster on side 2.
    EXPECT_EQ(call(*m, "alignment"), value(2));
    call(*m, "die");
    EXPECT_FALSE(m->alive);
}

TEST_F(monster_script_test, StateNumbersAreTakenModuloSixteen) {
    const auto m = make("state_kind", "state 1:\n    on enter_state: log(\"note enter 1\")\n"
                                      "state 15:\n    on enter_state: log(\"note enter 15\")\n");
    m->set_attribute(qstring("state"), 1);
    m->frame = 4;
    item_script_notes().clear();
    // 17 wraps to 1, the current state. Writing the attribute still zeroes the frame, but no enter
    // block runs because the state does not change.
    m->set_attribute(qstring("state"), 17);
    EXPECT_EQ(m->state, 1);
    EXPECT_EQ(m->frame, 0);
    EXPECT_TRUE(item_script_notes().empty());
    // -1 wraps to 15 (not -1), and the change runs state 15's enter block.
    m->set_attribute(qstring("state"), -1);
    EXPECT_EQ(m->state, 15);
    EXPECT_EQ(item_script_notes(), std::vector<std::string>{"enter 15"});
    EXPECT_EQ(call(*m, "state"), value(15));
}

TEST_F(monster_script_test, MovesGoBySpeedOrByPixels) {
    test_room room(10, 10);
    room.enter();
    const auto m = make("mover", "width 8\nheight 8\nx_offset 4\ny_offset 4\n", 100, 100);
    m->speed = 4;
    // Speed 4 quarter pixels is one pixel, 8 eighths. Facing right (dir 1 by default) moves x from
    // 800 to 808, and the call answers the distance moved in eighths.
    EXPECT_EQ(call(*m, "move_horiz"), value(8));
    EXPECT_EQ(m->x, 808);
    m->dir = 1;
    // An argument overrides the speed with a pixel count: -2 pixels is 16 eighths, so x goes back
    // to 792 and the call still answers 16.
    EXPECT_EQ(call(*m, "move_horiz", {-2}), value(16));
    EXPECT_EQ(m->x, 792);
    m->dir = 0;
    // Facing left turns the same speed into a step to the left: 792 - 8 = 784.
    EXPECT_EQ(call(*m, "move_horiz"), value(8));
    EXPECT_EQ(m->x, 784);
    m->dy = -3;
    // move_vert uses dy: -3 quarter pixels is 6 eighths up, so y drops from 800 to 794.
    EXPECT_EQ(call(*m, "move_vert"), value(6));
    EXPECT_EQ(m->y, 794);
    // As with move_horiz, an argument is pixels: 1 pixel moves y down 8 to 802.
    EXPECT_EQ(call(*m, "move_vert", {1}), value(8));
    EXPECT_EQ(m->y, 802);
    // reverse_direction flips dir and answers the new value.
    EXPECT_EQ(call(*m, "reverse_direction"), value(1));
    EXPECT_EQ(call(*m, "reverse_direction"), value(0));
}

TEST_F(monster_script_test, AWalkerFindsTheLedge) {
    test_room room(10, 10);
    for (int col = 0; col < 4; ++col)
        room.set_bounds(col, 4, solid_cell);
    room.enter();
    const auto m = make("ledge_walker", "width 8\nheight 8\nx_offset 4\ny_offset 4\n", 100, 124);
    // Standing in the middle of the four solid floor cells, the walker is not at a ledge.
    EXPECT_EQ(call(*m, "at_ledge"), value(0));
    m->speed = 4;
    // At one pixel a step, 40 steps from pixel 100 would carry the walker to 140.
    // walk_without_falling must stop it before the floor ends.
    for (int step = 0; step < 40; ++step)
        call(*m, "walk_without_falling");
    // x is in eighths, so dividing by 8 gives the pixel the walker stopped at.
    EXPECT_LT(m->x / 8, 128);
    EXPECT_EQ(call(*m, "at_ledge"), value(1));
    // Only the facing side counts: turned back towards the floor, the walker is not at the ledge.
    m->dir = 0;
    EXPECT_EQ(call(*m, "at_ledge"), value(0));
}

TEST_F(monster_script_test, LaunchMissileMirrorsWithTheFacing) {
    const auto m = make("archer", "alignment 3\n", 100, 50);
    m->dir = 0;
    // The offsets are mirrored for a left-facing monster: 10 pixels ahead becomes 100 - 10 = 90
    // and y 50 - 4 = 46. The speed 3 becomes a leftward dx.
    EXPECT_EQ(call(*m, "launch_missile", {value("BOLT"), 10, -4, 3, 0}), value(0));
    const auto missiles = objects_of<tessera::Missile>();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0]->x, 90 * 8);
    EXPECT_EQ(missiles[0]->y, 46 * 8);
    // Three pixels a step to the left, kept in quarter pixels.
    EXPECT_EQ(missiles[0]->dx, -12);
    // The missile takes its side from the monster that launched it, here 3.
    EXPECT_EQ(missiles[0]->get_alignment(), 3);
}

TEST_F(monster_script_test, MeleeStrikeHitsAPlayerOverlappingTheBox) {
    const auto m = make("brute", "width 8\n", 100, 100);
    // The arguments are the x and y offset of the box, its width and height, and the damage.
    // Facing left mirrors the box around the monster's x.
    const value_vector strike = {8, -16, 24, 16, 2};
    // With no player set, the strike hits nothing and answers 0.
    EXPECT_EQ(call(*m, "melee_strike", strike), value(0));
    const ptr<target> player(new target(0, 0));
    tessera::game_access::set_player(player);
    // The strike box is x 108 to 132, y 84 to 100; the player's box is 32 pixels square
    // around its position.
    const struct {
        int px, py;
        bool dir_right;
        bool hit;
    } cases[] = {{147, 92, true, true},   {148, 92, true, false},  {147, 69, true, true},  {147, 68, true, false},
                 {93, 92, true, true},    {92, 92, true, false},   {120, 115, true, true}, {120, 116, true, false},
                 {52, 92, false, false},  {53, 92, false, true}};
    for (const auto& k : cases) {
        player->hits.clear();
        player->set_x(k.px);
        player->set_y(k.py);
        m->dir = k.dir_right ? 1 : 0;
        EXPECT_EQ(call(*m, "melee_strike", strike), value(k.hit ? 1 : 0)) << k.px << "," << k.py;
        EXPECT_EQ(player->hits.size(), k.hit ? 1u : 0u);
    }
    // The recorded hit carries the strike's damage 2 and kind 3, the kind touch damage uses when
    // none is named.
    EXPECT_EQ(player->hits[0], (target::hit{2, 3}));
}

TEST_F(monster_script_test, AMissingArgumentIsLoggedOnEveryStepAndTheMonsterGoesOn) {
    log_capture log;
    const ptr<target> player(new target(100, 100));
    tessera::game_access::set_player(player);
    const auto m = make("k", "on update:\n    aux0 = aux0 + 1\n    melee_strike(1, 2)\n    aux1 = 1\n");
    for (int step = 0; step < 3; ++step)
        m->update();
    // melee_strike(1, 2) lacks arguments, so the block stops there on each of the three updates.
    // aux0 still counts every step and aux1 is never set.
    EXPECT_EQ(m->aux0, value(3));
    EXPECT_EQ(m->aux1, value(0));
    // The exception is caught per update and logged with the monster's kind and the block number,
    // 0 for update, instead of ending the game.
    const std::string line = "Exception in monster 'k' event '0': vector::at out of range";
    const auto lines = log.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 3);
}

TEST_F(monster_script_test, FaceTakesOnlyEntities) {
    log_capture log;
    const auto m = make("facer", "on update: @face(1)\n", 100, 100);
    const ptr<target> left(new target(60, 100));
    // face turns the monster towards the entity's x: 60 is left of 100, so dir becomes 0. 101 is
    // right, so dir becomes 1.
    call(*m, "face", {value(left)});
    EXPECT_EQ(m->dir, 0);
    const ptr<target> right(new target(101, 100));
    call(*m, "face", {value(right)});
    EXPECT_EQ(m->dir, 1);
    // Run from a script, a bad argument to face is caught and logged.
    m->update();
    EXPECT_TRUE(log.contains("Exception in monster 'facer' event '0': Can only face entities"))
        << ::testing::PrintToString(log.texts());
    // Called directly, the same error escapes to the caller.
    EXPECT_THROW(call(*m, "face", {value("text")}), std::runtime_error);
}

TEST_F(monster_script_test, SoundsPlayAtTheMonsterOrDisplaced) {
    const auto m = make("singer", "width 8\n", 320, 240);
    call(*m, "play_sound", {value("window")});
    call(*m, "play_displaced_sound", {value("rumble"), 16, 0});
    call(*m, "play_displaced_sound", {value("rumble"), 16, 0, 0});
    // Only two of the three calls record a sound.
    ASSERT_EQ(sounds_played().size(), 2u);
    EXPECT_EQ(sounds_played()[0]->name(), "window");
    EXPECT_EQ(sounds_played()[1]->name(), "rumble");
}

TEST_F(monster_script_test, EmitParticleMirrorsTheVerticalSpeed) {
    const auto m = make("sparkler", "width 8\n", 100, 100);
    m->dir = 0;
    call(*m, "emit_particle", {value("spark"), 4, 2, 5, 6});
    const auto sparks = objects_of<tessera::particle>();
    ASSERT_EQ(sparks.size(), 1u);
    // Facing left mirrors the x offset (100 - 4 = 96) and adds the y offset as given (100 + 2 =
    // 102).
    EXPECT_EQ(sparks[0]->x, 96 * 8);
    EXPECT_EQ(sparks[0]->y, 102 * 8);
    // The horizontal speed keeps its sign, while the vertical speed 6 is stored as -6 for the
    // left-facing monster.
    EXPECT_EQ(sparks[0]->dx, 5);
    EXPECT_EQ(sparks[0]->dy, -6);
    EXPECT_EQ(sparks[0]->owner.get(), m.get());
}

TEST_F(monster_script_test, DropItemThrowsOnePieceWithTheMonstersSpeeds) {
    const auto m = make("dropper", "width 8\n", 100, 100);
    m->dir = 0;
    m->speed = 3;
    m->dy = -2;
    call(*m, "drop_item", {value("POTION"), 12});
    const auto items = objects_of<tessera::InventoryObject>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->amount, 1);
    // The dropped piece inherits the monster's signed speed (dir 0, speed 3 gives -3) and its dy.
    // It starts at the monster's x.
    EXPECT_EQ(items[0]->dx, -3);
    EXPECT_EQ(items[0]->dy, -2);
    EXPECT_EQ(items[0]->flag_id, 12);
    EXPECT_EQ(items[0]->x, 800);
    // An item name the game does not know raises an error instead of dropping nothing.
    EXPECT_THROW(call(*m, "drop_item", {value("NOTHING")}), std::runtime_error);
}

TEST_F(monster_script_test, EventGivesTheNotifyCodeOnlyInTheNotifyBlock) {
    const auto m = make("listener", "on update: aux0 = event()\non notify: aux1 = event()\n");
    m->aux0 = 5;
    m->update();
    m->notify(4, 0);
    // event() is 0 outside the notify block even though aux0 held 5 before, and inside it answers
    // the notify code 4.
    EXPECT_EQ(m->aux0, value(0));
    EXPECT_EQ(m->aux1, value(4));
}

TEST_F(monster_script_test, WithoutAPlayerThePlayerBuiltInsGiveZero) {
    const auto m = make("blind", "on update:\n"
                                 "    aux0 = [player_is_below(), horiz_player_dist(), vert_player_dist(), "
                                 "facing_player(), player_facing_self(), player_ducking(), intersects_player(), "
                                 "face_player()]\n"
                                 "    aux1 = there_is_no_inferno()\n");
    m->dir = 7;
    m->update();
    // With no player, every player built-in answers 0 and face_player leaves dir alone, here at 7.
    EXPECT_EQ(m->aux0.to_string(), "[0, 0, 0, 0, 0, 0, 0, 0]");
    EXPECT_EQ(m->aux1, value(1));
    EXPECT_EQ(m->dir, 7);
}

TEST_F(monster_script_test, ThePlayerBuiltInsMeasureThePlayer) {
    const auto m = make("watcher", "on update:\n"
                                   "    aux0 = [player_is_below(), horiz_player_dist(), vert_player_dist(), "
                                   "facing_player(), player_facing_self(), player_ducking(), intersects_player()]\n"
                                   "    face_player()\n",
                        100, 100);
    const ptr<target> player(new target(120, 110));
    tessera::game_access::set_player(player);
    m->dir = 0;
    m->update();
    // With the monster at 100,100 facing left and the player at 120,110: the player is below, 20
    // pixels right and 10 down, not in front, ducking, and overlapping.
    EXPECT_EQ(m->aux0.to_string(), "[1, 20, 10, 0, 0, 1, 1]");
    EXPECT_EQ(m->dir, 1);
    player->set_x(60);
    player->set_y(90);
    player->height = 40;
    m->update();
    // After face_player turned the monster right, the taller player at 60,90 is 40 pixels left and
    // 10 up, is faced by nothing the monster sees, and faces the monster.
    EXPECT_EQ(m->aux0.to_string(), "[0, -40, -10, 0, 1, 0, 0]");
    EXPECT_EQ(m->dir, 0);
}

TEST_F(monster_script_test, NoInfernoWhileAFireColumnBurns) {
    const auto m = make("fire_watcher", "on update: aux0 = there_is_no_inferno()\n");
    tessera::game::add_object(m);
    m->update();
    EXPECT_EQ(m->aux0, value(1));
    // Any FireAttack in the object list makes there_is_no_inferno answer 0 on the next update.
    tessera::game::add_object(ptr<tessera::entity>(new tessera::FireAttack(40, 40, 2)));
    m->update();
    EXPECT_EQ(m->aux0, value(0));
}

TEST_F(monster_script_test, LightBeamsLeaveFromTheFacingSide) {
    const auto m = make("beamer", "width 8\n", 100, 100);
    m->dir = 0;
    const struct {
        const char* method;
        int direction;
    } cases[] = {{"launch_light_beam", 6}, {"launch_downward_light_beam", 4}, {"launch_upward_light_beam", 0}};
    // The object list is cleared each round so objects_of finds only the beam this call made.
    for (const auto& k : cases) {
        tessera::game::clear_objects();
        EXPECT_EQ(call(*m, k.method, {10, 2}), value(0));
        const auto beams = objects_of<tessera::Beam>();
        ASSERT_EQ(beams.size(), 1u) << k.method;
        EXPECT_EQ(beams[0]->direction, k.direction);
        EXPECT_EQ(beams[0]->kind, int(tessera::Beam::light));
        // As with missiles, the x offset 10 is mirrored for the left-facing monster and y 2 is
        // added.
        EXPECT_EQ(beams[0]->x, 90 * 8);
        EXPECT_EQ(beams[0]->y, 102 * 8);
    }
}

TEST_F(monster_script_test, DrawThreadHangsFromARow) {
    const auto m = make("spider", "on draw: draw_thread(10)\n", 100, 100);
    draw(*m, 21 * 256, 84 * 256);
    ASSERT_EQ(calls().bars.size(), 1u);
    const auto& bar = calls().bars[0];
    // The bar is 512 units, two pixels in the 256-unit drawing coordinates, wide. Its left edge is
    // one pixel left of 21 + 16 pixels.
    EXPECT_EQ(bar.x, 21 * 256 + 16 * 256 - 256);
    // The thread starts 6 pixels above the screen top and runs down to the drawn y, so its height
    // is 84 + 6 pixels.
    EXPECT_EQ(bar.y, -6 * 256);
    EXPECT_EQ(bar.w, 512);
    EXPECT_EQ(bar.h, 84 * 256 + 6 * 256);
    EXPECT_EQ(bar.colour, 0xFFFFFFu);
}

TEST_F(monster_script_test, BlocksThatSetOffOneAnotherEndlesslyAreStopped) {
    log_capture log;
    const auto m = make("pingpong", "state 1:\n    on enter_state: state = 2\n"
                                    "state 2:\n    on enter_state: state = 1\n");
    m->set_state(1);
    // Each state's enter block changes the state again. The nesting limit ends the chain with a
    // log line instead of recursing without end, and the monster survives it.
    EXPECT_TRUE(logged(log, "Monster events nested too deeply"));
    EXPECT_TRUE(m->alive);
}

} // namespace
} // namespace corvane::test
