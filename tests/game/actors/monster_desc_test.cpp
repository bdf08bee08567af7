/*
 * Checks how read_monster_desc turns a monster text file into a MonsterDesc with 16 state slots.
 * Unlisted states share the base state. A "state N:" block makes a state that copies its enclosing
 * block at the point it opens. Commands set sizes, flags, damage masks, appearance frames and
 * compiled event handlers. Faulty lines are logged and skipped while reading goes on. The last
 * test checks that get_monster_desc caches each kind it reads until unload_monster_descs.
 */
#include "game/actors/monster_desc.h"

#include "game/actors/monster_compiler.h"
#include "util/exception.h"

#include "game/actors/monster_fixture.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using tessera::MonsterDesc;
using tessera::MonsterStateDesc;
namespace event = tessera::monster_event;

// Every text is read as kind "k" from monsters/k.txt.
MonsterDesc read(const std::string& text) {
    MonsterDesc desc;
    tessera::read_monster_desc(desc, "k", text, "monsters/k.txt");
    return desc;
}

const MonsterStateDesc& state(const MonsterDesc& desc, int n) {
    return *desc.states[std::size_t(n)];
}

// Mask bit for a damage type, as the resist, immune and vulnerable fields hold them.
constexpr std::uint64_t bit(int type) {
    return std::uint64_t(1) << type;
}

TEST(MonsterFile, WithoutStateBlocksEveryStateIsTheBase) {
    const MonsterDesc desc = read("solid\nwidth 20\n");
    EXPECT_FALSE(desc.has_death_state);
    EXPECT_EQ(desc.name, "k");
    EXPECT_EQ(desc.z, 16);
    // With no state blocks all 16 slots hold the same pointer as state 0.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(desc.states[std::size_t(n)], desc.states[0]);
    const MonsterStateDesc& base = state(desc, 0);
    EXPECT_EQ(base.depth, 0);
    EXPECT_FALSE(base.parent);
    EXPECT_EQ(base.flags, 1);
    EXPECT_EQ(base.width, 20);
    EXPECT_EQ(base.height, 32);
    // The default x_offset stays 16 and does not follow the width of 20.
    EXPECT_EQ(base.x_offset, 16);
    EXPECT_EQ(base.alignment, 2);
    EXPECT_EQ(base.touch_damage_type, 3);
}

TEST(MonsterFile, AStateBlockOverridesWhatItNamesAndInheritsTheRest) {
    const MonsterDesc desc = read("resist cold\n"
                                  "on update: x = 1\n"
                                  "on death: x = 2\n"
                                  "on enter_state: x = 3\n"
                                  "state 3:\n"
                                  "    resist fire\n"
                                  "    on update: x = 4\n");
    const MonsterStateDesc& three = state(desc, 3);
    // A state's resist replaces the base mask rather than adding to it: only fire's bit 6 is set,
    // not cold's bit 0.
    EXPECT_EQ(three.resist, bit(6));
    EXPECT_EQ(three.depth, 1);
    EXPECT_EQ(three.parent, desc.states[0]);
    EXPECT_NE(three.events[event::update].body(), state(desc, 0).events[event::update].body());
    // The update handler is replaced, death is inherited, and enter_state is not carried into a
    // child state.
    EXPECT_EQ(three.events[event::death].body(), state(desc, 0).events[event::death].body());
    EXPECT_FALSE(three.has_event(event::enter_state));
    for (const int other : {0, 1, 2, 4, 15}) {
        EXPECT_EQ(state(desc, other).resist, bit(0)) << other;
        EXPECT_TRUE(state(desc, other).has_event(event::enter_state));
    }
}

TEST(MonsterFile, NestedStatesStartFromTheBlockAroundThem) {
    const MonsterDesc desc = read("state 1:\n"
                                  "    width 40\n"
                                  "    on enter_state: x = 1\n"
                                  "    on leave_state: x = 2\n"
                                  "    state 2:\n"
                                  "        height 50\n"
                                  "    width 44\n"
                                  "height 8\n");
    // state 2 opens after width 40, so it takes 40. The width 44 that follows reaches only state
    // 1, and the top-level height 8 reaches only state 0.
    const MonsterStateDesc& one = state(desc, 1);
    const MonsterStateDesc& two = state(desc, 2);
    EXPECT_EQ(two.depth, 2);
    EXPECT_EQ(two.parent, desc.states[1]);
    EXPECT_EQ(two.width, 40);
    EXPECT_EQ(two.height, 50);
    EXPECT_FALSE(two.has_event(event::enter_state));
    EXPECT_FALSE(two.has_event(event::leave_state));
    EXPECT_EQ(one.width, 44);
    EXPECT_EQ(one.height, 32);
    EXPECT_TRUE(one.has_event(event::enter_state));
    EXPECT_EQ(state(desc, 0).height, 8);
}

