#pragma once

#include "core/input/raw_input_channel.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane {

// One logical input made of any number of raw channels (say a key and a joystick button
// that mean the same), read as the strongest of them. Written as one line: the channels'
// texts in order, separated by blanks, with blanks and backslashes inside a channel's text
// escaped by a backslash ("key.Left\ Shift joy0.b1").
class input {
public:
    input() = default;
    // Unreadable items are logged and kept as the none channel.
    explicit input(const std::string& text);
    explicit input(const raw_input_channel& channel);

    std::string to_string() const;

    // The largest of 0 and every channel's polled state.
    int read() const;

    bool contains(const raw_input_channel& channel) const;
    void add(const raw_input_channel& channel);
    void remove(const raw_input_channel& channel);
    input& operator|=(const input& other);
    input& operator-=(const input& other);

    bool contains_keysym(int key) const;
    void add_keysym(int key);
    void remove_keysym(int key);
    bool contains_mbutton(int button) const;
    void add_mbutton(int button);
    void remove_mbutton(int button);
    bool contains_jbutton(int joystick, int button) const;
    void add_jbutton(int joystick, int button);
    void remove_jbutton(int joystick, int button);
    void add_jhat(int joystick, int hat, unsigned char direction);
    void remove_jhat(int joystick, int hat, unsigned char direction);

    // 1 for a positive digital axis channel, -1 for a negative one, their sum when both.
    int get_jaxis_sign(int joystick, int axis) const;
    // Replaces the axis's digital channels by the one of that sign; any sign but 1 and -1
    // only removes them.
    void add_jaxis(int joystick, int axis, int sign);
    void remove_jaxis(int joystick, int axis);
    // The single-direction hat channels present (1 up, 2 right, 4 down, 8 left), as a mask.
    unsigned char get_jhat(int joystick, int hat) const;
    // Whether a single-direction hat channel of any of the mask's four bits is present.
    bool contains_jhat(int joystick, int hat, unsigned char mask) const;

    const std::vector<raw_input_channel>& channels() const { return channels_; }

    friend bool operator==(const input&, const input&) = default;

private:
    std::vector<raw_input_channel> channels_;
};

std::ostream& operator<<(std::ostream& out, const input& in);

} // namespace corvane
