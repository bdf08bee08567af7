/*
 * Turns keyboard, joystick and text events from the media library into the action states that
 * Input exposes. All state lives in one input_state, built on first use. It holds a pressed flag
 * for each action and source, the configured keys and buttons, the open joystick and the step's
 * unbound keys. Each update step first ages both views, then feeds the pending events through
 * handle_event and finally derives confirm, cancel and any from the bound actions. Setting a
 * source flag makes an action's all-devices hold the OR of its sources, while the joystick view
 * follows only the joystick source. Until open runs, the defaults set in input_state's constructor
 * stay in force.
 */
#include "game/shell/input.h"

#include "game/shell/config_section.h"
#include "game/shell/full_screen_toggle.h"
#include "game/shell/interaction.h"
#include "game/shell/quit_exception.h"
#include "game/shell/scripted_input.h"
#include "game/shell/settings_file.h"

#include <SDL.h>
#include <boost/lexical_cast.hpp>
#include <utf8.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <optional>

namespace corvane::tessera {

namespace {

constexpr int bound = Input::bound_action_count;
constexpr int builtin_slots = 8;
// Source flag 0 is the joystick, 1 the configured key, 2 + s built-in slot s.
constexpr int joystick_source = 0;
constexpr int configured_source = 1;
// Ten flags per action: the joystick, the configured key and one for each built-in slot. Releasing
// one source leaves the action held while another still presses it.
constexpr int source_count = 2 + builtin_slots;
// Half of the axis range on each side: a value below -16384 or above 16384 counts as a press, and
// anything between releases both directions.
constexpr int axis_threshold = 16384;
// A held action pulses on its strike step and then whenever its frame count is a multiple of 16.
constexpr int pulse_period = 16;

// Indexed by action id; these names are also the settings keys under which each binding is read
// and written.
const std::array<const char*, bound> action_names = {"left", "right",  "up",        "down", "fire",
                                                     "jump", "select", "inventory", "menu"};

// Built-in keys of each action, ended by -1; they work whatever key is configured.
const int builtin_keys[bound][builtin_slots] = {
    {SDLK_LEFT, SDLK_KP_4, SDLK_a, -1},
    {SDLK_RIGHT, SDLK_KP_6, SDLK_d, -1},
    {SDLK_UP, SDLK_KP_8, SDLK_PAGEUP, SDLK_w, -1},
    {SDLK_DOWN, SDLK_KP_2, SDLK_PAGEDOWN, SDLK_s, -1},
    {SDLK_LALT, SDLK_RALT, SDLK_x, -1},
    {SDLK_LCTRL, SDLK_RCTRL, SDLK_z, -1},
    {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_c, -1},
    {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_TAB, SDLK_v, -1},
    {SDLK_ESCAPE, -1},
};

// The four directions come from the first two axes, so they have no button (-1); fire to menu
// default to buttons 0-4.
constexpr int default_buttons[bound] = {-1, -1, -1, -1, 0, 1, 2, 3, 4};
constexpr int first_button_action = Input::fire;

// One picture of the actions: held now, struck (newly pressed) during this step, and frame, the
// number of steps since the hold last changed.
struct view {
    std::array<bool, Input::action_count> held{};
    std::array<bool, Input::action_count> strike{};
    std::array<int, Input::action_count> frame{};

    // Only a change of hold restarts the frame count, so repeated press events of a key that is
    // already held neither strike again nor reset the count.
    void set_held(int action, bool now) {
        if (held[action] == now)
            return;
        held[action] = now;
        frame[action] = 0;
        if (now)
            strike[action] = true;
    }

    // Derived actions keep no history of their own; they are recomputed from the bound actions
    // after every step's events.
    void derive(int action, bool now, bool struck) {
        held[action] = now;
        strike[action] = struck;
        // begin_step raises this count to 2 and derive sets it back to 1, so a derived action's
        // frame is never a multiple of 16 and get_pulse reports it only on its strike.
        frame[action] = now ? 1 : 0;
    }

