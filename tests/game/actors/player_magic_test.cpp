/*
 * Drives the heroine's spells through the keys, one run step at a time: charging while fire is
 * held, the release that spends mana and makes missiles or the fire beam, and the recovery after.
 * PlayerMagic adds helpers that equip a spell and hold fire for a set count or until charged, and
 * PlayerBeam walls the room and releases a charged fire beam. Results are read from the cast
 * state, game::mp, the missiles and sounds made, and the hits on a target double. Looping tests
 * clear the objects and the spell's inventory entry first, so each pass starts from an empty slot
 * and no leftover objects.
 */
#include "game/actors/player_fixture.h"
#include "game/actors/saved_actor_fixture.h"

#include <algorithm>

namespace corvane::tessera::test {
namespace {

// ready must come first, since it places the player the other helpers act on.
class PlayerMagic : public player_fixture {
protected:
    // The heroine on the floor, facing right, with the spell equipped and the mana.
    void ready(const char* spell_item, int mana, int copies = 1) {
        // copies is the item count; two copies give the grown form in the tests below.
        give(spell_item, copies);
        game::get_inventory().equip(item_name_to_num(spell_item));
        game::mp = mana;
        place(100, standing_y);
    }

    // Holds fire for that many steps, lets go, and runs until the spell took effect (or
    // fizzled), before what it made flies far.
    void cast(int held_steps) {
        press(key_fire);
        run(held_steps);
        release(key_fire);
        // At most 40 steps are run, so a cast that never reaches recovering ends the wait instead
        // of hanging.
        for (int i = 0; i < 40 && player->cast_state != Player::recovering; ++i)
            run();
    }

    // Steps with fire held until the spell is charged; -1 when it never is.
    int steps_to_charge(int limit = 100) {
        press(key_fire);
        // The count starts at 1 and includes the step that starts the cast.
        for (int i = 1; i <= limit; ++i) {
            run();
            if (player->cast_state == Player::charged)
                return i;
        }
        return -1;
    }
};

// With no mana, fire does nothing. With 1 mana, the shadow spell is still chosen (spell 6) but is
// not started.
TEST_F(PlayerMagic, WithoutManaNothingStarts) {
    ready("ICE_MAGIC", 0);
    press(key_fire);
    run(3);
    EXPECT_EQ(player->cast_state, Player::idle);
    release(key_fire);
    game::clear_objects();
    // Emptying ice's entry leaves only shadow owned for the second half.
    game::get_inventory().entries[std::size_t(item_name_to_num("ICE_MAGIC"))] = {};
    ready("SHADOW_MAGIC", 1);
    press(key_fire);
    run(3);
    EXPECT_EQ(player->cast_state, Player::idle);
    EXPECT_EQ(player->spell, 6);
    release(key_fire);
}

TEST_F(PlayerMagic, ACharmedIceSpellThrowsASnowballForOneMana) {
    ready("ICE_MAGIC", 3);
    // The first step starts the cast; sixteen more charge it.
    EXPECT_EQ(steps_to_charge(), 17);
    EXPECT_EQ(player->spell, 0);
    // Letting go is seen on the next step, and one mana is paid then, 3 down to 2, before any
    // missile exists.
    release(key_fire);
    run();
    EXPECT_EQ(player->cast_state, Player::releasing);
    EXPECT_EQ(game::mp, 2);
    // The snowball appears on the eighth step of the release, with the spell0 sound, and the state
    // turns to recovering at once.
    run(7);
    EXPECT_TRUE(missiles().empty());
    run();
    EXPECT_EQ(missiles(), (std::vector<std::string>{"SNOWBALL"}));
    EXPECT_EQ(sounds().back(), "spell0");
    EXPECT_EQ(player->cast_state, Player::recovering);
    // Recovery lasts 32 steps: she is still recovering after 31 more and idle after the 32nd.
    run(31);
    EXPECT_EQ(player->cast_state, Player::recovering);
    run();
    EXPECT_EQ(player->cast_state, Player::idle);
}

// Two copies make the grown spell 3. It costs four of the five mana and aims up when up is held.
TEST_F(PlayerMagic, AGrownIceSpellChargesToSixtyFourAndBlastsForFour) {
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up);
        game::clear_objects();
        game::get_inventory().entries[std::size_t(item_name_to_num("ICE_MAGIC"))] = {};
        ready("ICE_MAGIC", 5, 2);
        if (up)
            press(key_up);
        // Start, sixteen counts to grow, then 48 more.
        EXPECT_EQ(steps_to_charge(), 65);
        EXPECT_EQ(player->spell, 3);
        release(key_fire);
        run(10);
        if (up)
            release(key_up);
        // The blast is made within ten steps of letting go.
        EXPECT_EQ(missiles(), (std::vector<std::string>{up ? "VERT_COLD_BLAST" : "HORIZ_COLD_BLAST"}));
        EXPECT_EQ(game::mp, 1);
        EXPECT_EQ(sounds().back(), "spell1");
        for (const auto& o : game::get_objects())
            if (const ptr<Missile> m = ptr_cast<Missile>(o)) {
                // Quarter pixels.
                EXPECT_EQ(m->dx, up ? 0 : 20);
                EXPECT_EQ(m->dy, up ? -20 : 0);
            }
    }
}

