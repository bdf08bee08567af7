#pragma once

#include "game/world/game.h"

#include <optional>
#include <string>

namespace corvane::tessera {

class Script;

// The play state's own data as the session's units (saving, starting, the update step)
// need it.
struct game_session {
    static std::string& save_name() { return game::save_name; }
    // The file the running game saves to: the one it was loaded from while it keeps that
    // game's name, else the file its name codes to.
    static std::string save_file();
    // A new game saves to the file of its own name.
    static void forget_loaded_save();
    static std::string& state_snapshot() { return game::state_snapshot; }
    // The room the game stands in, "<area>/<room>".
    static const std::string& level_name() { return game::level_name; }
    static bool& snapshot_requested() { return game::snapshot_requested; }
    static bool& game_over() { return game::game_over; }
    static int& help_hint_timer() { return game::help_hint_timer; }
    static void set_auto_save_disabled(bool disabled) { game::auto_save_disabled = disabled; }
    static bool auto_save_disabled() { return game::auto_save_disabled; }
    // Takes the queued room out and enters it; false when none was queued.
    static bool enter_queued_level();
    // Ends the game and drops everything it held, speech bubbles included.
    static void abandon();
    // Clears what a new game starts without.
    static void reset_for_new_game();
    // A new game of a difficulty (0-2) and chapter (its place in the new-game menu, 0-6,
    // which the script turns into the chapter's number): the play state reset, the script
    // run, health and mana filled, the room it queued entered and a snapshot taken. With
    // no room queued the game is over at once.
    static void begin_new_game(int difficulty, int chapter, const std::optional<Script>& script);
    // "Chapter <I-VII or ?> - <Easy, Normal, Hard or ?>" from the game's variables.
    static std::string in_game_menu_title();
};

} // namespace corvane::tessera
