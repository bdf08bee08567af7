/*
 * Drives the player actor through the fixture's step loop and checks the numbers each step yields:
 * run speeds, jump and fall curves, landings, slopes, ducking, doors, room exits, drowning,
 * damage, script attributes, the entry companion and save streams. Each test sets up the room
 * cells, inventory and game variables, places the player, holds keys with press and release, calls
 * run for some number of steps, then reads the player's fields or global state such as hit points,
 * played sounds and the queued level. Tests that loop over cases call game::clear_objects before
 * placing, so every case starts from an empty object list. The save tests write a player, or an
 * older-version record, with the serializer and read it back, expecting either the same fields or
 * a deserializer::error.
 */
#include "game/actors/bubble.h"
#include "game/script/value.h"
#include "game/shell/data_files.h"
#include "game/world/actor_services.h"
#include "game/world/speech_bubble.h"

#include "game/actors/actor_data.h"
#include "game/actors/player_fixture.h"
#include "game/actors/saved_actor_fixture.h"
#include "support/log_capture.h"
#include "support/old_player_record.h"

#include <algorithm>
#include <climits>

namespace corvane::tessera::test {
namespace {

class PlayerMoves : public player_fixture {};

// Each case adds 8 per step up to a cap: 32 bare, 40 with the speed ring, 56 with the ring and
// player_speed set. The last listed speed repeats the cap to prove it holds. After release, one
// more step must still show walking, because the speed has not yet reached zero.
TEST_F(PlayerMoves, HoldingRightSpeedsUpByEightToTheTopSpeed) {
    const struct {
        bool ring;
        bool boost;
        std::vector<int> speeds;
    } cases[] = {
        {false, false, {8, 16, 24, 32, 32}},
        {true, false, {8, 16, 24, 32, 40, 40}},
        {true, true, {8, 16, 24, 32, 40, 48, 56, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.speeds));
        game::clear_objects();
        // Emptying the ring's inventory entry removes a ring worn in an earlier case, so the bare
        // case really runs without it.
        game::get_inventory().entries[std::size_t(item_name_to_num("RING_SPEED"))] = {};
        if (c.ring)
            wear("RING_SPEED");
        game::var("player_speed") = c.boost ? 100 : 0;
        place(100, standing_y);
        press(key_right);
        std::vector<int> speeds;
        // One run per expected value keeps the recorded vector aligned with the table, step for
        // step.
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            run();
            speeds.push_back(player->x_speed);
        }
        release(key_right);
        run();
        EXPECT_EQ(speeds, c.speeds);
        EXPECT_EQ(player->pose, Player::walking);
    }
}

// Four held steps reach 32 (8, 16, 24, 32). Release then takes 8 off each step, giving 24, 16, 8,
// 0, and the raw pose value changes only on the step that reaches zero. Direction 2 is the value
// left after running right.
TEST_F(PlayerMoves, LettingGoStopsInFourStepsAndStandsOnlyAtZero) {
    place(100, standing_y);
    press(key_right);
    run(4);
    release(key_right);
    std::vector<int> speeds, poses;
    for (int i = 0; i < 4; ++i) {
        run();
        speeds.push_back(player->x_speed);
        poses.push_back(player->pose);
    }
    EXPECT_EQ(speeds, (std::vector<int>{24, 16, 8, 0}));
    EXPECT_EQ(poses, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(player->direction, 2);
}

// The pressing step sets y_speed to -60. Held, each step adds 2, so the first recorded speed is
// -58 and 0 comes after 30 steps (-60 + 2 × 30). Released at once, each step adds 4, so the first
// is -56 and 0 comes after 15 (-60 + 4 × 15).
TEST_F(PlayerMoves, AHeldJumpRisesThirtyStepsAndAShortOneFifteen) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held);
        game::clear_objects();
        place(100, standing_y);
        press(key_jump);
        run();
        EXPECT_EQ(player->pose, Player::jumping);
        EXPECT_EQ(player->y_speed, -60);
        EXPECT_EQ(sounds().back(), "step");
        if (!held)
            release(key_jump);
        std::vector<int> speeds;
        // The 100-entry bound keeps the loop finite if the pose never leaves jumping.
        while (player->pose == Player::jumping && speeds.size() < 100) {
            run();
            speeds.push_back(player->y_speed);
        }
        release(key_jump);
        // Guards the reads of speeds[0] and speeds.back() below.
        ASSERT_GE(speeds.size(), 2u);
        EXPECT_EQ(speeds.size(), held ? 30u : 15u);
        EXPECT_EQ(speeds[0], held ? -58 : -56);
        EXPECT_EQ(speeds.back(), 0);
        // y is held in eighths of a pixel, hence standing_y * 8. At the apex she is still above
        // the floor; 80 more steps bring her back down, and the landing plays low_step.
        EXPECT_LT(player->y, standing_y * 8);
        run(80);
        EXPECT_EQ(player->y, standing_y * 8);
        EXPECT_EQ(sounds().back(), "low_step");
    }
}

