/*
 * Turns SDL events into channel changes. Keyboard, mouse-button and joystick-button events map
 * straight to one or two changes. Axis and hat events go through helpers that compare the new
 * value with what control_memory holds for the same instance id and axis or hat number, and these
 * helpers emit each release before the matching press. That memory is one function-local static
 * object, and nothing here clears it.
 */
#include "core/input/event_translation.h"

#include "core/input/joystick_axis.h"

#include <cstdint>
#include <map>
#include <utility>

namespace corvane {

namespace {

using control_key = std::pair<std::int32_t, std::uint8_t>;

// What the last event of each joystick axis and hat left behind; a control not seen yet
// counts as centred.
struct control_memory {
    std::map<control_key, int> axis_directions;
    std::map<control_key, int> axis_steps;
    std::map<control_key, std::uint8_t> hat_values;

    static control_memory& instance() {
        static control_memory memory;
        return memory;
    }
};

int sign_of(int value) {
    return (value > 0) - (value < 0);
}

channel_change change(int kind, int device, int index, int detail, int value) {
    return {raw_input_channel(kind, device, index, detail), value};
}

// Each key event gives two changes: the layout's key code on a key channel and the physical
// scancode on a raw_key channel, so bindings of either form see it. Every type other than key-down
// gives 0.
void translate_key(const SDL_KeyboardEvent& event, std::vector<channel_change>& changes) {
    const int value = event.type == SDL_KEYDOWN ? 1 : 0;
    changes.push_back(change(raw_input_channel::key, 0, event.keysym.sym, 0, value));
    changes.push_back(change(raw_input_channel::raw_key, 0, event.keysym.scancode, 0, value));
}

// Changes are sent only when the position crosses half travel. Going from 20000 straight to -20000
// releases the + channel and then presses the - channel. Going back to centre sends only the
// release.
void translate_digital_axis(const control_key& axis, int position, std::vector<channel_change>& changes) {
    int& remembered = control_memory::instance().axis_directions[axis];
    const int direction = joystick_axis::direction(position);
    if (direction == remembered)
        return;
    if (remembered != 0)
        changes.push_back(
            change(raw_input_channel::joystick_axis_digital, axis.first, axis.second, remembered, 0));
    if (direction != 0)
        changes.push_back(
            change(raw_input_channel::joystick_axis_digital, axis.first, axis.second, direction, 1));
    remembered = direction;
}

// Moving further out in the same direction reports only the new step, without a release.
void translate_stepped_axis(const control_key& axis, int position, std::vector<channel_change>& changes) {
    int& remembered = control_memory::instance().axis_steps[axis];
    const int step = joystick_axis::step(position);
    if (step == remembered)
        return;
    // A change of sign, including a drop to 0, releases the old half first. From step 1 to 0 this
    // releases +, and from 2 to -1 it releases + and then presses - with value 1.
    if (remembered != 0 && sign_of(remembered) != sign_of(step))
        changes.push_back(change(raw_input_channel::joystick_axis_stepped, axis.first, axis.second,
                                 sign_of(remembered), 0));
    // The value sent is the step's magnitude, so step -2 becomes detail -1 with value 2.
    if (step != 0)
        changes.push_back(change(raw_input_channel::joystick_axis_stepped, axis.first, axis.second,
                                 sign_of(step), step * sign_of(step)));
    remembered = step;
}

// The range change carries the raw position and always comes first, even when the digital and
// stepped views do not change.
void translate_axis(const SDL_JoyAxisEvent& event, std::vector<channel_change>& changes) {
    const control_key axis(event.which, event.axis);
    changes.push_back(
        change(raw_input_channel::joystick_axis_range, axis.first, axis.second, 0, event.value));
    translate_digital_axis(axis, event.value, changes);
    translate_stepped_axis(axis, event.value, changes);
}

// Only direction bits that differ from the last value produce changes, one per bit. Going from up
// (1) to right up (3) emits just bit 2 pressed, so a corner is reported as two single-direction
// channels.
void translate_hat(const SDL_JoyHatEvent& event, std::vector<channel_change>& changes) {
    const control_key hat(event.which, event.hat);
    std::uint8_t& remembered = control_memory::instance().hat_values[hat];
    for (const std::uint8_t bit : raw_input_channel::hat_directions)
        if ((remembered & bit) != (event.value & bit))
            changes.push_back(change(raw_input_channel::joystick_hat, hat.first, hat.second, bit,
                                     (event.value & bit) != 0 ? 1 : 0));
    remembered = event.value;
}

} // namespace

std::vector<channel_change> translate_event(const SDL_Event& event) {
    std::vector<channel_change> changes;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translate_key(event.key, changes);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        changes.push_back(change(raw_input_channel::mouse_button, 0, event.button.button, 0,
                                 event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        changes.push_back(change(raw_input_channel::joystick_button, event.jbutton.which,
                                 event.jbutton.button, 0, event.type == SDL_JOYBUTTONDOWN ? 1 : 0));
        break;
    case SDL_JOYAXISMOTION:
        translate_axis(event.jaxis, changes);
        break;
    case SDL_JOYHATMOTION:
        translate_hat(event.jhat, changes);
        break;
    default:
        break;
    }
    return changes;
}

int poll_event(SDL_Event& event) {
    return SDL_PollEvent(&event);
}

} // namespace corvane
