/*
 * Carries out the game-script built-ins on the running game: the public call checks the id and
 * argument count, answers the arg variable itself and hands every other id to perform, whose
 * switch maps each builtin id to game, inventory, window or log calls. Helper functions in the
 * anonymous namespace do the arithmetic and argument handling. Writable variables go through set,
 * and globals read and write the game's named integer variables. Every built-in result is a value,
 * with 0 returned where a built-in has nothing to give back.
 */
#include "game/world/generic_execution_context.h"

#include "core/user_dir.h"
#include "game/script/list_object.h"
#include "game/script/scripting_error.h"
#include "game/shell/data_files.h"
#include "game/shell/story_box.h"
#include "game/world/actor_services.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/generic_compiler.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"
#include "game/world/ui_tile_drawer.h"
#include "util/fs/path.h"
#include "util/log.h"

#include <boost/container/vector.hpp>
#include <boost/format.hpp>

#include <cstdint>
#include <map>
#include <memory>

namespace corvane::tessera {

namespace {

// Optional trailing arguments: index i is read as an int only when the script passed it; otherwise
// fallback is used.
int int_arg(const value_vector& args, std::size_t i, int fallback) {
    return i < args.size() ? args[i].to_int() : fallback;
}

// Every argument from index first onwards, as text; empty when first is at or past the end.
std::vector<std::string> texts_from(const value_vector& args, std::size_t first) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < args.size(); ++i)
        texts.push_back(args[i].to_string());
    return texts;
}

// Registers a newly created entity with the game before handing it back to the script, so created
// objects take part in play at once.
value added(ptr<entity> object) {
    game::add_object(object);
    return value(object);
}

// Wraps the entities into a single list_object value, keeping their order.
value list_of(const std::vector<ptr<entity>>& objects) {
    value_vector items;
    for (const ptr<entity>& o : objects)
        items.push_back(value(o));
    return value(ptr<object>(new list_object(std::move(items))));
}

// Objects are skipped; the first argument decides the result when it is one.
value extreme(const value_vector& args, bool smallest) {
    // min(5, "x", 3) keeps 5, skips "x" and takes 3; a non-int first argument is returned
    // unchanged because every comparison is skipped.
    value result = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!result.is_int() || !args[i].is_int())
            continue;
        const int n = args[i].number();
        if (smallest ? n < result.number() : n > result.number())
            result = value(n);
    }
    return result;
}

// a / b to the nearest integer, halves upwards; 64-bit so that 2a + b cannot overflow.
int div_round(int a, int b) {
    if (b == 0)
        throw scripting_error();
    // The result is floor((2a + b) / 2b), which is a/b + 1/2 rounded down. For example,
    // div_round(5, 2) gives 12/4 = 3, and div_round(-5, 2) gives -8/4 = -2.
    const std::int64_t n = 2 * std::int64_t(a) + b;
    const std::int64_t d = 2 * std::int64_t(b);
    std::int64_t q = n / d;
    // Integer division truncates toward zero, so when there is a remainder of the opposite sign to
    // d it is lowered by one to get the floor. For example, div_round(-2, 3) gives n = -1, d = 6:
    // truncation gives 0, the remainder -1 differs in sign from 6, and q becomes -1.
    if (n % d != 0 && ((n % d < 0) != (d < 0)))
        --q;
    return int(q);
}

// Wraps around in unsigned 32-bit arithmetic; square-and-multiply keeps large powers quick.
int power(int a, int b) {
    std::uint32_t result = 1;
    std::uint32_t base = std::uint32_t(a);
    // A negative or zero exponent runs no steps and gives 1. For power(3, 5) the loop goes e = 5
    // (result 3, base 9), e = 2 (base 81), e = 1 (result 243).
    for (std::uint32_t e = b > 0 ? std::uint32_t(b) : 0; e != 0; e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
    }
    return int(result);
}

int absolute(int x) {
    // The negation is done in unsigned arithmetic, so the most negative int does not overflow a
    // signed negation.
    return x < 0 ? int(0u - std::uint32_t(x)) : x;
}

std::string format_log(const value_vector& args) {
    // The first argument is the format string, and each later argument is fed as text to the next
    // directive.
    boost::format format(args[0].to_string());
    for (std::size_t i = 1; i < args.size(); ++i)
        format % args[i].to_string();
    return format.str();
}

