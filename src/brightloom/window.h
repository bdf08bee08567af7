#pragma once

#include "util/box.h"

#include <SDL_rect.h>
#include <boost/optional.hpp>

struct SDL_Window;

namespace corvane::brightloom {

class display_settings;

// The desktop's size, asked of the media library once and cached, also after a failure
// (then 640 x 480).
vector<int, 2> get_desktop_resolution();

// Opens the media library's window for the settings with the extra flags; null when the
// window cannot be made or its full-screen mode cannot be set.
SDL_Window* create_window(display_settings& settings, unsigned int flags);

SDL_Rect as_sdl_rect(box<int, 2> b);
boost::optional<box<int, 2>> from_sdl_rect(const SDL_Rect* rect);

} // namespace corvane::brightloom