// 20 counts pass the 16 needed for the basic form and cost one mana. 12 counts fall short, so
// nothing is made and no mana is spent. Neither reaches the grown form, so spell stays 0.
TEST_F(PlayerMagic, LettingGoEarlyCastsTheBasicFormOrFizzles) {
    const struct {
        int counts;
        std::vector<std::string> missiles;
        int mana_left;
    } cases[] = {{20, {"SNOWBALL"}, 4}, {12, {}, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        game::clear_objects();
        game::get_inventory().entries[std::size_t(item_name_to_num("ICE_MAGIC"))] = {};
        ready("ICE_MAGIC", 5, 2);
        // One step starts the cast; the next ones count; letting go is seen one step later.
        cast(c.counts);
        EXPECT_EQ(missiles(), c.missiles);
        EXPECT_EQ(game::mp, c.mana_left);
        EXPECT_EQ(player->spell, 0);
    }
}

// Ice's ring charges the 16 counts in 12 steps, 13 with the start. A fire ring does not help ice,
// which takes 17 again.
TEST_F(PlayerMagic, AMatchingRingChargesSixteenCountsInTwelveSteps) {
    wear("RING_ICE");
    ready("ICE_MAGIC", 3);
    EXPECT_EQ(steps_to_charge(), 13);
    release(key_fire);
    game::clear_objects();
    game::get_inventory().entries[std::size_t(item_name_to_num("RING_ICE"))] = {};
    wear("RING_FIRE");
    place(100, standing_y);
    run(40);
    EXPECT_EQ(steps_to_charge(), 17);
    release(key_fire);
}

// All four mana is spent, leaving 0, and the low_twang sound plays at some point in the cast.
TEST_F(PlayerMagic, ShadowNeedsFourManaAndCostsFour) {
    ready("SHADOW_MAGIC", 4);
    cast(20);
    EXPECT_EQ(missiles(), (std::vector<std::string>{"DARK_BOLT"}));
    EXPECT_EQ(game::mp, 0);
    const auto played = sounds();
    const auto twang = std::find(played.begin(), played.end(), "low_twang");
    EXPECT_NE(twang, played.end());
}

// Electrical magic under water makes two sparks, neither of them the plain SPARK, with opposite
// speeds that sum to zero; zappp is the first sound.
TEST_F(PlayerMagic, UnderWaterTheSparkBecomesTwoOppositeWaterSparks) {
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < floor_row; ++row)
            room.set_flags(col, row, 1);
    // Sinking slowly through deep water, so the sparks have room every way.
    game::var("player_morph") = 1000;
    ready("ELECTRICAL_MAGIC", 3);
    player->set_y(100);
    player->pose = Player::falling;
    cast(20);
    const auto fired = missiles();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "SPARK"), 0);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(sounds().front(), "zappp");
    int sum_dx = 0, sum_dy = 0;
    for (const auto& o : game::get_objects())
        if (const ptr<Missile> m = ptr_cast<Missile>(o)) {
            sum_dx += m->dx;
            sum_dy += m->dy;
        }
    EXPECT_EQ(sum_dx, 0);
    EXPECT_EQ(sum_dy, 0);
}