void show_story_box(const value_vector& args) {
    const int colour = args[0].to_int();
    const std::string text = args[1].to_string();
    std::shared_ptr<Tile> tile;
    // A portrait is only looked up when exactly four arguments name a tile set and a tile index; a
    // missing tile falls back to a plain box.
    if (args.size() == 4)
        tile = get_tile_set(args[2].to_string())->get_tile(args[3].to_int());
    if (!tile) {
        story_box(text, colour, false, nullptr);
        return;
    }
    // The portrait lives on the stack only for the duration of the blocking story_box call that
    // borrows its address.
    const tile_portrait portrait(*tile);
    story_box(text, colour, false, &portrait);
}

int show_story_box_menu(const value_vector& args) {
    // Arguments are colour, prompt and then the options; the choice made in the menu is returned
    // to the script.
    const std::vector<std::string> options = texts_from(args, 2);
    const boost::container::vector<std::string> choices(options.begin(), options.end());
    return story_box_menu(args[1].to_string(), choices, args[0].to_int(), nullptr);
}

void receive(const std::string& name, int count) {
    const int item = item_name_to_num(name);
    Inventory& inventory = game::get_inventory();
    inventory.add(item, count);
    // Auto-equips only when the new count equals the amount just received, meaning the player held
    // none before and the count was not capped at 999.
    if (count >= 1 && inventory.entries[std::size_t(item)].count == count)
        inventory.auto_equip(item);
}

const inventory_entry& entry_of(const std::string& name) {
    const int item = item_name_to_num(name);
    return game::get_inventory().entries[std::size_t(item)];
}

void unequip(const std::string& name) {
    const int item = item_name_to_num(name);
    Inventory& inventory = game::get_inventory();
    if (inventory.entries[std::size_t(item)].equipped)
        inventory.unequip(item);
}

void end_game() {
    std::string text;
    // Copies the data file completed.txt into the user directory before ending the game.
    data_files.read("completed.txt", text);
    fs::path target = get_user_path();
    target /= "completed.txt";
    target.write_now(text);
    game::end();
}

void open_door(int slot) {
    // Doors are numbered 0 to 15, the same range as a level's doors array; anything else is a
    // script error.
    if (slot < 0 || slot > 15)
        throw scripting_error();
    game::open_door(slot);
}

bool current_level_overland() {
    const std::shared_ptr<Level> room = game::get_level();
    return room && (room->flags & Level::overland) != 0;
}