// Column 3 is cleared from row 0 through the floor row and the level's exits are emptied, so the
// drop from -400 is cut short by neither a floor nor an exit during the 150 steps. The first
// step's speed is 4, or 2 with player_morph set, and the speed climbs to 128, or 32 morphed, and
// never goes past it.
TEST_F(PlayerMoves, AFreeFallSettlesAt128AndMorphedAt32) {
    for (const bool morph : {false, true}) {
        SCOPED_TRACE(morph);
        game::clear_objects();
        room.set_bounds(3, floor_row, 0);
        for (int row = 0; row < 15; ++row)
            room.set_bounds(3, row, 0);
        game::get_level()->exits = {};
        game::var("player_morph") = morph ? 1000 : 0;
        place(3 * 32 + 16, -400);
        player->pose = Player::falling;
        std::vector<int> speeds;
        for (int i = 0; i < 150; ++i) {
            run();
            speeds.push_back(player->y_speed);
        }
        EXPECT_EQ(speeds[0], morph ? 2 : 4);
        EXPECT_EQ(speeds.back(), morph ? 32 : 128);
        EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), morph ? 32 : 128);
    }
}

// The starting speeds 94 and 93 are picked so that the step reaching the floor ends at 96 or 95,
// one on each side of the hard-landing line the name gives. Only 96 yields landing_hard.
TEST_F(PlayerMoves, LandingAt96IsHardAndAt95Not) {
    for (const int speed : {96, 95}) {
        SCOPED_TRACE(speed);
        game::clear_objects();
        // Ten pixels above the floor: the next step's speed reaches it.
        place(100, standing_y - 10);
        player->pose = Player::falling;
        player->y_speed = speed == 96 ? 94 : 93;
        run();
        EXPECT_EQ(player->y, standing_y * 8);
        EXPECT_EQ(player->pose, speed == 96 ? Player::landing_hard : Player::standing);
        if (speed == 95)
            continue;
        // A hard landing holds her for 11 more steps with x_speed 0 even while right is held; on
        // the 12th she is standing.
        press(key_right);
        run(11);
        EXPECT_EQ(player->pose, Player::landing_hard);
        EXPECT_EQ(player->x_speed, 0);
        run();
        EXPECT_EQ(player->pose, Player::standing);
        release(key_right);
    }
}

// Column 5's floor cell is cleared and every cell of row 14 gets bound value 15, so a player
// dropped from y 0 in that column falls past the usual floor. The loop stops on the first pose
// other than falling; by then the fastest speed seen must have reached 96, and the pose must be
// landing_hard.
TEST_F(PlayerMoves, ALongDropEndsInAHardLanding) {
    room.set_bounds(5, floor_row, 0);
    for (int col = 0; col < 20; ++col)
        room.set_bounds(col, 14, 15);
    place(5 * 32 + 16, 0);
    player->pose = Player::falling;
    int fastest = 0;
    for (int i = 0; i < 100 && player->pose == Player::falling; ++i) {
        run();
        fastest = std::max(fastest, int(player->y_speed));
    }
    EXPECT_GE(fastest, 96);
    EXPECT_EQ(player->pose, Player::landing_hard);
}

