#include "game/actors/item_windows.h"

#include "game/actors/item_data.h"
#include "game/actors/item_shelf.h"
#include "game/world/tile_sequence_id.h"

#include "actor_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::tessera {
namespace {

// An item table and inventory in memory that records what the windows do to it.
class fake_shelf : public item_shelf {
public:
    struct item {
        std::string name;
        int value = -1;
        int equip_pos = -1;
        std::string text;
        // What using it does: -1 nothing, 0 drink one and keep the window, 1 drink and close.
        int drink = -1;
    };

    explicit fake_shelf(std::vector<item> table) : table(std::move(table)) {
        counts.assign(this->table.size(), 0);
        worn.assign(this->table.size(), false);
    }

    int item_count() const override { return int(table.size()); }
    const TileSequenceId& appearance(int) const override { return icon; }
    const std::string& text(int i) const override { return table[std::size_t(i)].text; }
    int value(int i) const override { return table[std::size_t(i)].value; }
    int equip_pos(int i) const override { return table[std::size_t(i)].equip_pos; }
    int item_number(const std::string& name) const override {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].name == name)
                return int(i);
        throw std::runtime_error(illegal_item_name_text(name));
    }
    int count(int i) const override { return counts[std::size_t(i)]; }
    int max_count() const override { return cap; }
    bool equipped(int i) const override { return worn[std::size_t(i)]; }
    int second_ring() const override { return second; }

    void add(int i, int n) override {
        calls.push_back("add " + table[std::size_t(i)].name + " " + std::to_string(n));
        if (counts[std::size_t(i)] + n <= 0 && worn[std::size_t(i)])
            unequip(i);
        counts[std::size_t(i)] = std::min(counts[std::size_t(i)] + n, cap);
    }
    bool use(int i) override {
        calls.push_back("use " + table[std::size_t(i)].name);
        const item& it = table[std::size_t(i)];
        if (it.drink >= 0) {
            --counts[std::size_t(i)];
            return it.drink == 1;
        }
        if (it.equip_pos > 0 && worn[std::size_t(i)])
            unequip(i);
        else if (it.equip_pos >= 0)
            worn[std::size_t(i)] = true;
        return false;
    }
    void auto_equip(int i) override {
        calls.push_back("auto_equip " + table[std::size_t(i)].name);
        if (table[std::size_t(i)].equip_pos >= 0)
            worn[std::size_t(i)] = true;
    }
    void unequip(int i) {
        calls.push_back("unequip " + table[std::size_t(i)].name);
        worn[std::size_t(i)] = false;
        if (second == i)
            second = -1;
    }

    static constexpr int cap = 999;

    std::vector<item> table;
    std::vector<int> counts;
    std::vector<bool> worn;
    int second = -1;
    std::vector<std::string> calls;
    TileSequenceId icon{"speech", 1, 0};
};

std::vector<fake_shelf::item> shop_table() {
    return {
        {"GOLD_COIN", 1, -1, "Money.", -1},
        {"POTION", 10, -1, "Restores health.", 0},
        {"ELIXIR", 30, -1, "Restores everything.", 1},
        {"RING_A", 120, 2, "A ring.", -1},
        {"RING_B", 80, 2, "Another ring.", -1},
        {"MEDALLION", 50, 1, "A medallion.", -1},
        {"ROCK", -1, -1, "Worthless.", -1},
    };
}

// Records the texts a window draws and what it tells the player.
template <typename Window> class recording : public Window {
public:
    using Window::Window;
    void draw_text(int x, int y, const std::string& text) const override { texts.emplace_back(x, y, text); }
    void tell(const std::string& text) const override { told.push_back(text); }
    bool drew(int x, int y, const std::string& text) const {
        return std::find(texts.begin(), texts.end(), std::make_tuple(x, y, text)) != texts.end();
    }
    mutable std::vector<std::tuple<int, int, std::string>> texts;
    mutable std::vector<std::string> told;
};

class ItemWindows : public test::actor_fixture {
protected:
    // One update after a tap of the key.
    int tap_update(BaseInventoryMenu& w, SDL_Keycode key) {
        tap(key);
        const int result = w.update();
        step();
        return result;
    }

    // Chooses the listed item with the fire key; what the window told the player.
    template <typename Window> std::vector<std::string> choose(recording<Window>& w, int item) {
        w.selection = int(std::find(w.items.begin(), w.items.end(), item) - w.items.begin());
        tap_update(w, SDLK_x);
        return w.told;
    }
};

