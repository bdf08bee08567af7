/*
 * Builds the script compiler for monster files once, adding the monster built-ins in a fixed
 * order. Some names become implicit attributes, and others become functions taking a set number of
 * arguments: none, five or one. make_monster_compiler does the adding, and monster_compiler hands
 * out the single shared instance.
 */
#include "game/actors/monster_compiler.h"

#include <initializer_list>
#include <memory>

namespace corvane::tessera {

namespace {

void add_attributes(Compiler& compiler, std::initializer_list<const char*> names) {
    for (const char* name : names)
        compiler.add_implicit_attribute(qstring(name));
}

void add_functions(Compiler& compiler, std::initializer_list<const char*> names, int args) {
    // args is given as both of add_id's last two arguments, and every name in one call shares it.
    for (const char* name : names)
        compiler.add_id(name, false, args, args);
}

// The order of adding fixes the built-ins' ids.
std::unique_ptr<Compiler> make_monster_compiler() {
    auto compiler = std::make_unique<GenericCompiler>(true);
    add_attributes(*compiler, {"x", "y", "dx", "dir", "speed", "dy", "frame", "state", "hp", "aux0", "aux1",
                               "apply_gravity", "ceiling_walk_without_falling", "walk_without_falling",
                               "reverse_direction", "move_horiz", "move_vert", "at_ledge"});
    add_functions(*compiler, {"player_is_below", "face_player", "horiz_player_dist", "vert_player_dist",
                              "facing_player", "player_facing_self"},
                  0);
    add_attributes(*compiler, {"launch_missile"});
    add_functions(*compiler, {"draw_bar"}, 5);
    add_functions(*compiler, {"draw_thread"}, 1);
    add_attributes(*compiler, {"melee_strike", "drop_item", "die", "launch_fire_attack", "launch_light_beam",
                               "launch_downward_light_beam", "launch_upward_light_beam"});
    add_functions(*compiler, {"there_is_no_inferno", "player_ducking", "intersects_player", "event"}, 0);
    add_attributes(*compiler, {"play_sound", "play_displaced_sound"});
    return compiler;
}

} // namespace

const Compiler& monster_compiler() {
    // This function-local static is built on the first call. The language makes that
    // initialisation happen once even across threads, and the compiler lives until the program
    // ends.
    static const std::unique_ptr<Compiler> compiler = make_monster_compiler();
    return *compiler;
}

} // namespace corvane::tessera
