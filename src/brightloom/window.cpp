/*
 * Sets up the media library's window. The desktop size is read once into a file-level cache, and
 * create_window compares the requested size with it to choose exclusive or desktop full-screen. It
 * then applies a display mode or resize limits. The last two functions convert between boxes and
 * the library's rectangles.
 */
#include "brightloom/window.h"

#include "brightloom/display_settings.h"
#include "util/log.h"

#include <SDL.h>

namespace corvane::brightloom {

namespace {

// (-1, -1) marks the cache as not yet filled.
vector<int, 2> desktop_resolution(-1, -1);

bool asked(vector<int, 2> resolution) {
    return resolution != vector<int, 2>(-1, -1);
}

} // namespace

vector<int, 2> get_desktop_resolution() {
    if (asked(desktop_resolution))
        return desktop_resolution;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        log_error("Error getting desktop display mode: %s", SDL_GetError());
        desktop_resolution = vector<int, 2>(640, 480);
    } else {
        desktop_resolution = vector<int, 2>(mode.w, mode.h);
    }
    return desktop_resolution;
}

SDL_Window* create_window(display_settings& settings, unsigned int flags) {
    bool exclusive = false;
    if (settings.full_screen) {
        exclusive = settings.window_size != get_desktop_resolution();
        // A full-screen window of the desktop's size keeps the desktop mode; any other size needs
        // a mode change.
        flags |= exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (settings.maximized)
        flags |= SDL_WINDOW_MAXIMIZED;
    log_info("Creating window \"%s\"...", settings.title);
    if (settings.get_resizable())
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.window_size.x, settings.window_size.y, flags);
    // Desktop full-screen needs neither a display mode nor size limits, so such a window is
    // returned as made.
    if (!window || (settings.full_screen && !exclusive))
        return window;
    if (exclusive) {
        // A fixed pixel format at the requested size, with refresh rate 0 and no driver data.
        const SDL_DisplayMode mode{SDL_PIXELFORMAT_BGRX8888, settings.window_size.x, settings.window_size.y,
                                   0, nullptr};
        if (SDL_SetWindowDisplayMode(window, &mode) != 0) {
            log_error("Failed to set display mode.");
            SDL_DestroyWindow(window);
            return nullptr;
        }
    } else if (settings.get_resizable()) {
        // The limits are the settings' dimensions times the scale. An exclusive full-screen window
        // gets none.
        const vector<int, 2> min = settings.min_dimensions * settings.scale;
        const vector<int, 2> max = settings.max_dimensions * settings.scale;
        SDL_SetWindowMinimumSize(window, min.x, min.y);
        SDL_SetWindowMaximumSize(window, max.x, max.y);
    }
    return window;
}

SDL_Rect as_sdl_rect(box<int, 2> b) {
    return SDL_Rect{b.min.x, b.min.y, width(b), height(b)};
}

boost::optional<box<int, 2>> from_sdl_rect(const SDL_Rect* rect) {
    if (!rect)
        return boost::none;
    // The rectangle's position and extent become the box's min and max corners.
    return make_box(rect->x, rect->y, rect->x + rect->w, rect->y + rect->h);
}

} // namespace corvane::brightloom