TEST_F(ItemWindows, SeventeenItemsMakeTwoRowsAndTheCursorWraps) {
    std::vector<fake_shelf::item> table;
    for (int i = 0; i < 17; ++i) {
        fake_shelf::item it;
        it.name = "I" + std::to_string(i);
        table.push_back(it);
    }
    fake_shelf shelf(table);
    std::fill(shelf.counts.begin(), shelf.counts.end(), 1);
    InventoryMenu w(shelf);
    EXPECT_EQ(w.rows, 2);
    EXPECT_EQ(w.get_width(), 512);
    EXPECT_EQ(w.get_height(), 104);

    const struct {
        int from;
        SDL_Keycode key;
        int to;
    } moves[] = {
        {16, SDLK_UP, 0}, {0, SDLK_UP, 16}, {31, SDLK_RIGHT, 0}, {0, SDLK_LEFT, 31},
        {5, SDLK_DOWN, 21}, {21, SDLK_DOWN, 5}, {7, SDLK_RIGHT, 8}, {8, SDLK_LEFT, 7},
    };
    for (const auto& m : moves) {
        w.selection = m.from;
        EXPECT_EQ(tap_update(w, m.key), 0);
        EXPECT_EQ(w.selection, m.to) << m.from << " " << m.key;
    }
    // Choosing an empty cell does nothing.
    w.selection = 20;
    EXPECT_EQ(tap_update(w, SDLK_x), 0);
    EXPECT_TRUE(shelf.calls.empty());
}

TEST_F(ItemWindows, AnEmptyInventoryKeepsTheCursorAtZero) {
    fake_shelf shelf(shop_table());
    InventoryMenu w(shelf);
    EXPECT_EQ(w.rows, 0);
    EXPECT_EQ(w.get_height(), 40);
    for (const SDL_Keycode key : {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_x}) {
        EXPECT_EQ(tap_update(w, key), 0);
        EXPECT_EQ(w.selection, 0);
    }
}

TEST_F(ItemWindows, CancelOrTheInventoryKeyCloses) {
    fake_shelf shelf(shop_table());
    for (const SDL_Keycode key : {SDLK_z, SDLK_ESCAPE, SDLK_SPACE}) {
        InventoryMenu w(shelf);
        EXPECT_EQ(tap_update(w, key), 1) << key;
    }
}

