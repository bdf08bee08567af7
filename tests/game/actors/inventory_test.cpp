/*
 * Checks the parsing of item definition text into an item table, and the Inventory rules: counts
 * cap at 999, an item whose count falls to zero or below is taken off, three ring places and one
 * medallion place, use and auto_equip, and saving held items by name. item_script_notes collects
 * what the item scripts log, so the tests can check which equip and unequip scripts ran and in
 * what order.
 */
#include "game/world/inventory.h"

#include "game/actors/item_data.h"
#include "game/actors/item_scripts.h"
#include "game/script/compiler.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/world/game.h"

#include "game/actors/actor_data.h"
#include "support/actor_doubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace corvane::test {
namespace {

using tessera::Inventory;
using tessera::item_data;
using tessera::item_name_to_num;

class inventory_test : public actor_test {
protected:
    // The notes are shared, so they are cleared to hold only what this test's scripts log.
    inventory_test() { item_script_notes().clear(); }

    static int item(const char* name) { return item_name_to_num(name); }

    // Each test gets its own Inventory rather than the shared one returned by game::get_inventory.
    Inventory inventory;
};

item_data read_items(const std::string& text) { return item_data(text, *tessera::make_item_compiler()); }

TEST(ItemData, ReadsItemsInFileOrderWithTheirDefaults) {
    // Hexadecimal 0x10 is read as 16. A missing value gives -1, and a missing equip_pos also gives
    // -1.
    const item_data table = read_items("item COIN:\n"
                                       "    appearance items16! 2\n"
                                       "    text \"A coin.\"\n"
                                       "    value 0x10\n"
                                       "item AMULET:\n"
                                       "    equip_pos NECK\n"
                                       "    on equip:\n"
                                       "        log(\"note 1\")\n"
                                       "item BARE:\n"
                                       "    text \"plain\"\n");
    ASSERT_EQ(table.items.size(), 3u);
    const auto& coin = table.items[0];
    EXPECT_EQ(coin.appearance.tile_set_name, "items16");
    EXPECT_EQ(coin.appearance.tile, 2);
    EXPECT_EQ(coin.appearance.flags, 0x400);
    EXPECT_EQ(coin.text, "A coin.");
    EXPECT_EQ(coin.value, 16);
    EXPECT_EQ(coin.equip_pos, -1);
    EXPECT_EQ(table.items[1].equip_pos, Inventory::neck);
    EXPECT_TRUE(table.items[1].on_equip);
    EXPECT_FALSE(table.items[1].on_use);
    EXPECT_EQ(table.items[2].value, -1);
    EXPECT_EQ(table.index_of("BARE"), 2);
}

TEST(ItemData, FaultsAreLoggedOnceAndTheNextPropertyIsKept) {
    log_capture log;
    // Five errors are expected. The fifth comes from the use script calling an unknown function,
    // and that handler is then left absent. After each fault, parsing goes on with the next
    // property, so "kept" is still read. The second A is dropped as a duplicate, so the first A
    // keeps its value of 5.
    const item_data table = read_items("item A:\n"
                                       "    value 5\n"
                                       "    colour red\n"
                                       "    equip_pos HAT\n"
                                       "    on wave:\n"
                                       "        log(\"note 1\")\n"
                                       "    on use:\n"
                                       "        no_such_function(1)\n"
                                       "    text \"kept\"\n"
                                       "item A:\n"
                                       "    value 9\n"
                                       "item B:\n"
                                       "    value 7\n");
    EXPECT_TRUE(logged(log, "Illegal item property: 'colour'"));
    EXPECT_TRUE(logged(log, "Invalid equip_pos"));
    EXPECT_TRUE(logged(log, "Illegal event name: 'wave'"));
    EXPECT_TRUE(logged(log, "Duplicate item name"));
    EXPECT_EQ(log.count(log_level::error), 5u);
    ASSERT_EQ(table.items.size(), 2u);
    const auto& a = table.items[0];
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(a.text, "kept");
    EXPECT_EQ(a.equip_pos, -1);
    EXPECT_FALSE(a.on_use);
    EXPECT_EQ(table.items[1].value, 7);
    try {
        table.index_of("FOO");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegal item name: 'FOO'");
    }
}

TEST_F(inventory_test, CountsAreCappedAndAnEmptiedItemComesOff) {
    // Adding 1000 to an empty entry stores the cap, 999.
    inventory.add(item("GOLD_COIN"), 1000);
    EXPECT_EQ(inventory.entries[std::size_t(item("GOLD_COIN"))].count, 999);
    const int ring = item("RING_A");
    inventory.add(ring, 3);
    inventory.equip(ring);
    // Counts may go negative: 3-5 = -2, and falling to zero or below takes the ring off, which
    // runs its off script.
    inventory.add(ring, -5);
    EXPECT_EQ(inventory.entries[std::size_t(ring)].count, -2);
    EXPECT_FALSE(inventory.entries[std::size_t(ring)].equipped);
    EXPECT_EQ(item_script_notes(), (std::vector<std::string>{"A on", "A off"}));
}

TEST_F(inventory_test, ALoadedCountOfAnySizeAddsUpToTheCapWithoutOverflow) {
    const struct {
        int loaded, n, expected;
        bool worn_after;
    } cases[] = {
        {5, INT_MAX, 999, true},       {INT_MAX, 1, 999, true},       {INT_MAX, INT_MAX, 999, true},
        {-1, INT_MIN, INT_MIN, false}, {INT_MIN, -1, INT_MIN, false}, {INT_MIN, INT_MAX, -1, false},
        {INT_MAX, INT_MIN, -1, false}, {998, 1, 999, true},
    };
    const int ring = item("RING_A");
    for (const auto& c : cases) {
        std::string bytes;
        {
            tessera::serializer s(bytes, "test");
            // One entry: its name, its count, whether it is worn, and then an empty second-ring
            // name.
            s << 1 << std::string("RING_A") << c.loaded << true << std::string("");
        }
        Inventory loaded;
        tessera::deserializer d(bytes, "test");
        d >> loaded;
        loaded.add(ring, c.n);
        EXPECT_EQ(loaded.entries[std::size_t(ring)].count, c.expected) << c.loaded << " + " << c.n;
        EXPECT_EQ(loaded.entries[std::size_t(ring)].equipped, c.worn_after) << c.loaded << " + " << c.n;
    }
}

TEST_F(inventory_test, AThirdRingDropsTheOldestAndShiftsTheOther) {
    inventory.equip(item("RING_A"));
    EXPECT_EQ(inventory.get_equipped(Inventory::ring), item("RING_A"));
    inventory.equip(item("RING_B"));
    EXPECT_EQ(inventory.get_equipped(Inventory::ring), item("RING_B"));
    EXPECT_EQ(inventory.get_equipped(Inventory::second_ring_position), item("RING_A"));
    // A third ring takes the first place, moves RING_B to the second, and takes RING_A off. Only
    // RING_A's scripts leave notes here.
    inventory.equip(item("RING_C"));
    EXPECT_EQ(inventory.get_equipped_name(Inventory::ring), "RING_C");
    EXPECT_EQ(inventory.get_equipped_name(Inventory::second_ring_position), "RING_B");
    EXPECT_FALSE(inventory.entries[std::size_t(item("RING_A"))].equipped);
    EXPECT_EQ(item_script_notes(), (std::vector<std::string>{"A on", "A off"}));
}

TEST_F(inventory_test, UsingRunsTheScriptOrPutsOnAndTakesOff) {
    EXPECT_TRUE(inventory.use(item("POTION")));
    EXPECT_EQ(item_script_notes(), (std::vector<std::string>{"drink"}));
    EXPECT_FALSE(inventory.use(item("GOLD_COIN")));
    const int medal = item("MEDAL_1");
    // Using a medallion puts it on or takes it off and returns false. Using a spell twice leaves
    // it on, so a spell does not toggle off the way the medallion does.
    EXPECT_FALSE(inventory.use(medal));
    EXPECT_TRUE(inventory.entries[std::size_t(medal)].equipped);
    inventory.use(medal);
    EXPECT_FALSE(inventory.entries[std::size_t(medal)].equipped);
    const int spell = item("FIRE");
    inventory.use(spell);
    inventory.use(spell);
    EXPECT_EQ(inventory.get_equipped_name(Inventory::spell), "FIRE");
    EXPECT_EQ(inventory.get_equipped_name(Inventory::neck), "");
}

TEST_F(inventory_test, ANewMedallionReplacesTheWornOneAfterItsScript) {
    inventory.equip(item("MEDAL_1"));
    inventory.equip(item("MEDAL_2"));
    // The old medallion's off script runs before the new one's on script.
    EXPECT_EQ(item_script_notes(), (std::vector<std::string>{"M1 on", "M1 off", "M2 on"}));
    EXPECT_EQ(inventory.get_equipped(Inventory::medallion), item("MEDAL_2"));
}

TEST_F(inventory_test, AutoEquipTakesNothingOff) {
    // Auto-equipping only fills empty places. A coin has none. A second medallion or spell is
    // ignored. Two rings fill both ring places, and a third is left off.
    inventory.auto_equip(item("GOLD_COIN"));
    inventory.auto_equip(item("MEDAL_1"));
    inventory.auto_equip(item("MEDAL_2"));
    EXPECT_EQ(inventory.get_equipped(Inventory::medallion), item("MEDAL_1"));
    inventory.auto_equip(item("FIRE"));
    inventory.auto_equip(item("ICE"));
    EXPECT_EQ(inventory.get_equipped_name(Inventory::spell), "FIRE");
    inventory.auto_equip(item("RING_A"));
    inventory.auto_equip(item("RING_B"));
    EXPECT_EQ(inventory.get_equipped_name(Inventory::ring), "RING_B");
    EXPECT_EQ(inventory.get_equipped_name(Inventory::second_ring_position), "RING_A");
    inventory.auto_equip(item("RING_C"));
    EXPECT_FALSE(inventory.entries[std::size_t(item("RING_C"))].equipped);
    EXPECT_FALSE(inventory.entries[std::size_t(item("GOLD_COIN"))].equipped);
}

TEST_F(inventory_test, SavesHeldItemsByNameAndTheSecondRing) {
    inventory.add(item("GOLD_COIN"), 12);
    inventory.add(item("RING_A"), 1);
    inventory.add(item("RING_B"), 1);
    inventory.equip(item("RING_A"));
    inventory.equip(item("RING_B"));
    inventory.add(item("ICE"), -3);
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s << inventory;
    }
    std::string expected;
    {
        tessera::serializer s(expected, "test");
        // The saved form is the entry count, then each held item's name, count and worn flag, then
        // the second ring's name. ICE is saved with its negative count, and items never held, such
        // as POTION and FIRE, are absent.
        s << 4 << std::string("GOLD_COIN") << 12 << false << std::string("RING_A") << 1 << true
          << std::string("RING_B") << 1 << true << std::string("ICE") << -3 << false << std::string("RING_A");
    }
    EXPECT_EQ(bytes, expected);

