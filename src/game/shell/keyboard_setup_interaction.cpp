/*
 * Fills the binding window with the configured keys of the nine bound actions. A captured key is
 * moved to the chosen row. Any other action that held that key first takes the first of its own
 * built-in keys that is not configured anywhere. Each change goes to both Input and the "keyboard"
 * settings section.
 */
#include "game/shell/keyboard_setup_interaction.h"

#include "game/shell/config_section.h"
#include "game/shell/input.h"
#include "game/shell/settings_file.h"

#include <SDL.h>

#include <optional>

namespace corvane::tessera {
namespace {

bool configured_anywhere(int key) {
    for (int a = 0; a < Input::bound_action_count; ++a)
        if (Input::get_configured_key(a) == key)
            return true;
    return false;
}

std::optional<int> first_free_builtin_key(int action) {
    // Stops at the -1 ending the list; nullopt means every built-in key of the action is
    // configured somewhere.
    for (int slot = 0;; ++slot) {
        const int key = Input::get_builtin_key(action, slot);
        if (key == -1)
            return std::nullopt;
        if (!configured_anywhere(key))
            return key;
    }
}

void write_key(int action, int key) {
    Input::set_configured_key(action, key);
    get_config_section("keyboard").set(Input::get_action_name(action), std::to_string(key));
}

} // namespace

int KeyboardSetupInteraction::get_count() const { return Input::bound_action_count; }

std::string KeyboardSetupInteraction::get_action_name(int row) const { return Input::get_action_name(row); }

std::string KeyboardSetupInteraction::get_binding_name(int row) const {
    return SDL_GetKeyName(Input::get_configured_key(row));
}

void KeyboardSetupInteraction::assign(int row) {
    const SDL_Event event = capture([](const SDL_Event& e) { return e.type == SDL_KEYDOWN; });
    const int key = event.key.keysym.sym;
    // Escape is taken only for the menu row; on any other row it leaves the binding unchanged.
    if (key == SDLK_ESCAPE && row != Input::menu)
        return;
    bind(row, key);
}

void KeyboardSetupInteraction::bind(int row, int key) {
    if (Input::get_configured_key(row) == key)
        return;
    // Right holds Right by default, so giving Right to jump first moves right to its first free
    // built-in key, keypad 6, and then gives Right to jump.
    for (int b = 0; b < Input::bound_action_count; ++b) {
        if (Input::get_configured_key(b) != key)
            continue;
        const std::optional<int> replacement = first_free_builtin_key(b);
        // With no free replacement the key stays where it was, and the row keeps its old key.
        if (!replacement)
            return;
        write_key(b, *replacement);
    }
    write_key(row, key);
}

} // namespace corvane::tessera
