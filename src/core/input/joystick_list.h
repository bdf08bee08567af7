#pragma once

#include <cstddef>

struct _SDL_Joystick;

namespace corvane {

// The process-wide list of opened joysticks, by device index at the time of opening; an
// entry is null where opening failed. Filled and emptied by input_system.
class joystick_list {
public:
    joystick_list() = delete;

    // Opens every joystick SDL reports (an error count counts as none).
    static void open_all();
    // Closes every open joystick and empties the list.
    static void close_all();

    // The joystick at a position; null for a position outside the list or a failed open.
    static _SDL_Joystick* get(int device);
    static std::size_t size();
};

} // namespace corvane
