/*
 * Exercises the script built-ins end to end. Each script runs through run_script or outcome_of and
 * is checked against the play state it should reach: variables and globals, the inventory and its
 * equip scripts, created entities, level flags, doors and the mini map. The built-ins fixture
 * loads a small item table plus a one-line cutscene once per process. It resets the recorded actor
 * calls and the inventory before each test. The window tests drive the shop, cutscene and sell
 * windows with a scripted clock that feeds key presses. End_game runs in a fresh process against
 * its own user folder.
 */
#include "game/actors/corpse.h"
#include "game/actors/inventory_object.h"
#include "game/world/actor_services.h"
#include "game/world/game.h"
#include "game/world/generic_compiler.h"
#include "game/world/generic_execution_context.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"

#include "game/script/list_object.h"
#include "game/shell/ui_fixture.h"
#include "game/world/script_run.h"
#include "support/cutscene_watch.h"
#include "support/key_events.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/user_folder.h"
#include "support/world_doubles.h"
#include "support/world_fixture.h"

#include "game/shell/data_files.h"
#include "core/user_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

namespace corvane::tessera {
namespace {

using corvane::test::actors;
using corvane::test::log_capture;
using corvane::test::outcome_of;
using corvane::test::run_script;

// The built-ins' item table: wearing and taking off log what happened. The gold has no
// price, so it cannot be sold.
const char* const builtin_items = R"(item POTION:
    appearance items16 1
    value 10
item SWORD:
    appearance items16 3
    equip_pos MEDALLION
    on equip:
        log("equip SWORD")
    on unequip:
        log("unequip SWORD")
item RING:
    appearance items16 7
    value 40
    equip_pos RING
    on equip:
        log("equip RING")
    on unequip:
        log("unequip RING")
item GOLD_COIN:
    appearance items16 0
)";

// The test's item table and a cutscene "intro" that says its name, read before the game's
// content pack, whose pictures, fonts and window tiles the windows draw. Once per process.
void open_builtin_data() {
    // The function-local static runs the setup once per process and keeps the temporary folder
    // alive, so the added archive stays readable by later tests.
    static const std::unique_ptr<corvane::test::temp_folder> folder = [] {
        auto f = std::make_unique<corvane::test::temp_folder>();
        f->put("items.txt", builtin_items);
        f->put("cutscenes/intro.txt", corvane::test::speaking_cutscene("intro"));
        data_files.add_dir_archive(f->folder());
        open_data_files(CORVANE_GAME_DIR);
        return f;
    }();
}

// What the items' scripts logged about wearing them.
std::vector<std::string> wear_notes(const log_capture& log) {
    std::vector<std::string> notes;
    for (const std::string& line : log.texts(log_level::info))
        if (line.rfind("equip ", 0) == 0 || line.rfind("unequip ", 0) == 0)
            notes.push_back(line);
    return notes;
}

const inventory_entry& held(const char* item) {
    // at() throws instead of reading past the entries if the item's number has no slot.
    return game::get_inventory().entries.at(std::size_t(item_name_to_num(item)));
}

// The alive objects of the play state that are of the kind.
template <typename Kind> std::vector<const Kind*> objects_of() {
    std::vector<const Kind*> found;
    for (const ptr<entity>& o : game::get_objects())
        if (const auto* k = dynamic_cast<const Kind*>(o.get()))
            found.push_back(k);
    return found;
}

class Builtins : public corvane::test::world_test {
protected:
    Builtins() {
        open_builtin_data();
        // Clears the fake actor services' recorded calls and made objects, and gives each test an
        // empty inventory.
        actors().clear();
        game::get_inventory() = Inventory();
    }
};

TEST_F(Builtins, IdsFollowTheTableFromArgToLog) {
    const GenericCompiler compiler(false);
    // The compiler knows 41 names, with ids 0 to 40: "arg" first and "log" last.
    EXPECT_EQ(GenericCompiler::max_id, 41);
    ASSERT_EQ(compiler.names().size(), 41u);
    EXPECT_EQ(compiler.get_id("arg", true, -1, false), 0);
    EXPECT_EQ(compiler.get_id("div_round", false, 2, false), 13);
    EXPECT_EQ(compiler.get_id("mhp", true, -1, false), 19);
    EXPECT_EQ(compiler.get_id("set_room", false, 2, false), 36);
    EXPECT_EQ(compiler.get_id("log", false, 1, false), 40);
}

TEST_F(Builtins, UnknownIdsAreLoggedAndGiveZero) {
    log_capture log;
    GenericExecutionContext context(nullptr, 0);
    // Id 41 is one past the last; the call and the set both give 0 instead of throwing, and each
    // logs once, in call order.
    EXPECT_EQ(context.call(41, {}), value(0));
    EXPECT_EQ(context.set(5, 3), value(0));
    EXPECT_EQ(log.texts(log_level::error), (std::vector<std::string>{"Invalid id.", "Invalid variable id."}));
}

TEST_F(Builtins, ArithmeticCases) {
    const struct {
        const char* script;
        const char* result;
    } cases[] = {
        {"return min(3, 1, 2)", "1"},
        {"return max(3, 1, 2)", "3"},
        {"return abs(-7)", "7"},
        {"return abs(-2147483647 - 1)", "-2147483648"},
        {"return div_round(5, 2)", "3"},
        {"return div_round(-5, 2)", "-2"},
        {"return div_round(7, 3)", "2"},
        {"return div_round(1, 2)", "1"},
        {"return div_round(-1, 2)", "0"},
        {"return div_round(3, -2)", "-1"},
        {"return div_round(2147483647, 1)", "2147483647"},
        {"return pow(2, 10)", "1024"},
        {"return pow(5, 0)", "1"},
        {"return pow(5, -3)", "1"},
        {"return pow(2, 32)", "0"},
        {"return pow(2, 2147483647)", "0"},
        {"return pow(3, 2147483647) % 2", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.script), c.result) << c.script;
}

TEST_F(Builtins, MinAndMaxSkipObjectsAndKeepAFirstObject) {
    GenericExecutionContext context(nullptr, 0);
    const value list(ptr<object>(new list_object));
    // An object in first position stays the result even against 5, while the object inside max's
    // list is skipped and 4 wins.
    EXPECT_EQ(context.call(builtin::min, {list, 5}).to_object_ptr(), list.to_object_ptr());
    EXPECT_EQ(context.call(builtin::max, {1, list, 4}), value(4));
}

TEST_F(Builtins, MisuseRaisesAScriptingError) {
    // Division by zero, door ids 16 and -1, and argument counts spread from a list that do not fit
    // all end as a scripting error.
    for (const char* script : {"return div_round(1, 0)", "open_door(16)", "open_door(-1)",
                               "return div_round(*[1])", "return abs(*[])", "return min(*[1])"})
        EXPECT_EQ(outcome_of(script), "error: Scripting error") << script;
}

TEST_F(Builtins, ArgIsReadAndReplacedWithinARun) {
    // arg starts at 4, a = 4, arg becomes 5, and the run returns 50.
    EXPECT_EQ(run_script("a = arg\narg = a + 1\nreturn arg * 10", 4), value(50));
}

TEST_F(Builtins, VariablesAndGlobalsReachThePlayState) {
    // 30 + 7 + 5 + 0 = 42: a global never set reads as 0.
    EXPECT_EQ(run_script("mhp = 30\nmmp = 7\n$gold = 5\nreturn mhp + mmp + $gold + $never"), value(42));
    EXPECT_EQ(game::mhp, 30);
    EXPECT_EQ(game::var("gold"), 5);
    EXPECT_EQ(game::var("never"), 0);
}

TEST_F(Builtins, SaveGameStateFillsHealthAndManaFirst) {
    game::mhp = 20;
    game::hp = 3;
    game::mmp = 9;
    game::mp = 0;
    // The save refills hp to mhp and mp to mmp.
    run_script("save_game_state()");
    EXPECT_EQ(game::hp, 20);
    EXPECT_EQ(game::mp, 9);
}

TEST_F(Builtins, PlayerReceiveAutoEquipsOnlyAFirstPiece) {
    log_capture log;
    // Receiving the first pieces equips them and runs the item's equip script.
    run_script("player_receive(\"SWORD\", 3)");
    EXPECT_EQ(held("SWORD").count, 3);
    EXPECT_TRUE(held("SWORD").equipped);
    // The sword was already held, so receiving one more after unequipping leaves it off.
    run_script("player_unequip(\"SWORD\")\nplayer_receive(\"SWORD\")");
    EXPECT_EQ(held("SWORD").count, 4);
    EXPECT_FALSE(held("SWORD").equipped);
    // Counts simply add, so 0 then -2 leaves -2, and a ring never held in a positive count is
    // never equipped.
    run_script("player_receive(\"RING\", 0)\nplayer_receive(\"RING\", -2)");
    EXPECT_EQ(held("RING").count, -2);
    EXPECT_FALSE(held("RING").equipped);
    // player_has gives the count 4 and player_has_equipped gives 0, so the script returns 40.
    EXPECT_EQ(run_script("return player_has(\"SWORD\") * 10 + player_has_equipped(\"SWORD\")"), value(40));
    EXPECT_EQ(wear_notes(log), (std::vector<std::string>{"equip SWORD", "unequip SWORD"}));
}

TEST_F(Builtins, PlayerUnequipOfAnItemNotWornDoesNothing) {
    log_capture log;
    run_script("player_receive(\"RING\", 0)\nplayer_unequip(\"RING\")");
    EXPECT_FALSE(held("RING").equipped);
    EXPECT_TRUE(wear_notes(log).empty());
}

TEST_F(Builtins, AnUnknownItemRaisesTheItemTablesError) {
    EXPECT_EQ(outcome_of("player_receive(\"CAKE\")"), "error: Illegal item name: 'CAKE'");
    EXPECT_EQ(outcome_of("create_item(9, 8, 7, \"CAKE\")"), "error: Illegal item name: 'CAKE'");
    // A failed create_item adds no object to the game.
    EXPECT_TRUE(game::get_objects().empty());
}

TEST_F(Builtins, CreatorsAddTheirEntitiesToTheGame) {
    const value monster = run_script("return create_monster(10, 20, \"bat\")");
    // create_corpse puts x and y in 8ths of a tile (4 gives 32); its next three arguments land in
    // flag_id, dx and dy.
    run_script("create_monster_with_id(1, 2, 3, \"rat\", 9)\n"
               "create_corpse(4, 5, 6, 7, 8, \"meadow\", 2)\n"
               "create_item(9, 8, 7, \"POTION\")\n"
               "create_item(9, 8, 7, \"RING\", 2, 3, 4)");
    // A monster created without an id is recorded with -1 and a trailing 0.
    EXPECT_EQ(actors().calls,
              (std::vector<std::string>{"create_monster 10 20 -1 bat 0", "create_monster 1 2 3 rat 9"}));
    // Two monsters, one corpse and two items make 5 objects.
    EXPECT_EQ(game::get_objects().size(), 5u);
    EXPECT_EQ(monster.to_object_ptr(), actors().made[0]);

    const auto corpses = objects_of<Corpse>();
    ASSERT_EQ(corpses.size(), 1u);
    const Corpse& corpse = *corpses[0];
    EXPECT_EQ(std::make_tuple(corpse.x, corpse.y, corpse.dx, corpse.dy, corpse.flag_id),
              std::make_tuple(4 * 8, 5 * 8, 7, 8, 6));
    EXPECT_EQ(std::make_pair(corpse.appearance.tile_set_name, corpse.appearance.tile),
              std::make_pair(std::string("meadow"), 2));

    std::vector<std::tuple<int, int, int, int, int, int, int>> pick_ups;
    for (const InventoryObject* o : objects_of<InventoryObject>())
        pick_ups.emplace_back(o->x, o->y, o->flag_id, o->item, o->amount, o->dx, o->dy);
    // Sorted because the test does not pin the order the game lists objects in.
    std::sort(pick_ups.begin(), pick_ups.end());
    EXPECT_EQ(pick_ups, (std::vector<std::tuple<int, int, int, int, int, int, int>>{
                            {9 * 8, 8 * 8, 7, item_name_to_num("POTION"), 1, 0, 0},
                            {9 * 8, 8 * 8, 7, item_name_to_num("RING"), 2, 3, 4}}));
}

TEST_F(Builtins, TheStubsCreateNothingAndGiveZero) {
    EXPECT_EQ(run_script("return create_transfer_point(1, 2, 3, 4, 5) + create_boat(1, 2) + create_dragon(1, 2) + "
                         "create_flying_transfer_point(1, 2, 3, 4, 5, 6)"),
              value(0));
    EXPECT_TRUE(game::get_objects().empty());
}

TEST_F(Builtins, DamageNamesAreExact) {
    log_capture log;
    EXPECT_EQ(damage_name_to_num("fire"), 6);
    EXPECT_EQ(damage_name_to_num("gas"), 8);
    // Names match case-sensitively; an unknown name gives -1 and logs the error.
    EXPECT_EQ(damage_name_to_num("Fire"), -1);
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Illegal damage type: 'Fire'"});
}

TEST_F(Builtins, LogFormatsEveryArgumentAsText) {
    log_capture log;
    // "%2% %1%" takes its arguments by position, and a list argument is printed as text, "[2]".
    run_script("log(\"%s has %d\", \"ann\", 3)\nlog(\"%2% %1%\", 1, [2])\nlog(\"plain\")");
    // A format with more placeholders than arguments fails the script.
    EXPECT_EQ(outcome_of("log(\"%s %s\", 1)").substr(0, 7), "error: ");
    EXPECT_EQ(log.texts(log_level::info), (std::vector<std::string>{"ann has 3", "[2] 1", "plain"}));
}

TEST_F(Builtins, FlagsDoorsRoomsAndOverlay) {
    game_access::set_level_name("town/gate");
    run_script("set_flag(12)\nopen_door(3)\nenter_level(\"town/hall\", 2)\nset_room(\"town\", 33)");
    EXPECT_TRUE(game::get_level_flag(12));
    EXPECT_TRUE(game::is_door_open(3));
    // enter_level queues the level and its entry for later instead of switching at once.
    EXPECT_EQ(game_access::queued(), std::make_pair(std::string("town/hall"), 2));
    EXPECT_EQ(game::mini_maps.explored["town"], 2u);
    run_script("clear_level_flags()");
    EXPECT_FALSE(game::get_level_flag(12));
}

TEST_F(Builtins, PlayerObjectsAndTheRoom) {
    // With no player set, player() gives 0.
    EXPECT_EQ(run_script("return player()"), value(0));
    EXPECT_EQ(run_script("return is_current_level_overland()"), value(0));
    auto room = std::make_shared<Level>();
    room->flags = Level::overland;
    game::set_level(room);
    EXPECT_EQ(run_script("return is_current_level_overland()"), value(1));
    game::add_object(corvane::test::make_mover(32, 32, 0, 0, 0));
    // Its left edge at 8 * 100 lies beyond the 10 by 10 area, so only the first mover is found
    // there.
    game::add_object(corvane::test::make_mover(32, 32, 0, 8 * 100, 0));
    EXPECT_EQ(run_script("return get_objects().length()"), value(2));
    EXPECT_EQ(run_script("return get_objects_in(0, 0, 10, 10).length()"), value(1));
}

// The shop windows and the cutscene player, run for real over the game's window under a
// clock that moves on at every look and presses the keys of a script.
class BuiltinWindows : public test::ui_fixture {
protected:
    BuiltinWindows() {
        open_builtin_data();
        game_access::reset();
        game::get_inventory() = Inventory();
        // Every look of the clock plays any keys now due, watches for speech bubbles, then moves
        // time on by 10.
        game_clock::set_tick_source([this] {
            script.look();
            bubbles.look();
            return now += 10;
        });
    }
    // Resets game access again so the state the windows left does not reach later tests.
    ~BuiltinWindows() override { game_access::reset(); }