    void derive_all() {
        derive(Input::confirm, held[Input::inventory] || held[Input::fire],
               strike[Input::inventory] || strike[Input::fire]);
        derive(Input::cancel, held[Input::jump] || held[Input::menu], strike[Input::jump] || strike[Input::menu]);
        // Only the nine bound actions count, so the derived confirm and cancel never feed any.
        const auto any_bound = [](const auto& flags) {
            return std::find(flags.begin(), flags.begin() + bound, true) != flags.begin() + bound;
        };
        derive(Input::any, any_bound(held), any_bound(strike));
    }
};

struct input_state {
    std::array<view, 2> views;
    // Indexed [action][source]; set_source reads a whole row to decide whether the action is held.
    bool sources[bound][source_count] = {};
    int configured_keys[bound] = {};
    int buttons[bound] = {};
    SDL_Joystick* joystick = nullptr;
    std::deque<int> unbound_keys;

    // Until read_bindings runs, each action's configured key is the first of its built-in keys.
    input_state() {
        for (int a = 0; a < bound; ++a) {
            configured_keys[a] = builtin_keys[a][0];
            buttons[a] = default_buttons[a];
        }
    }
};

// A function-local static, so the state is built on its first use and shared by every Input call.
input_state& state() {
    static input_state s;
    return s;
}

view& all_devices() { return state().views[Input::any_device]; }
view& joystick_view() { return state().views[Input::joystick_only]; }

// The all-devices view is held while any of the action's ten sources is pressed. The joystick view
// follows only the joystick flag, which the axes and buttons share.
void set_source(int action, int source, bool pressed) {
    input_state& s = state();
    s.sources[action][source] = pressed;
    const bool* flags = s.sources[action];
    all_devices().set_held(action, std::find(flags, flags + source_count, true) != flags + source_count);
    if (source == joystick_source)
        joystick_view().set_held(action, pressed);
}

std::optional<int> parse_int(const std::string& text) {
    try {
        return boost::lexical_cast<int>(text);
    } catch (const boost::bad_lexical_cast&) {
        return std::nullopt;
    }
}

// The action and source flag a key drives: configured keys first, then the built-in lists.
std::optional<std::pair<int, int>> find_key(int key) {
    const input_state& s = state();
    for (int a = 0; a < bound; ++a)
        if (s.configured_keys[a] == key)
            return std::pair(a, configured_source);
    for (int a = 0; a < bound; ++a)
        for (int slot = 0; slot < builtin_slots && builtin_keys[a][slot] != -1; ++slot)
            if (builtin_keys[a][slot] == key)
                return std::pair(a, 2 + slot);
    return std::nullopt;
}

bool has_alt(const SDL_Keysym& key) { return (key.mod & (KMOD_LALT | KMOD_RALT)) != 0; }
bool has_gui(const SDL_Keysym& key) { return (key.mod & (KMOD_LGUI | KMOD_RGUI)) != 0; }

// Runs on key presses only, before the key drives any action. Alt+Return toggles full screen;
// Command+Q and Alt+F4 throw before the interaction sees the key.
void handle_global_keys(const SDL_Keysym& key) {
    if (key.sym == SDLK_RETURN && has_alt(key))
        display::toggle_full_screen();
    if ((key.sym == SDLK_q && has_gui(key)) || (key.sym == SDLK_F4 && has_alt(key)))
        throw quit_exception();
}

void handle_key(const SDL_KeyboardEvent& event) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (pressed)
        handle_global_keys(event.keysym);
    if (const auto match = find_key(event.keysym.sym))
        set_source(match->first, match->second, pressed);
    else if (pressed)
        state().unbound_keys.push_back(event.keysym.sym);
}

void handle_axis(const SDL_JoyAxisEvent& event) {
    if (event.axis > 1)
        return;
    // Relies on right following left and down following up in action_id. For example, axis 0 at
    // -20000 holds left and releases right.
    const int negative = event.axis == 0 ? Input::left : Input::up;
    set_source(negative, joystick_source, event.value < -axis_threshold);
    set_source(negative + 1, joystick_source, event.value > axis_threshold);
}

void handle_button(const SDL_JoyButtonEvent& event) {
    const input_state& s = state();
    for (int a = first_button_action; a < bound; ++a) {
        // Buttons set to -1 never match, and a button bound to several actions drives only the
        // first of them.
        if (s.buttons[a] == event.button) {
            set_source(a, joystick_source, event.type == SDL_JOYBUTTONDOWN);
            return;
        }
    }
}

// Invalid UTF-8 becomes U+FFFD, so a bad text event never stops the input step.
void type_text(const char* text, Interaction& interaction) {
    const std::string raw(text);
    std::string valid;
    utf8::replace_invalid(raw.begin(), raw.end(), std::back_inserter(valid));
    for (auto it = valid.begin(); it != valid.end();)
        interaction.handle_key(static_cast<int>(utf8::next(it, valid.end())), 0);
}

void handle_event(const SDL_Event& event, Interaction* interaction) {
    switch (event.type) {
    case SDL_QUIT:
        throw quit_exception();
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Input's own state is updated first, so an interaction reading Input while handling the
        // key already sees it pressed.
        handle_key(event.key);
        if (interaction && event.type == SDL_KEYDOWN)
            interaction->handle_key(0, event.key.keysym.sym);
        break;
    case SDL_JOYAXISMOTION:
        handle_axis(event.jaxis);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        handle_button(event.jbutton);
        break;
    case SDL_TEXTINPUT:
        if (interaction)
            type_text(event.text.text, *interaction);
        break;
    default:
        break;
    }
}

// Runs before the step's events: strikes last exactly one step, frames count up while held, and
// read_key offers only this step's keys.
void begin_step() {
    state().unbound_keys.clear();
    for (view& v : state().views) {
        v.strike.fill(false);
        for (int a = 0; a < Input::action_count; ++a)
            v.frame[a] = v.held[a] ? v.frame[a] + 1 : 0;
    }
}

// The label's name and which of the joysticks of that name it means: "Pad #2" is the
// second "Pad". The character before '#' (normally a blank) goes with the number.
std::pair<std::string, int> split_label(const std::string& label) {
    const std::size_t p = label.rfind('#');
    // The conditions ensure that a name is left and that digits follow the '#'. "A#3" and "Pad #"
    // stay whole labels meaning the first joystick of that name.
    if (p == std::string::npos || p < 2 || p + 1 == label.size())
        return {label, 1};
    const std::optional<int> n = parse_int(label.substr(p + 1));
    if (!n)
        return {label, 1};
    // "Pad #2" has '#' at 4, so the name is "Pad" and the number is 2.
    return {label.substr(0, p - 1), *n};
}

std::string joystick_name(int index) {
    const char* const name = SDL_JoystickNameForIndex(index);
    // Cut to 28 characters, the same length get_joystick_label uses, so stored labels match the
    // names compared here.
    return std::string(name ? name : "").substr(0, 28);
}

void open_joystick(const std::string& label) {
    if (label == "keyboard")
        return;
    const int count = SDL_NumJoysticks();
    // An empty setting opens the first joystick, if one is attached.
    if (label.empty()) {
        if (count > 0)
            state().joystick = SDL_JoystickOpen(0);
        return;
    }
    const auto [name, wanted] = split_label(label);
    int found = -1;
    // found ends at the wanted-th joystick of that name, or at the last one when fewer exist.
    // Asking for "Pad #3" with two Pads opens the second; a number of 0 or less opens none.
    for (int i = 0, seen = 0; i < count && seen < wanted; ++i) {
        if (joystick_name(i) == name) {
            found = i;
            ++seen;
        }
    }
    if (found >= 0)
        state().joystick = SDL_JoystickOpen(found);
}

void read_bindings() {
    input_state& s = state();
    const ConfigSection& keyboard = get_config_section("keyboard");
    for (int a = 0; a < bound; ++a)
        s.configured_keys[a] = parse_int(keyboard.get(action_names[a])).value_or(builtin_keys[a][0]);
    const ConfigSection& joystick = get_config_section("joystick");
    for (int a = first_button_action; a < bound; ++a) {
        const std::string value = joystick.get(action_names[a]);
        // An empty value keeps the default button, while text that is no number, such as the
        // "none" the joystick setup writes, means no button.
        s.buttons[a] = value.empty() ? default_buttons[a] : parse_int(value).value_or(-1);
    }
}

} // namespace

