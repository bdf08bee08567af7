/*
 * Loads the game's own data files with a dummy video driver and SDL, then looks up by name every
 * particle type, missile kind and item the actors ask for. It checks that each has a tile sequence
 * with at least one frame, that missiles deal positive damage with a non-negative type, and that
 * nothing logged an error. Each check carries the entry's name, so a failure says which one it
 * was.
 */
#include "game/actors/item_data.h"
#include "game/actors/missile_data.h"
#include "game/actors/particle_types.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/inventory.h"
#include "game/world/tile.h"
#include "game/world/tile_sequence_id.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::tessera {
namespace {

// The game's own data files, as the built pack beside the game's folder holds them.
class ActorContent : public ::testing::Test {
protected:
    ActorContent() {
        open_data_files(CORVANE_GAME_DIR);
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
    }

    // Every picture of the game's actors exists.
    static void expect_tile(const TileSequenceId& appearance, const std::string& owner) {
        // ASSERT_NE only returns from this helper, so a missing tile skips the length check while
        // the caller goes on to the next name.
        const Tile* tile = appearance.get();
        ASSERT_NE(tile, nullptr) << owner;
        EXPECT_GT(tile->get_length(), 0u) << owner;
    }

    std::unique_ptr<sdl_system> sdl;
};

TEST_F(ActorContent, EveryNameTheGameAsksForIsDefinedWithoutFaults) {
    test::log_capture log;
    for (const char* name : {"blood", "gib", "acid_gib", "frozen_shard", "white_gib", "ash", "black_gib"})
        expect_tile(get_particle_type(name).appearance, name);
    const auto missiles = get_missile_data();
    for (const char* name : {"SNOWBALL", "SPARK", "FLAME_DART", "VERT_COLD_BLAST", "HORIZ_COLD_BLAST",
                             "LIGHTNING_BALL", "DARK_BOLT", "MINOR_SPARK_0", "MINOR_SPARK_1", "MINOR_SPARK_2",
                             "MINOR_SPARK_3", "LIGHT_SPARK"}) {
        // The name is turned into an index into the loaded missile table.
        const missile_info& info = missiles->types[std::size_t(missile_name_to_num(name))];
        expect_tile(info.appearance, name);
        EXPECT_GT(info.damage, 0) << name;
        EXPECT_GE(info.damage_type, 0) << name;
    }
    for (const char* name : {"GOLD_COIN", "HEALING_POTION", "MANA_POTION", "ICE_MAGIC", "ELECTRICAL_MAGIC",
                             "FIRE_MAGIC", "SHADOW_MAGIC", "RING_SPEED", "RING_ICE", "RING_FIRE", "RING_LIGHTNING",
                             "RING_LIGHT", "RING_REAPER", "MEDALLION_WATER_BREATHING", "COLLAR_SPELL_SUPPRESSION"})
        expect_tile(get_item_seq(name), name);
    EXPECT_TRUE(get_item_info(item_name_to_num("HEALING_POTION")).on_use);
    EXPECT_TRUE(get_item_info(item_name_to_num("MANA_POTION")).on_use);
    // The gold coin's value is expected to read -1 in the game's data.
    EXPECT_EQ(get_item_info(item_name_to_num("GOLD_COIN")).value, -1);
    const TileSequenceId bubble("misc8x8", 0, 0);
    expect_tile(bubble, "bubble");
    // The bubble's sequence must hold more than one frame.
    EXPECT_GT(bubble.get()->get_length(), 1u);
    // Errors raised by any lookup above are counted together here.
    EXPECT_EQ(log.count(log_level::error), 0u) << ::testing::PrintToString(log.texts());
}

} // namespace
} // namespace corvane::tessera
