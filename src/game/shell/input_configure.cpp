/*
 * Builds the input settings menu: choosing a controller, and the keyboard and joystick binding
 * windows. select_controller lists the keyboard first, then each attached joystick by its label.
 * It opens the chosen joystick and stores its label under "controller", where Input::open reads it
 * back.
 */
#include "game/shell/config_section.h"
#include "game/shell/constant_function.h"
#include "game/shell/input.h"
#include "game/shell/joystick_setup_interaction.h"
#include "game/shell/keyboard_setup_interaction.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/settings_file.h"
#include "game/shell/window_interaction.h"

#include <SDL.h>
#include <boost/make_shared.hpp>

namespace corvane::tessera {
namespace {

constexpr int setup_width = 512;
constexpr int setup_row_height = 18;
// The "Joystick setup" entry's width in units of 16 pixels.
constexpr int joystick_entry_width = 16;

void select_controller() {
    const int count = SDL_NumJoysticks();
    boost::container::vector<std::string> list = {"Keyboard"};
    for (int i = 0; i < count; ++i)
        list.push_back(Input::get_joystick_label(i));
    // Entry 0 is "Keyboard" and entry i is the joystick at index i-1; a negative choice changes
    // nothing.
    const int choice = pulldown_menu(list, 0);
    if (choice < 0)
        return;
    ConfigSection& general = get_config_section("general");
    // The joysticks are counted again, so a choice past those still attached falls back to the
    // keyboard.
    if (choice == 0 || choice > SDL_NumJoysticks()) {
        Input::use_joystick(-1);
        general.set("controller", "keyboard");
        return;
    }
    const std::string label = Input::get_joystick_label(choice - 1);
    Input::use_joystick(choice - 1);
    general.set("controller", label);
}

template <typename Setup>
boost::function0<void> setup_action() {
    // One window per configure call, shared by the function's copies, so its cursor row survives
    // reopening it from the same menu.
    const auto window = boost::make_shared<Setup>();
    return [window] { window->run_pulldown(setup_width, setup_row_height * window->get_count()); };
}

// Given to the joystick entry, so that entry depends on whether a joystick is open now.
bool joystick_open() { return Input::get_joystick_instance() >= 0; }

} // namespace

void Input::configure() {
    tessera::menu choices;
    choices.add_item("Select controller", select_controller, true);
    choices.add_item("Keyboard setup", setup_action<KeyboardSetupInteraction>(), true);
    choices.add_item(new dynamic_text_menu_item(constant_function<std::string>("Joystick setup"),
                                                setup_action<JoystickSetupInteraction>(), joystick_entry_width,
                                                joystick_open));
    pulldown_menu(choices);
}

} // namespace corvane::tessera
