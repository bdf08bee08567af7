/*
 * Gives raw_input_channel its text form, its phrase for people and its live state. parse tries
 * channel_text_parser's joystick and mouse grammar first, then a raw_key name through the scancode
 * table, then an SDL key name with or without the key prefix. to_string writes the forms that
 * parse reads back. poll reads SDL's keyboard state, the mouse_state reader or a joystick handle
 * from joystick_list, so joystick channels read 0 unless joystick_list holds an open handle for
 * their device.
 */
#include "core/input/raw_input_channel.h"

#include "core/input/channel_text_parser.h"
#include "core/input/joystick_axis.h"
#include "core/input/joystick_list.h"
#include "core/input/mouse_state.h"
#include "core/input/scancode_names.h"
#include "util/log.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace corvane {

namespace {

constexpr std::string_view raw_key_prefix = "raw_key.";
constexpr std::string_view key_prefix = "key.";

struct hat_direction_name {
    const char* text;
    const char* symbol;
};

// Row n names hat mask n, so row 3 is right up (1|2) and row 12 is left down (4|8). Rows whose
// masks hold opposite directions, such as 5 (up|down), are undefined.
constexpr std::array<hat_direction_name, 13> hat_direction_names = {{
    {"centered", "centered"},
    {"up", "\u2191"},
    {"right", "\u2192"},
    {"right up", "\u2197"},
    {"down", "\u2193"},
    {"undefined", "?"},
    {"right down", "\u2198"},
    {"undefined", "?"},
    {"left", "\u2190"},
    {"left up", "\u2196"},
    {"undefined", "?"},
    {"undefined", "?"},
    {"left down", "\u2199"},
}};

// Directions outside the table read as this row.
constexpr std::size_t undefined_direction = 5;

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool starts_with(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

std::string key_name(int key) {
    return SDL_GetKeyName(key);
}

// SDL also decodes overlong UTF-8 ("\xC1\x81" is 'A'), giving codes whose printed name reads
// back as another key; such a name is refused, so that every key read prints back to itself.
int key_from_name(const std::string& name) {
    const int code = SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN || SDL_GetKeyFromName(key_name(code).c_str()) != code)
        return SDLK_UNKNOWN;
    return code;
}

// The key that the keyboard layout puts on a scancode; none for a scancode SDL does not have.
int key_on_scancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return SDLK_UNKNOWN;
    return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
}

// SDL names only its own buttons; any other number is written in decimal.
std::string controller_button_name(int button) {
    const char* name = nullptr;
    if (button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX)
        name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return name != nullptr ? std::string(name) : std::to_string(button);
}

std::string decimal(int value) {
    return std::to_string(value);
}

// Only +1 is written as the positive half; every other detail reads as negative.
const char* axis_sign(int detail) {
    return detail == 1 ? "+" : "-";
}

const char* axis_half(int detail) {
    return detail == 1 ? "postive" : "negative";
}

std::string joystick_prefix(int device) {
    return "joy" + decimal(device);
}

std::string joystick_phrase(int device, const char* part, int index) {
    return "joystick " + decimal(device) + " " + part + " " + decimal(index);
}

constexpr int mouse_button_count = 32;

// Goes from the key code back to its scancode to index SDL's keyboard state array. Only scancodes
// inside the array length that SDL reports are read.
int key_state(int key) {
    int count = 0;
    const Uint8* const state = SDL_GetKeyboardState(&count);
    const int scancode = SDL_GetScancodeFromKey(key);
    return state != nullptr && scancode >= 0 && scancode < count && state[scancode] != 0 ? 1 : 0;
}

// Buttons beyond the mask's 32 bits, or below 1, are never down.
int mouse_button_state(int button) {
    if (button < 1 || button > mouse_button_count)
        return 0;
    // Button n is bit n - 1, so button 3 tests bit 2.
    return (mouse_state::buttons() >> (button - 1)) & 1U;
}

// Detail 0 is never pressed. Any positive detail counts as the positive half and any negative one
// as the negative half.
int digital_axis_state(int position, int detail) {
    const int direction = joystick_axis::direction(position);
    return (direction > 0 && detail > 0) || (direction < 0 && detail < 0) ? 1 : 0;
}

} // namespace

raw_input_channel::raw_input_channel(int kind, int device, int index, int detail)
    : kind_(kind), device_(device), index_(index), detail_(detail) {}

raw_input_channel::raw_input_channel(const std::string& text) {
    // The empty text is not parsed and stays the none channel, with no log.
    if (!text.empty())
        parse(text);
}

// The order matters: device channel texts go first, then "raw_key." names, then key names. A
// raw_key name that gives scancode 0 falls through to the key-name step with the whole text. A
// text without the key prefix, such as a bare key name, is read as a key too.
void raw_input_channel::parse(const std::string& text) {
    if (const auto channel = channel_text_parser::parse_device_channel(text)) {
        *this = *channel;
        return;
    }
    if (starts_with(text, raw_key_prefix)) {
        const int scancode = get_scancode_from_name(qstring(text.substr(raw_key_prefix.size())));
        if (scancode != 0) {
            *this = raw_input_channel(raw_key, 0, scancode, 0);
            return;
        }
    }
    const std::string name = starts_with(text, key_prefix) ? text.substr(key_prefix.size()) : text;
    const int code = key_from_name(name);
    if (code == SDLK_UNKNOWN) {
        log_error("Unable to parse raw input channel: '%s'.", text);
        *this = raw_input_channel();
        return;
    }
    *this = raw_input_channel(key, 0, code, 0);
}

