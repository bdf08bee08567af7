#pragma once

#include <cstdlib>

namespace corvane::test {

// Makes SDL's next video start use its dummy driver, which needs no display server. The
// display variables go too: with an X display SDL's D-Bus start-up finds the session bus
// through it and keeps a buffer that LeakSanitizer reports.
inline void use_dummy_video() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

} // namespace corvane::test
