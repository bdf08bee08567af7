#pragma once

#include "game/shell/sdl_system.h"

#include <cstdlib>
#include <iostream>

// The tile and font caches register their clean-up with the media library, so targets
// that look tiles or fonts up start one (on SDL's dummy drivers) for the whole run; the
// log stays quiet.
inline void start_media_for_tile_caches() {
    std::cerr.setstate(std::ios::badbit);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static corvane::tessera::sdl_system* const media = new corvane::tessera::sdl_system();
    (void)media;
}
