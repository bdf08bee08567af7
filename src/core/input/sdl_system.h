#pragma once

#include <SDL_events.h>

namespace corvane {

// Scoped owner of SDL. The first live guard starts SDL, routes SDL's own log messages
// into the engine log and watches for the system's low-memory warning; later guards start
// further parts of SDL; the last one to go shuts SDL down.
class sdl_system {
public:
    // flags: SDL_INIT_* bits. Throws error with SDL's message when SDL cannot start them.
    explicit sdl_system(unsigned int flags);
    sdl_system(const sdl_system&) = delete;
    sdl_system& operator=(const sdl_system&) = delete;
    ~sdl_system();

    // The event watch: drops cached objects on SDL_APP_LOWMEMORY; always answers 1.
    static int event_filter_fn(void* userdata, SDL_Event* event);
    int filter_event(const SDL_Event& event);

    // The number of guards alive.
    static int live_guards();
};

// Throws error with SDL's last error message as its description.
[[noreturn]] void raise_sdl_error();

} // namespace corvane
