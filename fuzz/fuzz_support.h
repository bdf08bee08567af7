#pragma once

#include <cstdlib>
#include <iostream>

namespace corvane::fuzz {

// A broken invariant is a finding: stop at once.
inline void expect(bool condition) {
    if (!condition)
        std::abort();
}

// Readers log what they cannot read; keep the log's standard-error copy quiet.
inline void quiet_standard_error() { std::cerr.setstate(std::ios::badbit); }

// Key names need the keymap that SDL's video start-up sets; the dummy driver needs no
// display.
inline void use_dummy_video() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

} // namespace corvane::fuzz