std::string raw_input_channel::to_string() const {
    // none and the controller axis kinds have no text form here, so they write as empty, which
    // reads back as none.
    switch (kind_) {
    case key:
        return std::string(key_prefix) + key_name(index_);
    case raw_key:
        return std::string(raw_key_prefix) + get_scancode_name(index_).str();
    case mouse_button:
        return "mouse.b" + decimal(index_);
    case joystick_button:
        return joystick_prefix(device_) + ".b" + decimal(index_);
    case joystick_hat:
        return joystick_prefix(device_) + ".h" + decimal(index_) + "." + decimal(detail_);
    case joystick_axis_digital:
        return joystick_prefix(device_) + ".a" + decimal(index_) + axis_sign(detail_);
    case controller_button:
        return "controller" + decimal(device_) + ".b." + controller_button_name(index_);
    case joystick_axis_stepped:
        return joystick_prefix(device_) + ".a" + decimal(index_) + axis_sign(detail_) + "s";
    case joystick_axis_range:
        return joystick_prefix(device_) + ".a" + decimal(index_);
    default:
        return std::string();
    }
}

std::string raw_input_channel::to_presentation_string(presentation_style style) const {
    switch (kind_) {
    case key:
        return key_name(index_);
    case raw_key:
        // Shows the key the current layout puts on that scancode, so the phrase can change with
        // the layout while the text form stays the same.
        return key_name(key_on_scancode(index_));
    case mouse_button:
        if (index_ == 1)
            return "left mouse";
        if (index_ == 2)
            return "middle mouse";
        if (index_ == 3)
            return "right mouse";
        return "mouse button " + decimal(index_);
    case joystick_button:
        return joystick_phrase(device_, "button", index_);
    case joystick_hat:
        return joystick_phrase(device_, "hat", index_) + " " + get_hat_dir_name(detail_, style);
    case joystick_axis_digital:
        return joystick_phrase(device_, "axis", index_) + " " + axis_half(detail_);
    case controller_button:
        return "controller " + decimal(device_) + " " + controller_button_name(index_);
    case joystick_axis_stepped:
        return joystick_phrase(device_, "axis", index_) + " " + axis_half(detail_) + " (stepped)";
    case joystick_axis_range:
        return joystick_phrase(device_, "axis", index_);
    default:
        return std::string();
    }
}

bool raw_input_channel::is_digital() const {
    // Relies on the enum order: kinds 1 to 8, key through controller_axis_digital, are digital, so
    // a new digital kind must be numbered inside that range.
    return kind_ >= key && kind_ <= controller_axis_digital;
}

bool raw_input_channel::is_stepped() const {
    return kind_ == joystick_axis_stepped || kind_ == controller_axis_stepped;
}

bool raw_input_channel::is_range() const {
    return kind_ == joystick_axis_range || kind_ == controller_axis_range;
}

bool raw_input_channel::is_joystick() const {
    return kind_ == joystick_button || kind_ == joystick_hat || kind_ == joystick_axis_digital ||
           kind_ == joystick_axis_stepped || kind_ == joystick_axis_range;
}

bool raw_input_channel::is_gamepad() const {
    return kind_ == controller_button || kind_ == controller_axis_digital ||
           kind_ == controller_axis_stepped || kind_ == controller_axis_range;
}

int raw_input_channel::poll() const {
    // Keys and mouse buttons need no joystick. raw_key, the controller kinds and none are not
    // joystick channels and read 0.
    if (kind_ == key)
        return key_state(index_);
    if (kind_ == mouse_button)
        return mouse_button_state(index_);
    if (!is_joystick())
        return 0;
    SDL_Joystick* const joystick = joystick_list::get(device_);
    if (joystick == nullptr)
        return 0;
    switch (kind_) {
    case joystick_button:
        return SDL_JoystickGetButton(joystick, index_) != 0 ? 1 : 0;
    case joystick_hat:
        // The detail is used as a mask, so a corner channel such as 3 reads 1 while either up or
        // right is held.
        return (SDL_JoystickGetHat(joystick, index_) & detail_) != 0 ? 1 : 0;
    case joystick_axis_digital:
        return digital_axis_state(SDL_JoystickGetAxis(joystick, index_), detail_);
    case joystick_axis_stepped:
        return joystick_axis::step_toward(SDL_JoystickGetAxis(joystick, index_), detail_);
    // Only joystick_axis_range reaches this case, and it returns the raw position, which can be
    // negative.
    default:
        return SDL_JoystickGetAxis(joystick, index_);
    }
}

const char* get_hat_dir_name(int direction, raw_input_channel::presentation_style style) {
    // Directions outside 0 to 12, such as 13 or -1, use the undefined row. The text style picks
    // the name column and any other style the symbol column.
    const std::size_t row = direction >= 0 && direction < static_cast<int>(hat_direction_names.size())
                                ? static_cast<std::size_t>(direction)
                                : undefined_direction;
    const hat_direction_name& name = hat_direction_names[row];
    return style == raw_input_channel::text ? name.text : name.symbol;
}

} // namespace corvane