    corvane::test::key_script script;
    corvane::test::bubble_watch bubbles;
};

TEST_F(BuiltinWindows, ShopAndCutsceneWindows) {
    game::get_inventory().add(item_name_to_num("GOLD_COIN"), 100);
    log_capture log;
    // In the shop, buy the ring (the second cell), then leave; the cutscene ends by itself;
    // in the sell window, sell the ring back, then leave.
    script.keys = {{100, SDLK_RIGHT, true}, {120, SDLK_RIGHT, false}, {200, SDLK_x, true},   {220, SDLK_x, false},
              {300, SDLK_ESCAPE, true}, {320, SDLK_ESCAPE, false}, {600, SDLK_x, true},   {620, SDLK_x, false},
              {700, SDLK_ESCAPE, true}, {720, SDLK_ESCAPE, false}};
    // sell_menu returns 1 after the ring is sold here.
    EXPECT_EQ(run_script("buy_menu(\"POTION\", \"RING\")\nplay_cutscene(\"intro\")\nreturn sell_menu()"), value(1));
    // The windows must have kept looking at the clock past the last key time.
    EXPECT_GT(script.looks, 700);
    EXPECT_EQ(bubbles.texts, std::vector<std::string>{"intro"});
    EXPECT_EQ(wear_notes(log), (std::vector<std::string>{"equip RING", "unequip RING"}));
    // Buying the ring at its value of 40 and selling it back for 20 leaves 80 coins.
    EXPECT_EQ(held("GOLD_COIN").count, 100 - 40 + 20);
    EXPECT_EQ(held("RING").count, 0);
    EXPECT_EQ(held("POTION").count, 0);
    // Nothing left to sell: no window, and the built-in gets 0.
    const int before = script.looks;
    EXPECT_EQ(run_script("return sell_menu()"), value(0));
    // Fewer than 10 looks: no window opened to wait on keys.
    EXPECT_LT(script.looks - before, 10);
}

class EndGame : public corvane::test::user_folder_test {};

TEST_F(EndGame, CopiesCompletedTxtThenEndsTheGame) {
    // A fresh process so the user folder and the game's running state start clean.
    in_fresh_process([this] {
        put("data/completed.txt", "The end.\n");
        data_files.add_dir_archive(at("data") + "/");
        game_access::set_player(corvane::test::make_mover(32, 32, 0, 0, 0));
        const std::string folder = corvane::get_user_dir();
        corvane::test::run_script("end_game()");
        // The file is read back from the user folder that end_game writes to.
        std::ifstream in(folder + "completed.txt");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "The end.\n");
        EXPECT_FALSE(game::is_running());
    });
}

} // namespace
} // namespace corvane::tessera
