#pragma once

#include "support/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace corvane::test {

// Attaches a virtual game pad of two axes and eight buttons; returns its device index.
inline int attach_virtual_pad(const char* name) {
    const int index = attach_pad(name);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
}

inline void detach_virtual_pads() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i))
            SDL_JoystickDetachVirtual(i);
}

} // namespace corvane::test