    Inventory loaded;
    loaded.add(item("POTION"), 2);
    loaded.equip(item("FIRE"));
    item_script_notes().clear();
    tessera::deserializer d(bytes, "test");
    // Loading replaces what the inventory held before and runs no equip scripts, so the potion and
    // the worn spell are gone and the notes stay empty.
    d >> loaded;
    EXPECT_TRUE(item_script_notes().empty());
    EXPECT_EQ(loaded.entries[std::size_t(item("POTION"))].count, 0);
    EXPECT_FALSE(loaded.entries[std::size_t(item("FIRE"))].equipped);
    EXPECT_EQ(loaded.entries[std::size_t(item("ICE"))].count, -3);
    EXPECT_EQ(loaded.second_ring, item("RING_A"));
    EXPECT_EQ(loaded.get_equipped(Inventory::ring), item("RING_B"));

    std::string unknown;
    {
        tessera::serializer s(unknown, "test");
        s << 1 << std::string("FOO") << 1 << false << std::string("");
    }
    // An unknown saved name throws with the same message as index_of.
    tessera::deserializer bad(unknown, "test");
    try {
        bad >> loaded;
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegal item name: 'FOO'");
    }
}

TEST_F(inventory_test, NoSecondRingSavesAnEmptyName) {
    inventory.add(item("RING_C"), 1);
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s << inventory;
    }
    Inventory loaded;
    loaded.second_ring = item("RING_B");
    tessera::deserializer d(bytes, "test");
    // The empty saved name loads as -1, overwriting RING_B, and the whole stream is consumed.
    d >> loaded;
    EXPECT_EQ(loaded.second_ring, -1);
    EXPECT_EQ(d.remaining(), 0u);
    EXPECT_EQ(&tessera::game::get_inventory(), &tessera::game::get_inventory());
    EXPECT_EQ(tessera::game::get_inventory().entries.size(), 9u);
}

} // namespace
} // namespace corvane::test