// Argument counts have already been checked by call against min_args and max_args, so fixed
// indices are read without bounds checks. Optional extras go through int_arg or size tests.
value perform(int id, const value_vector& a) {
    switch (id) {
    case builtin::rand:
        return game::rand(a[0].to_int());
    case builtin::abs:
        return absolute(a[0].to_int());
    case builtin::player_has:
        return entry_of(a[0].to_string()).count;
    case builtin::set_flag:
        game::set_level_flag(a[0].to_int(), true);
        return 0;
    case builtin::create_monster:
        return added(tessera::create_monster(a[0].to_int(), a[1].to_int(), -1, a[2].to_string(),
                                             a.size() > 3 ? a[3] : value(0)));
    case builtin::story_box:
        show_story_box(a);
        return 0;
    case builtin::player_receive:
        receive(a[0].to_string(), int_arg(a, 1, 1));
        return 0;
    case builtin::player_equip:
        game::get_inventory().equip(item_name_to_num(a[0].to_string()));
        return 0;
    case builtin::enter_level:
        game::queue_level(a[0].to_string(), a[1].to_int());
        return 0;
    case builtin::min:
        return extreme(a, true);
    case builtin::max:
        return extreme(a, false);
    case builtin::clear_level_flags:
        game::clear_level_flags(a.empty() ? std::string() : a[0].to_string());
        return 0;
    case builtin::div_round:
        return div_round(a[0].to_int(), a[1].to_int());
    case builtin::save_game_state:
        // Health and magic are refilled to their maxima before the snapshot is taken, so the saved
        // state starts full.
        game::hp = game::mhp;
        game::mp = game::mmp;
        game::save_state_snapshot();
        return 0;
    case builtin::story_box_menu:
        return show_story_box_menu(a);
    case builtin::play_cutscene:
        tessera::play_cutscene(a[0].to_string(), false);
        return 0;
    case builtin::end_game:
        end_game();
        return 0;
    case builtin::mmp:
        return game::mmp;
    case builtin::mhp:
        return game::mhp;
    case builtin::create_corpse:
        // The corpse's argument order is rearranged: a[3] and a[4] come before the tile sequence
        // built from a[5] and a[6], and a[2] comes last.
        return added(create_corpse(a[0].to_int(), a[1].to_int(), a[3].to_int(), a[4].to_int(),
                                   TileSequenceId(a[5].to_string(), a[6].to_int(), 0), a[2].to_int()));
    case builtin::create_monster_with_id:
        return added(tessera::create_monster(a[0].to_int(), a[1].to_int(), a[2].to_int(), a[3].to_string(),
                                             a.size() > 4 ? a[4] : value(0)));
    case builtin::create_item:
        return added(create_inventory_object(a[0].to_int(), a[1].to_int(), a[2].to_int(), a[3].to_string(),
                                             int_arg(a, 4, 1), int_arg(a, 5, 0), int_arg(a, 6, 0)));
    case builtin::player:
        return value(game::get_player());
    case builtin::player_has_equipped:
        return entry_of(a[0].to_string()).equipped ? 1 : 0;
    case builtin::open_door:
        open_door(a[0].to_int());
        return 0;
    case builtin::pow:
        return power(a[0].to_int(), a[1].to_int());
    case builtin::game_frame:
        return game::get_frame();
    case builtin::is_current_level_overland:
        return current_level_overland() ? 1 : 0;
    case builtin::get_objects_in:
        return list_of(game::get_collidable_objects_in(a[0].to_int(), a[1].to_int(), a[2].to_int(), a[3].to_int()));
    case builtin::get_objects:
        return list_of(game::get_objects());
    case builtin::set_overlay_text:
        game::set_overlay_text(a[0].to_string(), int_arg(a, 1, 100));
        return 0;
    case builtin::set_room:
        game::mini_maps.set_room(a[0].to_string(), a[1].to_int());
        return 0;
    case builtin::buy_menu:
        tessera::buy_menu(game::get_inventory(), texts_from(a, 0));
        return 0;
    case builtin::sell_menu:
        return tessera::sell_menu(game::get_inventory()) ? 1 : 0;
    case builtin::player_unequip:
        unequip(a[0].to_string());
        return 0;
    case builtin::log:
        corvane::log(log_level::info, format_log(a));
        return 0;
    // builtin::arg never arrives here, because call returns it before dispatching.
    default: // the entities of other games' scripts: accepted and ignored
        return 0;
    }
}

} // namespace

GenericExecutionContext::GenericExecutionContext(ptr<object> self, value arg_)
    : ExecutionContext(std::move(self)), arg(std::move(arg_)) {}

// Only arg, mmp and mhp are assignable; each returns the stored value, with the maxima converted
// to int.
value GenericExecutionContext::set(int id, value v) {
    switch (id) {
    case builtin::arg:
        arg = v;
        return arg;
    case builtin::mmp:
        return game::mmp = v.to_int();
    case builtin::mhp:
        return game::mhp = v.to_int();
    default:
        corvane::log(log_level::error, "Invalid variable id.");
        return 0;
    }
}

value GenericExecutionContext::call(int id, const value_vector& args) {
    // Ids at or above max_id belong to more specific compilers and are rejected with a log entry
    // rather than an exception.
    if (id < 0 || id >= GenericCompiler::max_id) {
        corvane::log(log_level::error, "Invalid id.");
        return 0;
    }
    const int count = int(args.size());
    if (count < GenericCompiler::min_args(id) || count > GenericCompiler::max_args(id))
        throw scripting_error();
    if (id == builtin::arg)
        return arg;
    return perform(id, args);
}

value GenericExecutionContext::get_global(const std::string& name) {
    return game::var(name);
}

value GenericExecutionContext::set_global(const std::string& name, value v) {
    // Game variables hold integers, so the value is converted before storing, and the stored
    // integer is returned.
    return game::var(name) = v.to_int();
}

int damage_name_to_num(const std::string& name) {
    // A fixed table built once on first use; names are matched exactly and case-sensitively.
    static const std::map<std::string, int> damage_types = {
        {"cold", 0}, {"electrical", 1}, {"light", 2}, {"physical", 3}, {"drowning", 4},
        {"acid", 5}, {"fire", 6}, {"dark", 7}, {"gas", 8},
    };
    const auto found = damage_types.find(name);
    if (found != damage_types.end())
        return found->second;
    log_error("Illegal damage type: '%s'", name);
    return -1;
}

} // namespace corvane::tessera