TEST_F(ItemWindows, UsingAnItemClosesOrKeepsTheCursorOnIt) {
    fake_shelf shelf(shop_table());
    shelf.counts = {5, 2, 1, 0, 0, 1, 0};
    InventoryMenu w(shelf);
    ASSERT_EQ(w.items, (std::vector<int>{0, 1, 2, 5}));
    // A potion that keeps the window: the same item stays selected while any is left.
    w.selection = 1;
    EXPECT_EQ(tap_update(w, SDLK_x), 0);
    EXPECT_EQ(w.selection, 1);
    EXPECT_EQ(tap_update(w, SDLK_x), 0);
    // Used up: the next item is selected.
    EXPECT_EQ(w.items, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(w.selection, 1);
    EXPECT_EQ(w.items[std::size_t(w.selection)], 2);
    // The elixir's use closes the window.
    EXPECT_EQ(tap_update(w, SDLK_x), 1);
    // Wearing and taking off the medallion.
    InventoryMenu again(shelf);
    again.selection = 1;
    tap_update(again, SDLK_x);
    EXPECT_TRUE(shelf.worn[5]);
    tap_update(again, SDLK_x);
    EXPECT_FALSE(shelf.worn[5]);
    // The last item used up: the last listed one is selected.
    shelf.counts = {0, 1, 0, 0, 0, 0, 0};
    InventoryMenu last(shelf);
    tap_update(last, SDLK_x);
    EXPECT_EQ(last.count, 0);
    EXPECT_EQ(last.rows, 1);
    EXPECT_EQ(last.selection, 0);
}

TEST_F(ItemWindows, TheInventoryMarksWornItems) {
    fake_shelf shelf(shop_table());
    shelf.counts = {250, 0, 0, 1, 1, 1, 0};
    shelf.worn = {false, false, false, true, true, true, false};
    shelf.second = 4;
    recording<InventoryMenu> w(shelf);
    w.draw(10, 20);
    EXPECT_TRUE(w.drew(10 + 32 + 20, 20 + 12, "R"));
    EXPECT_TRUE(w.drew(10 + 64 + 20, 20 + 12, "L"));
    EXPECT_TRUE(w.drew(10 + 96 + 20, 20 + 12, "E"));
    EXPECT_TRUE(w.drew(10 + 4, 20 + 20, "250"));
    // The selected item's description under the grid; no funds line here.
    EXPECT_TRUE(w.drew(14, 20 + 32 + 12, "Money."));
    for (const auto& t : w.texts)
        EXPECT_EQ(std::get<2>(t).find("Current funds"), std::string::npos);
}

TEST_F(ItemWindows, LongDescriptionsBreakAt63Characters) {
    std::string text = "word";
    for (int i = 1; i < 20; ++i)
        text += " word";
    fake_shelf shelf({{"GOLD_COIN", 1, -1, text, -1}});
    shelf.counts = {1};
    recording<InventoryMenu> w(shelf);
    w.draw(0, 0);
    EXPECT_TRUE(w.drew(4, 32 + 12, "word word word word word word word word word word word word"));
    EXPECT_TRUE(w.drew(4, 32 + 20, "word word word word word word word word"));
}

TEST_F(ItemWindows, TheSellWindowPaysHalfTheValue) {
    fake_shelf shelf(shop_table());
    EXPECT_FALSE(sell_menu(shelf));
    shelf.counts = {0, 0, 0, 0, 0, 0, 4};
    EXPECT_FALSE(sell_menu(shelf)) << "only worthless items";

    shelf.counts = {3, 2, 0, 1, 0, 0, 4};
    shelf.worn[3] = true;
    recording<SellMenu> w(shelf);
    EXPECT_EQ(w.items, (std::vector<int>{0, 1, 3}));
    w.draw(0, 0);
    EXPECT_TRUE(w.drew(4, 32 + 4, "Current funds: 3"));
    EXPECT_TRUE(w.drew(64 + 32 - 8 * 3, 12, "$60"));
    EXPECT_TRUE(w.drew(32 + 4, 20, "  2"));
    // Selling the worn ring's last piece takes it off before the coins come.
    w.selection = 2;
    EXPECT_EQ(tap_update(w, SDLK_x), 0);
    EXPECT_EQ(shelf.calls, (std::vector<std::string>{"add RING_A -1", "unequip RING_A", "add GOLD_COIN 60"}));
    EXPECT_EQ(shelf.counts[0], 63);
    // The sold-out cell stays, empty and not for choosing.
    EXPECT_EQ(w.count, 3);
    shelf.calls.clear();
    EXPECT_EQ(tap_update(w, SDLK_x), 0);
    EXPECT_TRUE(shelf.calls.empty());
}

TEST_F(ItemWindows, TheBuyWindowSellsForTheValue) {
    fake_shelf shelf(shop_table());
    EXPECT_THROW(buy_menu(shelf, {"POTION", "NOPE"}), std::runtime_error);

    shelf.counts[0] = 130;
    recording<BuyMenu> w(shelf, {3, 1, 6, 1});
    EXPECT_EQ(w.count, 4);
    w.draw(0, 0);
    // "$120" has four characters and starts at the cell's left edge.
    EXPECT_TRUE(w.drew(0, 12, "$120"));
    EXPECT_TRUE(w.drew(4, 20, "  0"));
    EXPECT_TRUE(w.drew(4, 32 + 4, "Current funds: 130"));

    tap_update(w, SDLK_x);
    EXPECT_EQ(shelf.calls, (std::vector<std::string>{"add GOLD_COIN -120", "add RING_A 1", "auto_equip RING_A"}));
    EXPECT_TRUE(shelf.worn[3]);
    // Exactly enough coins leave none.
    shelf.calls.clear();
    w.selection = 1;
    tap_update(w, SDLK_x);
    EXPECT_EQ(shelf.counts[0], 0);
    // Too few coins, or an item without a price: nothing happens.
    shelf.calls.clear();
    tap_update(w, SDLK_x);
    w.selection = 2;
    tap_update(w, SDLK_x);
    EXPECT_TRUE(shelf.calls.empty());
    EXPECT_EQ(shelf.counts[6], 0);
}

// The inventory keeps at most 999 of an item and drops the rest: a trade that would lose
// any of it there is refused with a word, and nothing changes hands.
TEST_F(ItemWindows, ATradeThatTheCapWouldCutIsRefused) {
    const std::string no_room = "You can't carry any more of these.";
    const std::string no_room_for_gold = "You can't carry any more gold.";
    constexpr int potion = 1;
    const struct {
        bool buying;
        int coins;
        int potions;
        std::vector<std::string> told;
        int coins_after;
        int potions_after;
    } cases[] = {
        // A potion costs 10 coins: the 999th still fits, a 1000th does not.
        {true, 500, 998, {}, 490, 999},
        {true, 500, 999, {no_room}, 500, 999},
        // It sells for 5: only while all five fit.
        {false, 994, 1, {}, 999, 0},
        {false, 995, 1, {no_room_for_gold}, 995, 1},
        {false, 999, 3, {no_room_for_gold}, 999, 3},
    };
    for (const auto& c : cases) {
        fake_shelf shelf(shop_table());
        shelf.counts[0] = c.coins;
        shelf.counts[potion] = c.potions;
        std::vector<std::string> told;
        if (c.buying) {
            recording<BuyMenu> w(shelf, {potion});
            told = choose(w, potion);
        } else {
            recording<SellMenu> w(shelf);
            told = choose(w, potion);
        }
        const std::string trade = (c.buying ? "buying with " : "selling with ") + std::to_string(c.coins) +
                                  " coins and " + std::to_string(c.potions) + " potions";
        EXPECT_EQ(told, c.told) << trade;
        EXPECT_EQ(shelf.counts[0], c.coins_after) << trade;
        EXPECT_EQ(shelf.counts[potion], c.potions_after) << trade;
        if (!c.told.empty()) {
            EXPECT_TRUE(shelf.calls.empty()) << trade;
        }
    }
}

TEST_F(ItemWindows, TheCheatWindowGivesAnything) {
    fake_shelf shelf(shop_table());
    FreeItemCheatMenu w(shelf);
    EXPECT_EQ(w.count, 7);
    w.selection = 5;
    tap_update(w, SDLK_x);
    EXPECT_EQ(shelf.calls, (std::vector<std::string>{"add MEDALLION 1", "auto_equip MEDALLION"}));
    EXPECT_EQ(w.get_funds(), -1);
}

// Windows run as pull-downs under a clock that moves on at every look.
class RunningItemWindows : public test::actor_fixture {
protected:
    RunningItemWindows() {
        game_clock::set_tick_source([this] {
            script.look();
            return now += 10;
        });
    }

    corvane::test::key_script script;
};

TEST_F(RunningItemWindows, AHeldRingIsNotSoldAgain) {
    fake_shelf shelf(shop_table());
    shelf.counts[0] = 500;
    shelf.counts[3] = 1;
    // Choose the ring, close the text box with a new press, then leave the shop.
    script.keys = {{100, SDLK_x, true},  {120, SDLK_x, false},     {250, SDLK_x, true},
              {270, SDLK_x, false}, {450, SDLK_ESCAPE, true}, {470, SDLK_ESCAPE, false}};
    buy_menu(shelf, {"RING_A"});
    EXPECT_TRUE(shelf.calls.empty());
    EXPECT_EQ(shelf.counts[0], 500);
    EXPECT_GT(script.looks, 450);
}

TEST_F(RunningItemWindows, ATradeThatTheCapWouldCutWaitsOnItsBox) {
    // The potion chosen, its window's only cell; the inventory key, which would close the
    // window, closes the box instead; the menu key then closes the window.
    script.keys = {{100, SDLK_x, true},      {120, SDLK_x, false},     {250, SDLK_SPACE, true},
                   {270, SDLK_SPACE, false}, {450, SDLK_ESCAPE, true}, {470, SDLK_ESCAPE, false}};
    fake_shelf full(shop_table());
    full.counts = {500, 999, 0, 0, 0, 0, 0};
    buy_menu(full, {"POTION"});
    EXPECT_TRUE(full.calls.empty());
    EXPECT_GT(script.looks, 450);

    // Coins nobody sells: the potion is the sell window's only cell.
    std::vector<fake_shelf::item> table = shop_table();
    table[0].value = -1;
    fake_shelf rich(table);
    rich.counts = {999, 1, 0, 0, 0, 0, 0};
    script.looks = 0;
    EXPECT_TRUE(sell_menu(rich));
    EXPECT_TRUE(rich.calls.empty());
    EXPECT_EQ(rich.counts[0], 999);
    EXPECT_GT(script.looks, 450);
}

TEST_F(RunningItemWindows, TheSellWindowRunsAndReportsIt) {
    fake_shelf shelf(shop_table());
    shelf.counts[1] = 1;
    script.keys = {{100, SDLK_ESCAPE, true}, {140, SDLK_ESCAPE, false}};
    EXPECT_TRUE(sell_menu(shelf));
    EXPECT_TRUE(shelf.calls.empty());
}

} // namespace
} // namespace corvane::tessera
