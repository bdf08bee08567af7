#pragma once

#include "game/script/compiler.h"

namespace corvane::tessera {

// Ids of the built-ins every game script may use, in the order they are added.
namespace builtin {
enum id : int {
    arg, rand, abs, player_has, set_flag, create_monster, story_box, player_receive, player_equip,
    enter_level, min, max, clear_level_flags, div_round, save_game_state, story_box_menu, play_cutscene,
    end_game, mmp, mhp, create_corpse, create_monster_with_id, create_item, player, player_has_equipped,
    open_door, create_transfer_point, create_boat, create_dragon, pow, game_frame,
    is_current_level_overland, get_objects_in, get_objects, create_flying_transfer_point, set_overlay_text,
    set_room, buy_menu, sell_menu, player_unequip, log,
};
} // namespace builtin

// A compiler that knows the game's built-in functions and variables; compilers of more
// specific scripts add theirs after them, from max_id on.
class GenericCompiler : public Compiler {
public:
    static constexpr int max_id = 41;

    explicit GenericCompiler(bool object_context);

    // The argument counts a built-in accepts; variables take none.
    static int min_args(int id);
    static int max_args(int id);
};

} // namespace corvane::tessera