TEST(MonsterFile, FlagsAccumulateAndWordsMaySetTwoBits) {
    const MonsterDesc desc = read("boss\nstate 5:\n    no_fall\nstate 6:\n    no_freeze\n    no_blood\n");
    // Unlike the masks, flags add to the parent's: state 5 is boss 0xC00 plus no_fall 0x10, and
    // state 6 adds no_freeze 0x30 and no_blood 0x100 to get 0xD30.
    EXPECT_EQ(state(desc, 0).flags, 0xC00);
    EXPECT_EQ(state(desc, 5).flags, 0xC10);
    EXPECT_EQ(state(desc, 6).flags, 0xD30);
    const struct {
        const char* word;
        unsigned bits;
    } words[] = {{"solid", 0x1},       {"ceiling_crawler", 0x2}, {"ethereal", 0x4},  {"damage_all", 0x8},
                 {"no_fall", 0x10},    {"no_freeze", 0x30},      {"no_leave", 0x40}, {"no_chill", 0x80},
                 {"no_blood", 0x100},  {"custom_death", 0x200},  {"always_active", 0x400}, {"boss", 0xC00}};
    for (const auto& w : words)
        EXPECT_EQ(state(read(std::string(w.word) + "\n"), 0).flags, w.bits) << w.word;
}

TEST(MonsterFile, AppearanceFramesTakeOneToFourNumbersAndMarks) {
    const struct {
        const char* line;
        std::vector<std::array<int, 4>> frames; // tile, x, y, flags
    } cases[] = {
        {"appearance s 4", {{4, 0, 0, 0}}},
        {"appearance s 0 4", {{4, 0, 0, 0}}},
        {"appearance s 4 8 -2 | s - 5 8 -2", {{4, 8, -2, 0}, {5, 8, -2, 0x40}}},
        {"appearance s 1 2 3 4", {{2, 3, 4, 0}}},
        {"appearance s ! + - 7", {{7, 0, 0, 0x4C0}}},
        {"appearance s - - 3", {{3, 0, 0, 0}}},
    };
    for (const auto& k : cases) {
        const MonsterDesc desc = read(std::string(k.line) + "\n");
        const auto& frames = state(desc, 0).appearance;
        ASSERT_EQ(frames.size(), k.frames.size()) << k.line;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].sequence.tile_set_name, "s");
            EXPECT_EQ(frames[i].sequence.tile, k.frames[i][0]) << k.line;
            EXPECT_EQ(frames[i].x, k.frames[i][1]) << k.line;
            EXPECT_EQ(frames[i].y, k.frames[i][2]) << k.line;
            EXPECT_EQ(frames[i].sequence.flags, k.frames[i][3]) << k.line;
        }
    }
}

TEST(MonsterFile, TouchDamageAndMasks) {
    log_capture log;
    const MonsterDesc desc = read("touch_damage 2 fire\n"
                                  "immune cold gas\n"
                                  "vulnerable all\n"
                                  "state 1:\n"
                                  "    touch_damage 3\n"
                                  "    immune\n"
                                  "state 2:\n"
                                  "    touch_damage 5 sunlight\n"
                                  "    resist bogus dark\n");
    EXPECT_EQ(state(desc, 0).touch_damage, 2);
    EXPECT_EQ(state(desc, 0).touch_damage_type, 6);
    // Cold is bit 0 and gas bit 8. "vulnerable all" sets all 64 bits.
    EXPECT_EQ(state(desc, 0).immune, bit(0) | bit(8));
    EXPECT_EQ(state(desc, 0).vulnerable, ~std::uint64_t(0));
    // A bare touch_damage falls back to type 3 rather than keeping the base's fire, and a bare
    // "immune" clears the mask.
    EXPECT_EQ(state(desc, 1).touch_damage_type, 3);
    EXPECT_EQ(state(desc, 1).immune, 0u);
    EXPECT_EQ(state(desc, 2).touch_damage_type, -1);
    // The bad word is logged and skipped while dark's bit 7 is still set.
    EXPECT_EQ(state(desc, 2).resist, bit(7));
    EXPECT_TRUE(log.contains("Illegal damage type: 'sunlight'"));
    EXPECT_TRUE(log.contains("Illegal damage type: 'bogus'"));
}

TEST(MonsterFile, SizesOffsetsSideMusicAndSplatter) {
    const MonsterDesc desc = read("width 10\nheight 12\nx_offset 3\ny_offset 4\ncorner_cutoff 2\n"
                                  "alignment 0\nspeech_offset -5 7\nsplatter green\nmusic tune\n"
                                  "corpse bones 1 2 3 4\n"
                                  "state 2:\n    z 30\n    splatter red\n");
    const MonsterStateDesc& base = state(desc, 0);
    EXPECT_EQ(base.width, 10);
    EXPECT_EQ(base.height, 12);
    EXPECT_EQ(base.x_offset, 3);
    EXPECT_EQ(base.y_offset, 4);
    EXPECT_EQ(base.corner_cutoff, 2);
    EXPECT_EQ(base.alignment, 0);
    EXPECT_EQ(base.speech_offset_x, -5);
    EXPECT_EQ(base.speech_offset_y, 7);
    EXPECT_EQ(base.splatter, 1);
    ASSERT_TRUE(base.music);
    EXPECT_EQ(state(desc, 2).splatter, 1);
    // z set inside a state block lands on the monster as a whole.
    EXPECT_EQ(desc.z, 30);
}

