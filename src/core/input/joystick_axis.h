#pragma once

namespace corvane {

// How a joystick axis position (-32768 to 32767) reads as a button and as steps: pressed
// beyond half its travel, one step per 16383.
class joystick_axis {
public:
    joystick_axis() = delete;

    // -1 below -16384, +1 above 16384, else 0.
    static int direction(int position);
    // The position over 16383, truncated toward zero: -2 to 2.
    static int step(int position);
    // The step toward the half that detail names (the positive one unless detail < 0);
    // 0 on the other side.
    static int step_toward(int position, int detail);
};

} // namespace corvane