// Column 4 is solid from the top down to the floor, and the player stands at x 111, 17 pixels
// short of its left edge at 128. So a spark aimed right is blocked at launch and not made, while
// one aimed left is made.
TEST_F(PlayerMagic, AWaterSparkWhoseLaunchIsBlockedIsNotMade) {
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < floor_row; ++row)
            room.set_flags(col, row, 1);
    for (int row = 0; row < floor_row; ++row)
        room.set_bounds(4, row, 15);
    place(4 * 32 - 17, standing_y);
    player->launch_water_spark(2);
    EXPECT_TRUE(missiles().empty());
    player->launch_water_spark(6);
    EXPECT_EQ(missiles(), (std::vector<std::string>{"MINOR_SPARK_0"}));
}

// Power replaces the ice cast with a lightning ball and still charges its cost, taking 2 mana down
// to -2.
TEST_F(PlayerMagic, PowerMakesEveryCastALightningBallEvenInDebt) {
    game::var("player_power") = 1000;
    ready("ICE_MAGIC", 2);
    cast(20);
    EXPECT_EQ(missiles(), (std::vector<std::string>{"LIGHTNING_BALL"}));
    EXPECT_EQ(game::mp, -2);
    EXPECT_NE(std::find(sounds().begin(), sounds().end(), "lightning"), sounds().end());
}

// While the collar is worn, fire starts nothing. Once it is removed, holding select blocks
// casting; after select is let go, the still-held fire starts charging on the next step.
TEST_F(PlayerMagic, TheCollarAndSelectingStopCasts) {
    wear("COLLAR_SPELL_SUPPRESSION");
    ready("ICE_MAGIC", 3);
    press(key_fire);
    run(3);
    EXPECT_EQ(player->cast_state, Player::idle);
    release(key_fire);
    game::get_inventory().unequip(item_name_to_num("COLLAR_SPELL_SUPPRESSION"));
    press(key_select);
    press(key_fire);
    run(3);
    EXPECT_EQ(player->cast_state, Player::idle);
    release(key_select);
    run();
    EXPECT_EQ(player->cast_state, Player::charging);
    release(key_fire);
}

// With select held, a direction picks the spell placed that way in the cross and does not move her
// (x_speed stays 0). Up leaves fire equipped.
TEST_F(PlayerMagic, SelectingWithADirectionEquipsAnOwnedSpell) {
    give("ICE_MAGIC");
    give("FIRE_MAGIC");
    place(100, standing_y);
    press(key_select);
    press(key_right);
    run();
    EXPECT_EQ(game::get_inventory().get_equipped_name(Inventory::spell), "FIRE_MAGIC");
    EXPECT_EQ(player->x_speed, 0);
    release(key_right);
    press(key_up);
    run();
    EXPECT_EQ(game::get_inventory().get_equipped_name(Inventory::spell), "FIRE_MAGIC");
    release(key_up);
    press(key_left);
    run();
    EXPECT_EQ(game::get_inventory().get_equipped_name(Inventory::spell), "ICE_MAGIC");
    release(key_left);
    release(key_select);
}

class PlayerBeam : public PlayerMagic {
protected:
    // A wall from column 15 (pixel 480) up, and the beam released facing right.
    void release_beam() {
        for (int row = 0; row < floor_row; ++row)
            room.set_bounds(15, row, 15);
        ready("FIRE_MAGIC", 5, 2);
        // Two fire copies charge the grown beam, spell 5, in 65 steps, like the grown ice spell.
        EXPECT_EQ(steps_to_charge(), 65);
        EXPECT_EQ(player->spell, 5);
        release(key_fire);
        run();
        ASSERT_EQ(player->cast_state, Player::releasing);
    }
};