TEST(MonsterFile, FaultsAreLoggedAndReadingGoesOn) {
    log_capture log;
    // Five lines fail: the unknown command, event x, the non-number, state 16 (past the last slot,
    // 15), and "state 3" without its colon. The body of each bad state block is dropped.
    const MonsterDesc desc = read("fly away\n"
                                  "width 5\n"
                                  "on x: y = 1\n"
                                  "height seven\n"
                                  "x_offset 9\n"
                                  "state 16:\n"
                                  "    width 99\n"
                                  "y_offset 11\n"
                                  "state 3\n"
                                  "    width 98\n"
                                  "corner_cutoff 6\n");
    const MonsterStateDesc& base = state(desc, 0);
    EXPECT_TRUE(logged(log, "Invalid monster command"));
    EXPECT_TRUE(logged(log, "Illegal event name: 'x'"));
    EXPECT_TRUE(logged(log, "Expected numeric literal"));
    EXPECT_TRUE(logged(log, "Invalid state number"));
    EXPECT_EQ(log.count(log_level::error), 5u);
    EXPECT_EQ(base.width, 5);
    EXPECT_EQ(base.height, 32);
    EXPECT_EQ(base.x_offset, 9);
    EXPECT_EQ(base.y_offset, 11);
    EXPECT_EQ(base.corner_cutoff, 6);
    // Neither bad state block created a state, so every slot is still the base.
    for (const auto& s : desc.states)
        EXPECT_EQ(s, desc.states[0]);
}

TEST(MonsterFile, ABlockThatDoesNotCompileIsLoggedOnceAndTheNextLineIsRead) {
    log_capture log;
    const MonsterDesc desc = read("state 1:\n"
                                  "    on update:\n"
                                  "        x = frobnicate(1)\n"
                                  "width 7\n"
                                  "height 9\n");
    // The failed block is reported once, the state has no update handler, and the top-level lines
    // after it still apply.
    EXPECT_EQ(log.count(log_level::error), 1u) << ::testing::PrintToString(log.texts());
    EXPECT_FALSE(state(desc, 1).has_event(event::update)) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(state(desc, 1).width, 32);
    EXPECT_EQ(state(desc, 0).width, 7);
    EXPECT_EQ(state(desc, 0).height, 9);
}

TEST(MonsterFile, AStateFifteenBlockIsADeathState) {
    EXPECT_TRUE(read("state 15:\n    solid\n").has_death_state);
    // A second block for the same state wins.
    const MonsterDesc twice = read("state 4:\n    width 1\nstate 4:\n    width 2\n");
    EXPECT_EQ(state(twice, 4).width, 2);
}

TEST(MonsterFile, EventBlocksCompileWithTheMonsterNames) {
    log_capture log;
    // These names must resolve in the monster scripting context, with no errors logged.
    const MonsterDesc desc = read("on init:\n"
                                  "    hp = 20\n"
                                  "    if player_is_below():\n"
                                  "        dx = -speed\n"
                                  "    launch_missile(\"BOLT\", 1, 2, 3, 4)\n"
                                  "    @emit_particle(\"spark\", 0, 0, 0, 0)\n"
                                  "on draw: draw_bar(0, 0, 1, 1, 0)\n");
    EXPECT_EQ(log.count(log_level::error), 0u);
    EXPECT_TRUE(state(desc, 0).has_event(event::init));
    EXPECT_TRUE(state(desc, 0).has_event(event::draw));
}

class monster_cache_test : public ::testing::Test {
protected:
    actor_data data;
};

TEST_F(monster_cache_test, KindsAreReadOnceAndFailedReadsAreNotKept) {
    // The kind's file does not exist yet, so the lookup throws.
    EXPECT_THROW(tessera::get_monster_desc("late"), file_not_found);
    monster_folder().put("monsters/late.txt", "width 3\n");
    const MonsterDesc& first = tessera::get_monster_desc("late");
    EXPECT_EQ(first.name, "late");
    EXPECT_EQ(first.states[0]->width, 3);
    monster_folder().put("monsters/late.txt", "width 4\n");
    // A cached kind is returned again from the same address, and later file edits are not seen.
    EXPECT_EQ(&tessera::get_monster_desc("late"), &first);
    EXPECT_EQ(first.states[0]->width, 3);
    // Dropping the cache makes the next lookup read the edited file.
    tessera::unload_monster_descs();
    EXPECT_EQ(tessera::get_monster_desc("late").states[0]->width, 4);
}

} // namespace
} // namespace corvane::test
