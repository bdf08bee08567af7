#pragma once

#include <SDL.h>

namespace corvane::test {

// Attaches a virtual game pad of two axes and eight buttons; returns its device index, or
// -1 with SDL's error set.
inline int attach_pad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

} // namespace corvane::test
