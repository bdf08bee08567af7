#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace corvane::test {

// Queues a key press or release as the window would; SDL's keyboard state stays as it is.
inline void push_key(bool down, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Queues a request to close the window, as closing it or a termination signal does.
inline void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Key presses and releases due at counted looks at a clock that moves on at every look,
// for screens that run their own loops.
struct key_script {
    struct key_event {
        int look;
        SDL_Keycode key;
        bool down;
    };

    // Counts a look and queues what is due at it.
    void look() {
        ++looks;
        for (const key_event& e : keys)
            if (e.look == looks)
                push_key(e.down, e.key);
    }

    std::vector<key_event> keys;
    int looks = 0;
};

} // namespace corvane::test
