#pragma once

#include <cstdint>

namespace corvane {

// Where mouse button channels read the button mask; SDL_GetMouseState unless replaced.
// Events pushed into SDL's queue do not change SDL's mouse state, so tests put their own
// reader here.
class mouse_state {
public:
    using reader = std::uint32_t (*)(int* x, int* y);

    mouse_state() = delete;

    // Null puts SDL_GetMouseState back.
    static void set_reader(reader read);
    // Bit n - 1 is button n.
    static std::uint32_t buttons();
};

} // namespace corvane