TEST_F(PlayerMoves, SlopesAreWalkedUpAndDownAndALedgeStartsTheFall) {
    // A slope rising to the right over cell (8, 9) onto a step of row 9.
    room.set_bounds(8, floor_row - 1, 16);
    for (int col = 9; col < 20; ++col)
        room.set_bounds(col, floor_row - 1, 15);
    // Thirty steps right from cell 7's left edge carry her up the slope onto the step, 32 pixels
    // above the floor, and walking_up must show up along the way.
    place(7 * 32, standing_y);
    press(key_right);
    std::vector<int> poses;
    for (int i = 0; i < 30; ++i) {
        run();
        poses.push_back(player->pose);
    }
    release(key_right);
    EXPECT_NE(std::find(poses.begin(), poses.end(), Player::walking_up), poses.end());
    EXPECT_EQ(player->y, (standing_y - 32) * 8);
    // Speed drops to zero within four steps of release, so these six steps leave her at rest
    // before she turns back.
    run(6);
    poses.clear();
    press(key_left);
    for (int i = 0; i < 30; ++i) {
        run();
        poses.push_back(player->pose);
    }
    release(key_left);
    EXPECT_NE(std::find(poses.begin(), poses.end(), Player::walking_down), poses.end());
    EXPECT_EQ(player->y, standing_y * 8);
    // Direction 6 is the value left after moving left, against 2 after moving right.
    EXPECT_EQ(player->direction, 6);

    // Off the ledge at the room's right: the last step's way down becomes the fall speed.
    room.set_bounds(12, floor_row - 1, 0);
    room.set_bounds(12, floor_row, 0);
    for (int col = 13; col < 20; ++col)
        room.set_bounds(col, floor_row - 1, 0);
    game::clear_objects();
    place(10 * 32, standing_y - 32);
    press(key_right);
    // before keeps y as it was just before the step that made her fall, so the final difference is
    // the distance covered on that step, which must equal the new y_speed.
    int before = player->y;
    for (int i = 0; i < 30 && player->pose != Player::falling; ++i) {
        before = player->y;
        run();
    }
    release(key_right);
    ASSERT_EQ(player->pose, Player::falling);
    EXPECT_GT(player->y_speed, 0);
    EXPECT_EQ(player->y - before, player->y_speed);
}

// The first down step gives crouching_down, and that pose lasts eight steps in all. The ninth step
// is ducking, with height 32 and both offsets at -16, and the step after it moves view_y by 2.
TEST_F(PlayerMoves, DuckingAndStandingUpTakeEightSteps) {
    place(100, standing_y);
    press(key_down);
    run();
    EXPECT_EQ(player->pose, Player::crouching_down);
    run(7);
    EXPECT_EQ(player->pose, Player::crouching_down);
    run();
    EXPECT_EQ(player->pose, Player::ducking);
    EXPECT_EQ(player->get_height(), 32);
    EXPECT_EQ(player->get_y_offset(), -16);
    EXPECT_EQ(player->get_vis_y_offset(), -16);
    const int view = game::view_y;
    run();
    EXPECT_EQ(game::view_y, view + 2);
    // Letting go keeps her down; up (or jump, or a side) brings her up.
    release(key_down);
    run();
    EXPECT_EQ(player->pose, Player::ducking);
    press(key_up);
    run();
    release(key_up);
    // Standing up mirrors ducking: eight steps of standing_up, then standing with height 48 again.
    EXPECT_EQ(player->pose, Player::standing_up);
    run(7);
    EXPECT_EQ(player->pose, Player::standing_up);
    run();
    EXPECT_EQ(player->pose, Player::standing);
    EXPECT_EQ(player->get_height(), 48);
}

class PlayerDoors : public player_fixture {
protected:
    // Door 3 on the cell of the player's position, leading to forest/glade entry 2.
    void door_here(const std::string& key) {
        // Column 3 matches the x used by place below (3 * 32 + 16), and the row is the player's
        // standing row, so pressing up happens on the door cell.
        room.set_code(3, standing_y / 32, 0x13);
        door_record& door = level().doors[3];
        door.target = {"forest/glade", 2};
        door.key = key;
        door.pic = 0;
        place(3 * 32 + 16, standing_y);
    }
};

// One up step is enough to enter: the pose becomes entering_door, the look turns, the door opens,
// open plays and player_phase is reset to 0. The level is queued only 17 steps later; the 16 steps
// before that leave the queue empty, and once it is set she is standing again.
TEST_F(PlayerDoors, UpOnADoorEntersItAndQueuesTheRoomSeventeenStepsLater) {
    door_here("");
    game::var("player_phase") = 50;
    press(key_up);
    run();
    release(key_up);
    EXPECT_EQ(player->pose, Player::entering_door);
    EXPECT_EQ(player->look, Player::look_turned);
    EXPECT_EQ(game::var("player_phase"), 0);
    EXPECT_TRUE(game::is_door_open(3));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"open"}));
    run(16);
    EXPECT_EQ(game_access::queued_level(), "");
    run();
    EXPECT_EQ(game_access::queued_level(), "forest/glade");
    EXPECT_EQ(game_access::queued_entry(), 2);
    EXPECT_EQ(player->pose, Player::standing);
}

