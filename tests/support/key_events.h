#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace corvane::test {

// Queues a key press or release as the window would; SDL's keyboard state stays as it is.
inline void push_key(bool down, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

} // namespace corvane::test
