/*
 * Holds one process-wide vector of joystick handles, indexed by SDL device index at open time.
 * open_all also turns on SDL joystick events and stores null where opening fails. close_all closes
 * every non-null handle and empties the vector, after which get returns null for every device.
 */
#include "core/input/joystick_list.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

std::vector<SDL_Joystick*> joysticks;

} // namespace

void joystick_list::open_all() {
    SDL_JoystickEventState(SDL_ENABLE);
    const int count = std::max(SDL_NumJoysticks(), 0);
    joysticks.resize(static_cast<std::size_t>(count), nullptr);
    for (int i = 0; i < count; ++i)
        joysticks[static_cast<std::size_t>(i)] = SDL_JoystickOpen(i);
}

void joystick_list::close_all() {
    for (SDL_Joystick*& joystick : joysticks) {
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    joysticks.clear();
}

SDL_Joystick* joystick_list::get(int device) {
    if (device < 0 || static_cast<std::size_t>(device) >= joysticks.size())
        return nullptr;
    return joysticks[static_cast<std::size_t>(device)];
}

std::size_t joystick_list::size() {
    return joysticks.size();
}

} // namespace corvane