// Without the named item in the inventory, the press only plays locked. The door stays shut and
// nothing is queued even 20 steps later. Once the item is given, a new press enters the door.
TEST_F(PlayerDoors, ADoorWhoseKeyIsMissingOnlySoundsLocked) {
    door_here("RING_REAPER");
    press(key_up);
    run();
    release(key_up);
    EXPECT_EQ(player->pose, Player::standing);
    EXPECT_FALSE(game::is_door_open(3));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"locked"}));
    run(20);
    EXPECT_EQ(game_access::queued_level(), "");

    give("RING_REAPER");
    press(key_up);
    run();
    EXPECT_EQ(player->pose, Player::entering_door);
}

// A key name the item table does not know acts like a missing key, and the failed lookup is logged
// exactly once.
TEST_F(PlayerDoors, AKeyTheItemTableLacksKeepsTheDoorLocked) {
    door_here("NO_SUCH_KEY");
    corvane::test::log_capture log;
    press(key_up);
    run();
    EXPECT_EQ(player->pose, Player::standing);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"locked"}));
    EXPECT_EQ(log.count(log_level::error), 1u);
}

// All three listeners touch the player and are asked in the order they were added. The first
// declines, the second takes the press, and the third is never asked, so asking stops at the first
// true. Holding up for a second step asks no one again.
TEST_F(PlayerDoors, UpElsewhereAsksTheTouchingObjectsUntilOneTakesIt) {
    class listener : public corvane::test::test_entity {
    public:
        listener(int px, int py, bool takes) : test_entity(px, py), takes_(takes) {}
        bool interact() override {
            ++asked;
            return takes_;
        }
        int asked = 0;

    private:
        bool takes_;
    };
    place(100, standing_y);
    const ptr<listener> first(new listener(100, standing_y + 16, false));
    const ptr<listener> second(new listener(104, standing_y + 16, true));
    const ptr<listener> third(new listener(108, standing_y + 16, true));
    for (const auto& l : {first, second, third})
        game::add_object(l);
    press(key_up);
    run();
    EXPECT_EQ(first->asked, 1);
    EXPECT_EQ(second->asked, 1);
    EXPECT_EQ(third->asked, 0);
    EXPECT_EQ(player->look, Player::look_turned);
    run();
    EXPECT_EQ(second->asked, 1);
    release(key_up);
}

// At x 0 she is still inside the map, so nothing is queued. Pushing subpixel x to -8 puts her past
// the left edge; exit 0 is then queued and player_phase is reset, as with a door.
TEST_F(PlayerDoors, TheLevelEdgesLeadOnlyPastTheMap) {
    level().exits[0] = {"town/hall", 1};
    place(0, standing_y);
    run();
    EXPECT_EQ(game_access::queued_level(), "");
    player->set_subpixel_x(-8);
    game::var("player_phase") = 9;
    run();
    EXPECT_EQ(game_access::queued_level(), "town/hall");
    EXPECT_EQ(game_access::queued_entry(), 1);
    EXPECT_EQ(game::var("player_phase"), 0);
}

class PlayerWater : public player_fixture {
protected:
    // Every column from row 5 down to the row above floor_row gets flag 1, so a player standing on
    // the floor is inside the flagged cells.
    PlayerWater() {
        for (int col = 0; col < 20; ++col)
            for (int row = 5; row < floor_row; ++row)
                room.set_flags(col, row, 1);
    }
};

