#pragma once

#include <string>

struct _SDL_Joystick;

namespace corvane::tessera {

class Interaction;

// The game's one input state: keyboard and joystick events become twelve actions, each
// held, newly struck in this update step, counted in steps since it changed, and pulsing
// every 16 steps while held; in two views, all devices and the joystick alone. Advanced
// once per update step; keys bound to no action queue up for read_key.
class Input {
public:
    enum action_id : int {
        left,
        right,
        up,
        down,
        fire,
        jump,
        select,
        inventory,
        menu,
        // Derived from the others.
        confirm,
        cancel,
        any
    };
    static constexpr int action_count = 12;
    // Actions with keys and buttons of their own.
    static constexpr int bound_action_count = 9;

    enum device_filter : int { any_device = 0, joystick_only = 1 };

    // Opens the joystick the settings name and reads the key and button bindings.
    static void open();
    static void close();

    // One input step: handles the pending events (with wait, blocks until one arrives)
    // and passes key presses and typed characters to the interaction, when there is one.
    // Throws quit_exception for the window's close request, Command+Q and Alt+F4.
    static void update(Interaction* interaction, bool wait);

    static bool get(int action);
    static bool get_strike(int action);
    static int get_frame(int action);
    static bool get_pulse(int action, device_filter filter);
    static int get_dx();
    static int get_dy();
    // The oldest key of this step bound to no action; -1 when there is none.
    static int read_key();
    static std::string get_key_name(int action);

    // The settings name of actions 0-8 ("left" ... "menu").
    static const char* get_action_name(int action);
    // Releases every action in both views and forgets every pressed source.
    static void reset();
    // The media library's instance id of the open joystick; -1 when none is open.
    static int get_joystick_instance();

    // The controller and bindings screens (a pull-down of three entries).
    static void configure();

    // Bindings as the setup screens change them; nothing is written here.
    static int get_configured_key(int action);
    static void set_configured_key(int action, int key);
    // Slot s of the action's built-in keys; -1 past the last.
    static int get_builtin_key(int action, int slot);
    // The joystick button of actions 4-8; -1 for none.
    static int get_button(int action);
    static void set_button(int action, int button);

    // The joystick at that index as the settings name it: its name cut to 28 characters,
    // " #" and which of the joysticks of that name it is, from 1.
    static std::string get_joystick_label(int index);
    // Closes the open joystick and opens the one at that index; -1 opens none.
    static void use_joystick(int index);
};

} // namespace corvane::tessera
