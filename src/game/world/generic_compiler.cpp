/*
 * Registers a fixed table of builtin names with the Compiler base, each marked as variable or not
 * and given its argument range, and answers the argument bounds by id. The table position is the
 * id, so the constructor registers entries in table order and min_args and max_args index the same
 * table. An id outside the table, a negative one included, throws std::out_of_range from at().
 */
#include "game/world/generic_compiler.h"

#include <array>

namespace corvane::tessera {

namespace {

struct builtin_info {
    const char* name;
    bool is_variable;
    int min_args;
    int max_args;
};

// Upper bound for builtins taking any number of arguments.
constexpr int any = 1000;

// In id order: the position is the id scripts are compiled against.
constexpr std::array<builtin_info, GenericCompiler::max_id> builtins = {{
    {"arg", true, 0, 0},
    {"rand", false, 1, 1},
    {"abs", false, 1, 1},
    {"player_has", false, 1, 1},
    {"set_flag", false, 1, 1},
    {"create_monster", false, 3, 4},
    {"story_box", false, 2, 4},
    {"player_receive", false, 1, 2},
    {"player_equip", false, 1, 1},
    {"enter_level", false, 2, 2},
    {"min", false, 2, any},
    {"max", false, 2, any},
    {"clear_level_flags", false, 0, 1},
    {"div_round", false, 2, 2},
    {"save_game_state", false, 0, 0},
    {"story_box_menu", false, 3, any},
    {"play_cutscene", false, 1, 1},
    {"end_game", false, 0, 0},
    {"mmp", true, 0, 0},
    {"mhp", true, 0, 0},
    {"create_corpse", false, 7, 7},
    {"create_monster_with_id", false, 4, 5},
    {"create_item", false, 4, 7},
    {"player", false, 0, 0},
    {"player_has_equipped", false, 1, 1},
    {"open_door", false, 1, 1},
    {"create_transfer_point", false, 5, 11},
    {"create_boat", false, 2, 2},
    {"create_dragon", false, 2, 2},
    {"pow", false, 2, 2},
    {"game_frame", false, 0, 0},
    {"is_current_level_overland", false, 0, 0},
    {"get_objects_in", false, 4, 4},
    {"get_objects", false, 0, 0},
    {"create_flying_transfer_point", false, 5, 11},
    {"set_overlay_text", false, 1, 2},
    {"set_room", false, 2, 2},
    {"buy_menu", false, 1, any},
    {"sell_menu", false, 0, 0},
    {"player_unequip", false, 1, 1},
    {"log", false, 1, any},
}};

} // namespace

GenericCompiler::GenericCompiler(bool object_context) : Compiler(object_context) {
    // Registered in table order, which keeps the id of each name equal to its position.
    for (const builtin_info& b : builtins)
        add_id(b.name, b.is_variable, b.min_args, b.max_args);
}

int GenericCompiler::min_args(int id) {
    // A negative id becomes a huge size_t and throws as well.
    return builtins.at(std::size_t(id)).min_args;
}

int GenericCompiler::max_args(int id) {
    return builtins.at(std::size_t(id)).max_args;
}

} // namespace corvane::tessera
