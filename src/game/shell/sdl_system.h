#pragma once

#include <vector>

namespace corvane::tessera {

// Owns the media library for its lifetime: starts its video, audio and joystick parts
// and, before shutting it down, runs the exit callbacks from the last registered to the
// first, so caches of library resources empty first. While it runs, a hang-up (SIGHUP) is
// a quit request as SIGTERM and SIGINT are, unless the library's signal handlers are off.
class sdl_system {
public:
    // Throws std::runtime_error "Error initializing SDL: <reason>" when the library fails.
    sdl_system();
    ~sdl_system();
    sdl_system(const sdl_system&) = delete;
    sdl_system& operator=(const sdl_system&) = delete;

    // Registers a callback with the current instance, which keeps each callback once, at
    // its first registration's place: caches register whenever they fill anew. Without a
    // current instance it raises a corvane::error and the callback is not kept.
    static void on_exit(void (*callback)());

private:
    std::vector<void (*)()> exit_callbacks_;
};

} // namespace corvane::tessera
