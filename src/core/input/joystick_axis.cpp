/*
 * Turns raw axis positions into a pressed direction and whole steps. For example, step_toward on
 * position -20000 gives 1 for detail -1 and 0 for detail 1.
 */
#include "core/input/joystick_axis.h"

namespace corvane {

namespace {

constexpr int half_travel = 16384;
constexpr int step_size = 16383;

} // namespace

int joystick_axis::direction(int position) {
    if (position < -half_travel)
        return -1;
    return position > half_travel ? 1 : 0;
}

int joystick_axis::step(int position) {
    return position / step_size;
}

int joystick_axis::step_toward(int position, int detail) {
    const int toward = detail >= 0 ? position : -position;
    return toward < step_size ? 0 : toward / step_size;
}

} // namespace corvane
