/*
 * Supplies the parts shared by every display driver: tearing down the window, drawing rectangles
 * as untextured quads, and keeping the settings in step with the SDL window. resize pushes new
 * settings to the window and update_dimensions pulls the window's state back into the settings.
 * reopen applies new settings to the live window and returns false when the caller must create a
 * new driver instead. Each path that changes the settings then calls dimensions_changed.
 */
#include "brightloom/display_impl.h"

#include "brightloom/native_bitmap.h"
#include "util/log.h"

#include <SDL.h>

namespace corvane::brightloom {

display_impl::~display_impl() {
    if (window)
        SDL_DestroyWindow(window);
}

void display_impl::render_rect(const box<float, 2>& box, unsigned int colour, const render_style& style) {
    // Converts to 16.16 fixed point by multiplying by 65536 and truncating toward zero, so 1.5
    // becomes 98304.
    const int x0 = int(box.min.x * 65536.0f), y0 = int(box.min.y * 65536.0f);
    const int x1 = int(box.max.x * 65536.0f), y1 = int(box.max.y * 65536.0f);
    // Lists the corners as top-left, top-right, bottom-right, bottom-left, with zero texture
    // coordinates because no texture is passed.
    const vertex_quad vertices{{{x0, y0, 0, 0}, {x1, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y1, 0, 0}}};
    render_quad(vertices, nullptr, tinted(style, colour));
}

void display_impl::render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture,
                                       const render_style& style, const box<int, 2>&) {
    log(log_level::warning, "Clipping not implemented yet.");
    render_quad(vertices, texture, style);
}

vector<int, 2> display_impl::window_pixels() const {
    vector<int, 2> size(0, 0);
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

void display_impl::set_window_size(vector<int, 2> size) {
    SDL_SetWindowSize(window, size.x, size.y);
}

bool display_impl::resize(vector<int, 2> size) {
    log_debug("Resizing to %s", size);
    settings.resize(size);
    // Touches the window only when its actual size differs, which avoids a redundant resize
    // request.
    if (window && window_pixels() != settings.window_size)
        set_window_size(settings.window_size);
    dimensions_changed();
    return true;
}

void display_impl::update_dimensions() {
    if (!window)
        return;
    const unsigned int flags = SDL_GetWindowFlags(window);
    const display_settings before = settings;
    // Turns window pixels back into logical size: 1280 x 720 at scale 2 gives 640 x 360.
    settings.resize(window_pixels() / settings.scale);
    settings.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    settings.full_screen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Compares against the snapshot so that dimensions_changed fires only on a real change.
    if (!(settings == before))
        dimensions_changed();
}

bool display_impl::reopen(const display_settings& new_settings) {
    // Identical settings still notify, so the caller sees the same effect as after a real reopen.
    if (new_settings == settings) {
        dimensions_changed();
        return true;
    }
    // A different driver name, or the resizable toggle checked below, can only be handled by a
    // fresh driver.
    if (new_settings.driver != settings.driver)
        return false;
    log_debug("Reopening display...");
    if (new_settings.get_resizable() != settings.get_resizable()) {
        log_debug("Failed: cannot toggle resizable state.");
        return false;
    }
    if (!(new_settings.full_screen ? reopen_full_screen(new_settings) : reopen_windowed(new_settings)))
        return false;
    if (new_settings.title != settings.title) {
        log_debug("Setting window title to \"%s\".", new_settings.title);
        SDL_SetWindowTitle(window, new_settings.title.c_str());
    }
    log_debug("Successfully reopened display.");
    // Stored only after the window changes succeed, so a failure leaves the previous settings in
    // place.
    settings = new_settings;
    dimensions_changed();
    return true;
}

bool display_impl::reopen_full_screen(const display_settings& new_settings) {
    if (!settings.full_screen) {
        // Resized while still windowed, before the switch to full screen.
        if (new_settings.window_size != settings.window_size)
            set_window_size(new_settings.window_size);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            log_debug("Failed to toggle full-screen state.");
            return false;
        }
    }
    // In full screen the requested window size becomes the display resolution, in 32-bit ARGB with
    // a refresh rate of 0 (unspecified).
    const SDL_DisplayMode mode{SDL_PIXELFORMAT_ARGB8888, new_settings.window_size.x,
                               new_settings.window_size.y, 0, nullptr};
    if (SDL_SetWindowDisplayMode(window, &mode) != 0) {
        log_debug("Failed to set display mode.");
        return false;
    }
    return true;
}

bool display_impl::reopen_windowed(const display_settings& new_settings) {
    if (settings.full_screen && SDL_SetWindowFullscreen(window, 0) != 0) {
        log_debug("Failed to toggle full-screen state.");
        return false;
    }
    // After leaving full screen, the size is set even when the settings' size is unchanged.
    if (new_settings.window_size != settings.window_size || settings.full_screen)
        set_window_size(new_settings.window_size);
    return true;
}

} // namespace corvane::brightloom