TEST_F(PlayerBeam, TheProbeStopsAtTheFirstWall) {
    release_beam();
    run();
    // The 32-pixel probe from the hand (early in the release, 1 pixel behind) to the wall.
    EXPECT_EQ(player->beam_length, 480 - 16 - (100 - 1));
    // With the wall cleared the probe finds nothing, and on the next step the length becomes 5120.
    for (int row = 0; row < floor_row; ++row)
        room.set_bounds(15, row, 0);
    run();
    EXPECT_EQ(player->beam_length, 5120);
}

// Runs once dry and once wet. The medallion lets her stay under water, and the target sits 30
// pixels ahead at the hand's height.
TEST_F(PlayerBeam, ItBurnsEveryEighthFrameFromTheNinthStepEvenUnderWater) {
    for (const bool wet : {false, true}) {
        SCOPED_TRACE(wet);
        game::clear_objects();
        game::get_inventory().entries[std::size_t(item_name_to_num("FIRE_MAGIC"))] = {};
        for (int col = 0; col < 20; ++col)
            for (int row = 0; row < floor_row; ++row)
                room.set_flags(col, row, wet ? 1 : 0);
        wear("MEDALLION_WATER_BREATHING");
        // Friend and foe alike, within an eighth of the beam.
        const ptr<corvane::test::target> near(new corvane::test::target(130, standing_y + 22, ~0u, 1));
        game::add_object(near);
        // The frame is reset to 0 so the every-eighth-frame check lines up with the frame counter.
        game_access::set_frame(0);
        release_beam();
        std::vector<int> hit_steps;
        for (int i = 0; i < 40 && player->cast_state == Player::releasing; ++i) {
            const std::size_t before = near->hits.size();
            // The timer is read before the step, so each hit is tied to the release step it fell
            // in.
            const int timer = player->cast_timer;
            run();
            if (near->hits.size() > before) {
                hit_steps.push_back(timer);
                EXPECT_EQ(game::get_frame() % 8, 0);
                // Each hit on the target is recorded as {8, 6}.
                EXPECT_EQ(near->hits.back(), (corvane::test::target::hit{8, 6}));
            }
        }
        ASSERT_FALSE(hit_steps.empty());
        // The first burn falls between release steps 9 and 16, and the release burns three times
        // in all before turning to recovering. Her hp stays 20, so the beam does not hit her;
        // fire00 is checked only in the dry run.
        EXPECT_GE(hit_steps.front(), 9);
        EXPECT_LE(hit_steps.front(), 16);
        EXPECT_EQ(hit_steps.size(), 3u);
        EXPECT_EQ(player->cast_state, Player::recovering);
        EXPECT_EQ(game::hp, 20);
        if (!wet) {
            EXPECT_NE(std::find(sounds().begin(), sounds().end(), "fire00"), sounds().end());
        }
    }
}

// charge_magic and emit_magic_particles are called directly, outside any cast.
TEST_F(PlayerMagic, TheUncalledChargingRoutinesFollowTheirRules) {
    place(100, standing_y);
    game::mp = 10;
    player->charge_limit = 3;
    // With a limit of 3, charge_magic(800) returns level 2, stores it in beam_length and takes two
    // mana.
    EXPECT_EQ(player->charge_magic(800), 2);
    EXPECT_EQ(player->beam_length, 2);
    EXPECT_EQ(game::mp, 8);
    // The limit stops the rise: one more level, one more mana, and the spell is charged.
    EXPECT_EQ(player->charge_magic(1200), Player::charged);
    EXPECT_EQ(player->beam_length, 4);
    EXPECT_EQ(game::mp, 6);
    // Reaching charged also leaves cast_timer at 0.
    EXPECT_EQ(player->cast_timer, 0);
    player->spell = 0;
    player->beam_length = 2;
    // With spell 0 and a beam length of 2, emitting particles throws runtime_error.
    EXPECT_THROW(player->emit_magic_particles(), std::runtime_error);
}

} // namespace
} // namespace corvane::tessera::test