// underwater_time rises by one per step, and at 32 no harm has been done yet. The frame counter
// starts at 7 so the timing of the hits is fixed. The next eight steps bring one drowning hit of 2
// hp and the eight after that another, taking 20 to 18 and then 16. The water-breathing medallion
// stops both the hp loss and the bubbles.
TEST_F(PlayerWater, AfterThirtyTwoStepsUnderWaterSheDrownsEveryEighthFrame) {
    for (const bool medallion : {false, true}) {
        SCOPED_TRACE(medallion);
        game::clear_objects();
        game::hp = 20;
        if (medallion)
            wear("MEDALLION_WATER_BREATHING");
        place(100, standing_y);
        game_access::set_frame(7);
        run(32);
        EXPECT_EQ(player->underwater_time, 32);
        EXPECT_EQ(game::hp, 20);
        run(8);
        EXPECT_EQ(game::hp, medallion ? 20 : 18);
        // The hit's own bubble and the breath's.
        EXPECT_EQ(count_of<Bubble>(), medallion ? 0 : 2);
        run(8);
        EXPECT_EQ(game::hp, medallion ? 20 : 16);
        if (!medallion) {
            EXPECT_EQ(sounds().back(), "bubble");
        }
    }
}

// Ten steps under water count 10. Moving her to y 100 and running one step resets the count to 0.
TEST_F(PlayerWater, LeavingTheWaterRestoresTheBreath) {
    place(100, standing_y);
    run(10);
    EXPECT_EQ(player->underwater_time, 10);
    player->set_y(100);
    run();
    EXPECT_EQ(player->underwater_time, 0);
}

// The fixture's flags are cleared here and only cell (3, floor_row - 1) is flagged. Standing at
// column 3 she is not under water; set to ducking she is, and the check leaves y unchanged.
TEST_F(PlayerWater, ADuckingPlayerCountsWhereSheWouldStand) {
    for (int col = 0; col < 20; ++col)
        for (int row = 5; row < floor_row; ++row)
            room.set_flags(col, row, 0);
    room.set_flags(3, floor_row - 1, 1);
    place(3 * 32 + 16, standing_y);
    EXPECT_FALSE(player->is_underwater());
    player->pose = Player::ducking;
    const int y = player->y;
    EXPECT_TRUE(player->is_underwater());
    EXPECT_EQ(player->y, y);
}

// Each extreme y survives a save and load, and the ducking underwater check on such a y returns
// false and does not wrap.
TEST_F(PlayerWater, ADuckingPlayerLoadedAtTheEndsOfTheRangeLooksBelowWithoutOverflow) {
    for (const int y : {INT_MAX, INT_MAX - 255, INT_MIN}) {
        SCOPED_TRACE(y);
        const ptr<Player> saved(new Player(100, standing_y, 2));
        saved->pose = Player::ducking;
        saved->y = y;
        const ptr<Player> loaded = corvane::test::round_trip(saved);
        EXPECT_FALSE(loaded->is_underwater());
        EXPECT_EQ(loaded->y, y);
    }
}

class PlayerDamage : public player_fixture {};

// 100 radiance soaks all 3 points of a type 0 hit at 16 each, leaving 52, with no hp loss and no
// sound. At 20 it cannot cover 48, so the hit lands in full: hp 19, hit_timer 4, radiance
// unchanged. At 32 it covers exactly 2 points, so hp stays 19.
TEST_F(PlayerDamage, RadianceSoaksUpCold) {
    place(100, standing_y);
    player->radiance = 100;
    player->take_damage(3, 0);
    EXPECT_EQ(player->radiance, 52);
    EXPECT_EQ(game::hp, 20);
    EXPECT_TRUE(sounds().empty());
    player->radiance = 20;
    player->take_damage(3, 0);
    EXPECT_EQ(player->radiance, 20);
    EXPECT_EQ(game::hp, 19);
    EXPECT_EQ(player->hit_timer, 4);
    player->radiance = 32;
    player->take_damage(2, 0);
    EXPECT_EQ(game::hp, 19);
}

