/*
 * Checks a dropped item in the room: it falls under gravity, bounces off the floor and stops
 * against walls, and the player's touch takes it into the shared inventory. The fixture empties
 * that shared inventory before each test. reloaded_item passes an item through saving and loading,
 * so that extreme speeds and amounts reach update without going through the constructor. The final
 * test covers the saved fields, the width and the factory.
 */
#include "game/actors/inventory_object.h"
#include "game/actors/player.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/sound/sound.h"
#include "game/world/actor_services.h"
#include "game/world/inventory.h"

#include "game/actors/actor_data.h"
#include "support/actor_doubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::game_access;
using tessera::Inventory;
using tessera::InventoryObject;
using tessera::item_name_to_num;
using tessera::ptr;

class pick_up_test : public actor_test {
protected:
    // The inventory returned by game::get_inventory is one shared object, so every entry and the
    // second ring are reset here. Without this, items from an earlier test would carry over.
    pick_up_test() {
        Inventory& inventory = game::get_inventory();
        for (std::size_t i = 0; i < inventory.entries.size(); ++i)
            inventory.entries[i] = {};
        inventory.second_ring = -1;
    }

    static const tessera::inventory_entry& held(const char* name) {
        return game::get_inventory().entries[std::size_t(item_name_to_num(name))];
    }

    // The heroine, far from the items unless moved.
    ptr<tessera::Player> place_player(int px, int py) {
        const ptr<tessera::Player> player(new tessera::Player(px, py, 2));
        game_access::set_player(player);
        return player;
    }
};

// A floor along row 5 of a 10 by 6 room (from pixel 160 down).
void lay_row_five_floor(test_room& room) {
    // Makes the cells of row 5 solid, which covers pixel rows 160 to 191.
    for (int col = 0; col < 10; ++col)
        room.set_bounds(col, 5, 15);
}

TEST_F(pick_up_test, RisesSlowsAndFalls) {
    test_room room(10, 10);
    room.enter();
    InventoryObject coin(100, 200, -1, "GOLD_COIN", 1, 0, -20);
    // The moves are in eighths of a pixel. Starting from an upward speed of -20, the first move is
    // -38, each later move is 2 more, the 20th move is 0, and the coin then falls.
    std::vector<int> moves;
    for (int step = 0; step < 22; ++step) {
        const int before = coin.y;
        coin.update();
        moves.push_back(coin.y - before);
    }
    for (int step = 0; step < 19; ++step)
        EXPECT_EQ(moves[std::size_t(step)], 2 * (step - 19)) << step;
    EXPECT_EQ(moves[19], 0);
    EXPECT_EQ(moves[20], 2);
    EXPECT_EQ(moves[21], 4);
    EXPECT_TRUE(coin.alive);
}

TEST_F(pick_up_test, BouncesOnTheFloorAndSlowBouncesEndTheSlide) {
    test_room room(10, 6);
    lay_row_five_floor(room);
    room.enter();
    // 16 pixels tall, resting on the floor.
    InventoryObject coin(100, 152, -1, "GOLD_COIN", 1, 1, 29);
    // A fast landing at speed 29 bounces back at -15 and keeps its sideways speed. A slow one at
    // speed 6 bounces at -3 and loses its sideways speed.
    coin.update();
    EXPECT_EQ(coin.dy, -15);
    EXPECT_EQ(coin.dx, 1);
    InventoryObject slow(100, 152, -1, "GOLD_COIN", 1, 1, 6);
    slow.update();
    EXPECT_EQ(slow.dy, -3);
    EXPECT_EQ(slow.dx, 0);
}

TEST_F(pick_up_test, StopsSidewaysAgainstAWallAndKeepsFalling) {
    test_room room(10, 10);
    // Cell (4, 3) covers pixels 128 to 159 across, so a coin moving right from pixel 120 is
    // blocked. It keeps its x but still falls by 2 eighths.
    room.set_bounds(4, 3, 15);
    room.enter();
    InventoryObject coin(120, 100, -1, "GOLD_COIN", 1, 3, 0);
    coin.update();
    EXPECT_EQ(coin.dx, 0);
    EXPECT_EQ(coin.x, 120 * 8);
    EXPECT_EQ(coin.y, 100 * 8 + 2);
}

// The inner block ends the serializer's lifetime before the deserializer reads the bytes.
ptr<InventoryObject> reloaded_item(const ptr<InventoryObject>& thrown) {
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(thrown);
    }
    tessera::deserializer d(bytes, "test");
    return tessera::ptr_cast<InventoryObject>(d.read_object_ptr());
}

