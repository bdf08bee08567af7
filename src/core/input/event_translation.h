#pragma once

#include "core/input/raw_input_channel.h"

#include <SDL_events.h>

#include <utility>
#include <vector>

namespace corvane {

// One channel's new state: 1 pressed or 0 released for digital channels, the step for a
// stepped axis, the position for a range axis.
using channel_change = std::pair<raw_input_channel, int>;

// The channel changes an SDL event means, in order. Joystick channels carry the event's
// instance id as their device. Axis and hat events are compared with the last ones seen
// for the same joystick and axis or hat, remembered for the whole process.
std::vector<channel_change> translate_event(const SDL_Event& event);

// Takes the next event from SDL's queue into event; 0 when the queue was empty.
int poll_event(SDL_Event& event);

} // namespace corvane
