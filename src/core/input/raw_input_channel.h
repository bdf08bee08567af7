#pragma once

#include <compare>
#include <string>

namespace corvane {

// One physical input source: a key, a mouse button, a joystick button, hat direction or
// axis, or a game-controller button. A plain value with a short text form
// ("joy0.a1+", "key.Space", "raw_key.A") and a phrase for people.
class raw_input_channel {
public:
    enum channel_kind {
        none = 0,
        key = 1,
        raw_key = 2,
        mouse_button = 3,
        joystick_button = 4,
        joystick_hat = 5,
        joystick_axis_digital = 6,
        controller_button = 7,
        controller_axis_digital = 8,
        joystick_axis_stepped = 9,
        controller_axis_stepped = 10,
        joystick_axis_range = 11,
        controller_axis_range = 12,
    };

    // How hat directions are written in phrases; any non-zero value means symbols.
    enum presentation_style : int { text = 0, symbols = 1 };

    // The single hat directions in the order events report them: up, right, down, left.
    static constexpr unsigned char hat_directions[] = {1, 2, 4, 8};

    raw_input_channel() = default;
    // Takes the fields as they are, unchecked.
    raw_input_channel(int kind, int device, int index, int detail);
    // Reads the text form; a text that does not read is logged and gives the none channel.
    explicit raw_input_channel(const std::string& text);

    int kind() const { return kind_; }
    int device() const { return device_; }
    int index() const { return index_; }
    int detail() const { return detail_; }

    std::string to_string() const;
    std::string to_presentation_string(presentation_style style) const;

    bool is_digital() const;
    bool is_stepped() const;
    bool is_range() const;
    bool is_joystick() const;
    bool is_gamepad() const;

    // The present state: 0 or 1 for digital channels, the step for stepped axes, the
    // position for range axes; 0 for whatever cannot be read.
    int poll() const;

    // Field by field, so channel sets sort by kind, then device, index and detail.
    friend auto operator<=>(const raw_input_channel&, const raw_input_channel&) = default;

private:
    void parse(const std::string& text);

    int kind_ = none;
    int device_ = 0;
    int index_ = 0;
    int detail_ = 0;
};

// The name of a hat direction (1 up, 2 right, 4 down, 8 left and their corners).
const char* get_hat_dir_name(int direction, raw_input_channel::presentation_style style);

} // namespace corvane