TEST_F(pick_up_test, ALoadedSpeedOfAnySizeStopsAtTheWallsWithoutOverflow) {
    test_room room(10, 10);
    room.wall_round();
    room.enter();
    // The way the first step goes (-1, 0, 1 across and down), to a wall; the speeds after
    // the second, which the wall stops.
    const struct {
        int dx, dy, across, down, expected_dx, expected_dy;
    } cases[] = {
        {INT_MAX, 0, 1, 1, 0, 2},
        {INT_MIN, 0, -1, 1, 0, 2},
        {0, INT_MAX, 0, 1, 0, -(INT_MAX / 2)},
        {0, INT_MIN, 0, -1, 0, 0},
        {INT_MIN, INT_MAX, -1, 1, 0, -(INT_MAX / 2)},
    };
    // Gives -1, 0 or 1 by the sign of n, so the cases can check the direction of the first move
    // without its exact size.
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& c : cases) {
        const ptr<InventoryObject> coin = reloaded_item(
            ptr<InventoryObject>(new InventoryObject(160, 160, -1, "GOLD_COIN", 1, c.dx, c.dy)));
        coin->update();
        EXPECT_EQ(sign(coin->x - 160 * 8), c.across) << c.dx << "," << c.dy;
        EXPECT_EQ(sign(coin->y - 160 * 8), c.down) << c.dx << "," << c.dy;
        coin->update();
        EXPECT_EQ(coin->dx, c.expected_dx) << c.dx << "," << c.dy;
        EXPECT_EQ(coin->dy, c.expected_dy) << c.dx << "," << c.dy;
    }
}

TEST_F(pick_up_test, ALoadedAmountOfAnySizeFillsTheInventoryToItsCap) {
    test_room room(10, 10);
    room.enter();
    place_player(100, 100);
    // 5 already held plus INT_MAX loaded must saturate at the 999 cap rather than wrap around.
    game::get_inventory().add(item_name_to_num("GOLD_COIN"), 5);
    const ptr<InventoryObject> coins =
        reloaded_item(ptr<InventoryObject>(new InventoryObject(100, 100, -1, "GOLD_COIN", INT_MAX, 0, 0)));
    coins->update();
    EXPECT_FALSE(coins->alive);
    EXPECT_EQ(held("GOLD_COIN").count, 999);
}

TEST_F(pick_up_test, ThePlayersTouchTakesItIntoTheInventory) {
    test_room room(10, 10);
    room.enter();
    InventoryObject coins(100, 100, -1, "GOLD_COIN", 5, 0, 0);
    // Before a player is placed, and while the player stands far away, the coins stay and no sound
    // plays.
    coins.update();
    EXPECT_TRUE(coins.alive);
    place_player(200, 200);
    coins.update();
    EXPECT_TRUE(coins.alive);
    EXPECT_TRUE(sounds_played().empty());
    place_player(100, 100);
    coins.update();
    EXPECT_FALSE(coins.alive);
    EXPECT_EQ(held("GOLD_COIN").count, 5);
    ASSERT_EQ(sounds_played().size(), 1u);
    EXPECT_EQ(sounds_played()[0]->name(), "chimehi");
}

TEST_F(pick_up_test, APickedUpRingGoesOnWhenTheSecondPlaceIsFree) {
    test_room room(10, 10);
    room.enter();
    place_player(100, 100);
    // The ring and medallion slots are filled first. A picked-up ring then takes the first ring
    // place and pushes RING_A to the second. A second medallion is only counted, because its slot
    // is already taken.
    game::get_inventory().equip(item_name_to_num("RING_A"));
    game::get_inventory().equip(item_name_to_num("MEDAL_1"));
    InventoryObject ring(100, 100, -1, "RING_B", 1, 0, 0);
    ring.update();
    EXPECT_TRUE(held("RING_B").equipped);
    EXPECT_EQ(game::get_inventory().second_ring, item_name_to_num("RING_A"));
    InventoryObject medal(100, 100, -1, "MEDAL_2", 1, 0, 0);
    medal.update();
    EXPECT_EQ(held("MEDAL_2").count, 1);
    EXPECT_FALSE(held("MEDAL_2").equipped);
    EXPECT_TRUE(held("MEDAL_1").equipped);
}

TEST_F(pick_up_test, SavesItemAmountAndSpeedAndNamesTheFlag) {
    game_access::set_level_name("room");
    const ptr<InventoryObject> coin(new InventoryObject(10, 20, 3, "RING_C", 2, -1, 7));
    // Building the object with flag 3 sets that level flag at once.
    EXPECT_TRUE(game::get_level_flag(3));
    EXPECT_EQ(coin->get_width(), 1);
    EXPECT_EQ(coin->get_z(), 8);
    std::string bytes;
    {
        tessera::serializer s(bytes, "test");
        s.write_object_ptr(coin);
    }
    tessera::deserializer d(bytes, "test");
    const auto& loaded = dynamic_cast<const InventoryObject&>(*d.read_object_ptr());
    EXPECT_EQ(loaded.item, item_name_to_num("RING_C"));
    EXPECT_EQ(loaded.amount, 2);
    EXPECT_EQ(loaded.dx, -1);
    EXPECT_EQ(loaded.dy, 7);
    EXPECT_EQ(loaded.flag_id, 3);
    const InventoryObject gold(0, 0, -1, "GOLD_COIN", 1, 0, 0);
    // GOLD_COIN has a width of 16, whereas RING_C above has a width of 1. An unknown item name
    // makes both the constructor and the factory throw.
    EXPECT_EQ(gold.get_width(), 16);
    EXPECT_THROW(InventoryObject(0, 0, -1, "FOO", 1, 0, 0), std::runtime_error);
    const auto made = tessera::create_inventory_object(1, 2, -1, "POTION", 4, 0, -3);
    EXPECT_EQ(dynamic_cast<const InventoryObject&>(*made).amount, 4);
    EXPECT_THROW(tessera::create_inventory_object(1, 2, -1, "FOO", 4, 0, -3), std::runtime_error);
}

} // namespace
} // namespace corvane::test
