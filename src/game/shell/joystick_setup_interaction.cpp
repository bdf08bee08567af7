/*
 * Fills the binding window with the joystick buttons of the actions from fire onwards, one row per
 * action, and keeps those buttons distinct. assign captures a button press, or a key press that
 * clears the row. bind changes Input's buttons and the "joystick" settings together, so the next
 * Input::open reads the same bindings back.
 */
#include "game/shell/joystick_setup_interaction.h"

#include "game/shell/config_section.h"
#include "game/shell/input.h"
#include "game/shell/settings_file.h"

#include <SDL.h>

namespace corvane::tessera {
namespace {

constexpr int first_action = Input::fire;
// Five rows: actions 4 to 8.
constexpr int row_count = Input::bound_action_count - first_action;

ConfigSection& joystick_settings() { return get_config_section("joystick"); }

} // namespace

int JoystickSetupInteraction::get_count() const { return row_count; }

std::string JoystickSetupInteraction::get_action_name(int row) const {
    return Input::get_action_name(first_action + row);
}

std::string JoystickSetupInteraction::get_binding_name(int row) const {
    const int button = Input::get_button(first_action + row);
    return button < 0 ? "None" : std::to_string(button);
}

void JoystickSetupInteraction::assign(int row) {
    const SDL_Event event = capture(
        [](const SDL_Event& e) { return e.type == SDL_JOYBUTTONDOWN || e.type == SDL_KEYDOWN; });
    bind(row, event.type == SDL_JOYBUTTONDOWN ? event.jbutton.button : -1);
}

void JoystickSetupInteraction::bind(int row, int button) {
    const int action = first_action + row;
    // Rebinding the same button writes nothing.
    if (Input::get_button(action) == button)
        return;
    if (button >= 0) {
        for (int a = first_action; a < Input::bound_action_count; ++a) {
            if (Input::get_button(a) != button)
                continue;
            Input::set_button(a, -1);
            // "none" reads back as no button, since read_bindings turns text that is no number
            // into -1.
            joystick_settings().set(Input::get_action_name(a), "none");
        }
    }
    Input::set_button(action, button);
    // No button is stored as "-1", which also reads back as -1.
    joystick_settings().set(Input::get_action_name(action), std::to_string(button));
}

} // namespace corvane::tessera