// Each halving rounds up, and they stack. A fire hit of 5 with the fire ring and resistance goes
// 5, 3, 2; the ring alone gives 3; the same ring against type 0 leaves 5. Resistance alone halves
// 7 to 4, and the ice ring halves a type 0 hit of 3 to 2.
TEST_F(PlayerDamage, RingsAndResistanceHalveRoundingUp) {
    const struct {
        const char* ring;
        int type;
        bool resistance;
        int amount;
        int taken;
    } cases[] = {
        {"RING_FIRE", 6, true, 5, 2},  {"RING_FIRE", 6, false, 5, 3}, {"RING_FIRE", 0, false, 5, 5},
        {"RING_ICE", 0, false, 3, 2},  {"RING_LIGHTNING", 1, false, 4, 2}, {"RING_LIGHT", 2, false, 1, 1},
        {nullptr, 3, true, 7, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        game::clear_objects();
        Inventory& inventory = game::get_inventory();
        // Emptying every entry means each case wears only its own ring.
        for (inventory_entry& e : inventory.entries)
            e = {};
        if (c.ring)
            wear(c.ring);
        game::var("player_resistance") = c.resistance ? 10 : 0;
        game::hp = 20;
        place(100, standing_y);
        player->take_damage(c.amount, c.type);
        EXPECT_EQ(game::hp, 20 - c.taken);
        EXPECT_EQ(sounds().back(), "thup");
    }
}

// A 25-point hit from 20 hp leaves 0 and starts the death: hit_timer 32, missiles pass through
// her, and the five spell fields set beforehand must add up to 0. A later hit plays no sound, and
// after those 32 steps she is no longer alive.
TEST_F(PlayerDamage, AKillingHitClearsTheSpellAndNothingHurtsAfterwards) {
    place(100, standing_y);
    player->cast_state = Player::charged;
    player->spell = 4;
    player->cast_timer = 9;
    player->beam_length = 7;
    player->charge_limit = 3;
    player->take_damage(25, 6);
    EXPECT_EQ(game::hp, 0);
    EXPECT_TRUE(player->is_dying());
    EXPECT_FALSE(player->blocks_missile(3));
    EXPECT_EQ(player->hit_timer, 32);
    EXPECT_EQ(player->cast_state + player->spell + player->cast_timer + player->beam_length + player->charge_limit, 0);
    const std::size_t played = sounds().size();
    player->take_damage(5, 3);
    EXPECT_EQ(sounds().size(), played);
    run(32);
    EXPECT_FALSE(player->alive);
}

// hp and mp read and write the globals game::hp and game::mp; radiance and x behave as plain
// attributes on the player.
TEST_F(PlayerDamage, HitPointsAndManaAreScriptAttributes) {
    place(100, standing_y);
    game::mp = 3;
    EXPECT_EQ(player->call_method(qstring("hp"), {}).to_int(), 20);
    EXPECT_EQ(player->call_method(qstring("mp"), {}).to_int(), 3);
    player->set_attribute(qstring("hp"), value(7));
    player->set_attribute(qstring("mp"), value(9));
    EXPECT_EQ(game::hp, 7);
    EXPECT_EQ(game::mp, 9);
    player->set_attribute(qstring("radiance"), value(40));
    EXPECT_EQ(player->call_method(qstring("radiance"), {}).to_int(), 40);
    EXPECT_EQ(player->call_method(qstring("x"), {}).to_int(), 100);
}

// Each listed effect set to 3 reaches 0 within five steps, while player_shadow stays at 3.
// player_radiance is copied to the player's radiance on placement and drops from 30 to 25, one per
// step.
TEST_F(PlayerDamage, TimedEffectsCountDownAndRadianceIsMirrored) {
    for (const char* effect : {"player_speed", "player_power", "player_resistance", "player_stealth",
                               "player_phase", "player_morph"})
        game::var(effect) = 3;
    game::var("player_shadow") = 3;
    game::var("player_radiance") = 30;
    place(100, standing_y);
    EXPECT_EQ(player->radiance, 30);
    run(5);
    for (const char* effect : {"player_speed", "player_power", "player_resistance", "player_stealth",
                               "player_phase", "player_morph"})
        EXPECT_EQ(game::var(effect), 0) << effect;
    EXPECT_EQ(game::var("player_shadow"), 3);
    EXPECT_EQ(game::var("player_radiance"), 25);
}

// While any speech bubble exists, the held right and jump keys change nothing over three steps.
// Once the list is cleared, the next step reads the right key, which is still held, and gives
// speed 8.
TEST_F(PlayerDamage, NoInputReachesHerWhileSomeoneSpeaks) {
    place(100, standing_y);
    const ptr<entity> speaker(new corvane::test::test_entity(300, 100));
    game::speech_bubbles.push_back(boost::shared_ptr<speech_bubble>(
        new speech_bubble(speaker, 0, 0, "Wait.", 0xFFFFFF, false, nullptr, 0, {})));
    press(key_right);
    press(key_jump);
    run(3);
    EXPECT_EQ(player->x_speed, 0);
    EXPECT_EQ(player->pose, Player::standing);
    game::speech_bubbles.clear();
    run();
    EXPECT_EQ(player->x_speed, 8);
    release(key_right);
    release(key_jump);
}

class PlayerEntry : public player_fixture {};

// With player_shadow set, player_entered adds exactly one object beside the player: a non-player
// at the same x of 120, with alignment 1, still alive ten steps later, and no error is logged.
// Direction 6 leaves the player not facing right.
TEST_F(PlayerEntry, TheShadowCharmBringsTheCompanionAtHerSide) {
    corvane::test::log_capture log;
    game::var("player_shadow") = 600;
    const ptr<entity> made = create_player(120, standing_y, 6);
    ASSERT_TRUE(is_player(*made));
    game::add_object(made);
    player_entered(*made);
    const auto objects = game::get_objects();
    ASSERT_EQ(objects.size(), 2u);
    // The companion is whichever of the two objects is not the player, so the test does not depend
    // on their order.
    const ptr<entity> companion = objects[0] == made ? objects[1] : objects[0];
    EXPECT_FALSE(is_player(*companion));
    EXPECT_EQ(companion->call_method(qstring("x"), {}).to_int(), 120);
    EXPECT_FALSE(ptr_cast<Player>(made)->is_facing_right());
    EXPECT_EQ(companion->get_alignment(), 1);
    run(10);
    EXPECT_TRUE(companion->alive);
    EXPECT_EQ(log.count(log_level::error), 0u) << ::testing::PrintToString(log.texts());
}

// player_shadow at 3 gives the companion three steps: it is still there after two and gone after
// the third.
TEST_F(PlayerEntry, TheCompanionLastsAsLongAsTheCharmHadLeft) {
    game::var("player_shadow") = 3;
    const ptr<entity> made = create_player(120, standing_y, 2);
    game::add_object(made);
    player_entered(*made);
    ASSERT_EQ(game::get_objects().size(), 2u);
    run(2);
    EXPECT_EQ(game::get_objects().size(), 2u);
    run();
    EXPECT_EQ(game::get_objects().size(), 1u);
}

TEST_F(PlayerEntry, WithoutTheCharmSheComesAlone) {
    const ptr<entity> made = create_player(120, standing_y, 2);
    game::add_object(made);
    player_entered(*made);
    EXPECT_EQ(game::get_objects().size(), 1u);
}

// Without the game's content pack, the companion's monster file is missing.
class PlayerEntryWithoutPack : public corvane::test::world_test {
protected:
    corvane::test::actor_data data;
};

// The test is skipped when the monster file can already be reached, since the skip message says a
// pack opened earlier in the process stays open. Without the file, player_entered must not throw,
// must log one error and must add no companion.
TEST_F(PlayerEntryWithoutPack, AMissingCompanionIsLoggedAndTheRoomEnteredAlone) {
    if (data_files.exists("monsters/cre0704b.txt"))
        GTEST_SKIP() << "the game's content pack was opened earlier in this process";
    corvane::test::log_capture log;
    game::var("player_shadow") = 20;
    const ptr<entity> made = create_player(120, 100, 2);
    game::add_object(made);
    EXPECT_NO_THROW(player_entered(*made));
    EXPECT_EQ(game::get_objects().size(), 1u);
    EXPECT_EQ(log.count(log_level::error), 1u);
}

class PlayerSaves : public player_fixture {};

// Each field gets a set value, and the twelve values read back are compared with the originals as
// one vector, so any field the save drops or mixes up makes the vector differ.
TEST_F(PlayerSaves, AFullRecordRoundTrips) {
    place(100, standing_y, 6);
    player->pose = Player::falling;
    player->look = Player::look_down;
    player->cast_state = Player::releasing;
    player->spell = 5;
    player->charge_limit = 2;
    player->beam_length = 77;
    player->pose_timer = 4;
    player->cast_timer = 6;
    player->x_speed = -12;
    player->y_speed = 40;
    player->underwater_time = 9;
    player->radiance = 11;
    const ptr<Player> loaded = corvane::test::round_trip(player);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->x, player->x);
    EXPECT_EQ(loaded->radiance, 11);
    const auto fields = [](const Player& p) {
        return std::vector<int>{p.pose,       p.look,       p.cast_state, p.spell,   p.charge_limit,
                                p.beam_length, p.pose_timer, p.cast_timer, p.x_speed, p.y_speed,
                                p.direction,   p.underwater_time};
    };
    EXPECT_EQ(fields(*loaded), fields(*player));
}