void Input::open() {
    // Closing first lets open be called again without keeping the previous joystick open.
    close();
    open_joystick(get_config_section("general").get("controller"));
    read_bindings();
}

void Input::close() {
    if (state().joystick)
        SDL_JoystickClose(state().joystick);
    state().joystick = nullptr;
}

void Input::update(Interaction* interaction, bool wait) {
    begin_step();
    scripted_input::get().push_next_step();
    SDL_Event event;
    // With wait set, the first event is awaited and the rest are polled; without it, the loop ends
    // as soon as no event is pending.
    for (int got = wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event); got; got = SDL_PollEvent(&event))
        handle_event(event, interaction);
    // Derived actions are computed after every event of the step, so they agree with the final
    // holds.
    for (view& v : state().views)
        v.derive_all();
}

bool Input::get(int action) { return all_devices().held[action]; }

bool Input::get_strike(int action) { return all_devices().strike[action]; }

int Input::get_frame(int action) { return all_devices().frame[action]; }

bool Input::get_pulse(int action, device_filter filter) {
    const view& v = state().views[filter];
    // A press at step 0 pulses then, and again at frames 16, 32 and so on while held.
    return v.strike[action] || (v.held[action] && v.frame[action] % pulse_period == 0);
}

// Holding both directions gives 0, and either one alone gives -1 or 1.
int Input::get_dx() { return get(right) - get(left); }

