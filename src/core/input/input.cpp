/*
 * Keeps an input's channels in a vector sorted by raw_input_channel's ordering and free of
 * duplicates. add and remove find their place with lower_bound, which is what lets contains use
 * binary_search and lets the defaulted equality compare two inputs as sets. The text constructor
 * and to_string read and write the escaped, blank-separated line form, and read polls every
 * channel. The keysym, mbutton, jbutton, jhat and jaxis families only build a channel value and
 * pass it to contains, add or remove.
 */
#include "core/input/input.h"

#include <algorithm>
#include <ostream>

namespace corvane {

namespace {

constexpr char separator = ' ';
constexpr char escape = '\\';

raw_input_channel key_channel(int key) {
    return raw_input_channel(raw_input_channel::key, 0, key, 0);
}

raw_input_channel mouse_channel(int button) {
    return raw_input_channel(raw_input_channel::mouse_button, 0, button, 0);
}

raw_input_channel joystick_button_channel(int joystick, int button) {
    return raw_input_channel(raw_input_channel::joystick_button, joystick, button, 0);
}

raw_input_channel hat_channel(int joystick, int hat, int direction) {
    return raw_input_channel(raw_input_channel::joystick_hat, joystick, hat, direction);
}

raw_input_channel axis_channel(int joystick, int axis, int sign) {
    return raw_input_channel(raw_input_channel::joystick_axis_digital, joystick, axis, sign);
}

void append_escaped(const std::string& text, std::string& out) {
    for (const char c : text) {
        if (c == separator || c == escape)
            out += escape;
        out += c;
    }
}

} // namespace

// A backslash takes the next character literally, and a backslash at the very end is dropped.
// Every blank ends an item even when the item is empty, and an empty item becomes the none
// channel, so " " gives the set {none} while "" gives the empty set.
input::input(const std::string& text) {
    std::string item;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            add(raw_input_channel(item));
            item.clear();
        } else if (text[i] == escape) {
            if (++i < text.size())
                item += text[i];
        } else {
            item += text[i];
        }
    }
    if (!item.empty())
        add(raw_input_channel(item));
}

input::input(const raw_input_channel& channel) : channels_{channel} {}

// A set holding only the none channel is written as a lone blank, which reads back as that
// set; the empty text is the empty set.
std::string input::to_string() const {
    if (channels_.size() == 1 && channels_.front() == raw_input_channel())
        return std::string(1, separator);
    std::string out;
    for (const raw_input_channel& channel : channels_) {
        // Blanks go between channels, not before the first one, which is found by address. A none
        // channel next to others writes as empty text, so {none, c} writes a blank and then c's
        // text, and the reader turns that leading blank back into none.
        if (&channel != &channels_.front())
            out += separator;
        append_escaped(channel.to_string(), out);
    }
    return out;
}

int input::read() const {
    // Starting at 0 means a negative range-axis position reads as 0.
    int strongest = 0;
    for (const raw_input_channel& channel : channels_)
        strongest = std::max(strongest, channel.poll());
    return strongest;
}

bool input::contains(const raw_input_channel& channel) const {
    return std::binary_search(channels_.begin(), channels_.end(), channel);
}

void input::add(const raw_input_channel& channel) {
    // Inserting at the lower bound keeps the order, and a channel already present leaves the set
    // unchanged.
    const auto at = std::lower_bound(channels_.begin(), channels_.end(), channel);
    if (at == channels_.end() || *at != channel)
        channels_.insert(at, channel);
}

void input::remove(const raw_input_channel& channel) {
    const auto at = std::lower_bound(channels_.begin(), channels_.end(), channel);
    if (at != channels_.end() && *at == channel)
        channels_.erase(at);
}

input& input::operator|=(const input& other) {
    // A union with itself changes nothing, so the loop is skipped.
    if (&other != this)
        for (const raw_input_channel& channel : other.channels_)
            add(channel);
    return *this;
}

input& input::operator-=(const input& other) {
    // Removing from the vector while looping over that same vector would invalidate the loop, so
    // the difference with itself just clears.
    if (&other == this)
        channels_.clear();
    else
        for (const raw_input_channel& channel : other.channels_)
            remove(channel);
    return *this;
}

bool input::contains_keysym(int key) const {
    return contains(key_channel(key));
}

void input::add_keysym(int key) {
    add(key_channel(key));
}

void input::remove_keysym(int key) {
    remove(key_channel(key));
}

bool input::contains_mbutton(int button) const {
    return contains(mouse_channel(button));
}

void input::add_mbutton(int button) {
    add(mouse_channel(button));
}

void input::remove_mbutton(int button) {
    remove(mouse_channel(button));
}

bool input::contains_jbutton(int joystick, int button) const {
    return contains(joystick_button_channel(joystick, button));
}

void input::add_jbutton(int joystick, int button) {
    add(joystick_button_channel(joystick, button));
}

void input::remove_jbutton(int joystick, int button) {
    remove(joystick_button_channel(joystick, button));
}

void input::add_jhat(int joystick, int hat, unsigned char direction) {
    add(hat_channel(joystick, hat, direction));
}

void input::remove_jhat(int joystick, int hat, unsigned char direction) {
    remove(hat_channel(joystick, hat, direction));
}

int input::get_jaxis_sign(int joystick, int axis) const {
    // When both signs are present the result is 0.
    return (contains(axis_channel(joystick, axis, 1)) ? 1 : 0) -
           (contains(axis_channel(joystick, axis, -1)) ? 1 : 0);
}

void input::add_jaxis(int joystick, int axis, int sign) {
    // Clearing both signs first keeps at most one digital channel per axis.
    remove_jaxis(joystick, axis);
    if (sign == 1 || sign == -1)
        add(axis_channel(joystick, axis, sign));
}

void input::remove_jaxis(int joystick, int axis) {
    remove(axis_channel(joystick, axis, -1));
    remove(axis_channel(joystick, axis, 1));
}

unsigned char input::get_jhat(int joystick, int hat) const {
    unsigned char mask = 0;
    // Only the four single-direction channels count; a channel whose detail is a corner, such as
    // 3, is not reported.
    for (const unsigned char bit : raw_input_channel::hat_directions)
        if (contains(hat_channel(joystick, hat, bit)))
            mask |= bit;
    return mask;
}

bool input::contains_jhat(int joystick, int hat, unsigned char mask) const {
    // Mask bits other than 1, 2, 4 and 8 are ignored.
    return std::any_of(
        std::begin(raw_input_channel::hat_directions), std::end(raw_input_channel::hat_directions),
        [&](unsigned char bit) { return (mask & bit) != 0 && contains(hat_channel(joystick, hat, bit)); });
}

std::ostream& operator<<(std::ostream& out, const input& in) {
    return out << in.to_string();
}

} // namespace corvane