// A stream of the given version holding one player record with the fields that version
// has, each set to a value of its own.
std::string old_player_stream(int version, int pose = 5, int look = 2, int cast_state = 3, int spell = 4) {
    // The player is built at direction 6, and that value must survive at every version.
    const ptr<Player> p(new Player(100, 120, 6));
    p->x_speed = 1;
    p->y_speed = 2;
    p->pose = pose;
    p->pose_timer = 4;
    p->spell = spell;
    p->charge_limit = 7;
    p->beam_length = 8;
    p->underwater_time = 9;
    p->cast_timer = 10;
    p->cast_state = cast_state;
    p->look = look;
    // The record goes through write_object_ptr into a stream saved at the same version, so the
    // loader reads it as a stream of that version.
    const ptr<object> record(new corvane::test::old_player_record(p, version));
    return corvane::test::save_stream([&](serializer& s) { s.write_object_ptr(record); }, version);
}

// Version 2 carries none of the five checked fields, so they load as 0. Version 3 adds pose and
// cast state, 4 adds look, 10 adds charge limit and beam length, and 20 reads the same as 10.
// Speed, direction, spell, underwater time and cast timer load at every listed version.
TEST_F(PlayerSaves, OlderStreamsLeaveOutTheFieldsTheyLack) {
    const struct {
        int version;
        std::vector<int> fields; // pose, look, cast state, charge limit, beam length
    } cases[] = {
        {2, {0, 0, 0, 0, 0}},
        {3, {5, 0, 3, 0, 0}},
        {4, {5, 2, 3, 0, 0}},
        {10, {5, 2, 3, 7, 8}},
        {20, {5, 2, 3, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const ptr<Player> loaded = corvane::test::load_one<Player>(old_player_stream(c.version));
        ASSERT_TRUE(loaded);
        EXPECT_EQ((std::vector<int>{loaded->pose, loaded->look, loaded->cast_state, loaded->charge_limit,
                                    loaded->beam_length}),
                  c.fields);
        EXPECT_EQ(loaded->x_speed, 1);
        EXPECT_EQ(loaded->direction, 6);
        EXPECT_EQ(loaded->spell, 4);
        EXPECT_EQ(loaded->underwater_time, 9);
        EXPECT_EQ(loaded->cast_timer, 10);
    }
}

// Each case reaches one field through a pointer to member, sets it out of range on a fresh player,
// saves that player and expects the read to throw deserializer::error instead of returning a
// player.
TEST_F(PlayerSaves, SpeedsTimersAndBeamsBeyondReachFailTheLoad) {
    place(100, standing_y);
    const struct {
        std::int32_t Player::*field;
        int value;
    } cases[] = {{&Player::x_speed, 5000},      {&Player::y_speed, -5000}, {&Player::pose_timer, -1},
                 {&Player::cast_timer, INT_MAX}, {&Player::underwater_time, -3}, {&Player::beam_length, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ptr<Player> damaged(new Player(100, standing_y, 2));
        (*damaged).*(c.field) = c.value;
        const std::string stream = corvane::test::save_stream([&](serializer& s) { s.write_object_ptr(damaged); });
        deserializer d(stream, "savegame");
        EXPECT_THROW(d.read_object_ptr(), deserializer::error);
    }
}

// Each case puts one state value past its table or below zero. The stream is built at version 20,
// where all four fields are written, and every case must fail the load.
TEST_F(PlayerSaves, StatesOutsideTheTablesFailTheLoad) {
    const struct {
        int pose, look, cast_state, spell;
    } cases[] = {{11, 0, 0, 0}, {-1, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 5, 0}, {0, 0, 0, 7}, {0, 0, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pose << " " << c.look << " " << c.cast_state << " " << c.spell);
        const std::string stream = old_player_stream(20, c.pose, c.look, c.cast_state, c.spell);
        deserializer d(stream, "savegame");
        EXPECT_THROW(d.read_object_ptr(), deserializer::error);
    }
}

} // namespace
} // namespace corvane::tessera::test