int Input::get_dy() { return get(down) - get(up); }

int Input::read_key() {
    std::deque<int>& keys = state().unbound_keys;
    if (keys.empty())
        return -1;
    const int key = keys.front();
    keys.pop_front();
    return key;
}

std::string Input::get_key_name(int action) { return SDL_GetKeyName(state().configured_keys[action]); }

const char* Input::get_action_name(int action) { return action_names[action]; }

void Input::reset() {
    input_state& s = state();
    s.views = {};
    // Configured keys, buttons and the open joystick stay as they are; only the pressed state is
    // forgotten.
    std::fill(&s.sources[0][0], &s.sources[0][0] + bound * source_count, false);
}

int Input::get_joystick_instance() {
    return state().joystick ? SDL_JoystickInstanceID(state().joystick) : -1;
}

int Input::get_configured_key(int action) { return state().configured_keys[action]; }

void Input::set_configured_key(int action, int key) { state().configured_keys[action] = key; }

int Input::get_builtin_key(int action, int slot) {
    // Callers walk the slots up to the first -1, which ends every list.
    return slot < builtin_slots ? builtin_keys[action][slot] : -1;
}

int Input::get_button(int action) { return state().buttons[action]; }

void Input::set_button(int action, int button) { state().buttons[action] = button; }

std::string Input::get_joystick_label(int index) {
    const std::string name = joystick_name(index);
    int same = 1;
    // Counts the joysticks of the same name at lower indices, so the label matches what
    // open_joystick looks for. With two "Pad"s at indices 0 and 2, index 2 is "Pad #2".
    for (int i = 0; i < index; ++i)
        same += joystick_name(i) == name;
    return name + " #" + std::to_string(same);
}

void Input::use_joystick(int index) {
    close();
    if (index >= 0)
        state().joystick = SDL_JoystickOpen(index);
}

} // namespace corvane::tessera
