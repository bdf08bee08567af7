#pragma once

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace corvane::test {

// SDL's audio part started with the named driver while the object lives.
class sdl_audio {
public:
    explicit sdl_audio(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            throw std::runtime_error(std::string("SDL audio: ") + SDL_GetError());
    }
    ~sdl_audio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    sdl_audio(const sdl_audio&) = delete;
    sdl_audio& operator=(const sdl_audio&) = delete;
};

} // namespace corvane::test
