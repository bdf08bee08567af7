#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/bitmap.h"
#include "brightloom/display_settings.h"
#include "brightloom/render_style.h"

struct SDL_Window;

namespace corvane::brightloom {

class native_bitmap;

// The base of every display driver. A driver owns its window (destroying the driver
// closes it) and receives every drawing call in window pixels.
class display_impl {
public:
    explicit display_impl(const display_settings& settings) : settings(settings) {}
    display_impl(const display_impl&) = delete;
    display_impl& operator=(const display_impl&) = delete;
    virtual ~display_impl();

    // The settings or the window size changed.
    virtual void dimensions_changed() {}
    virtual native_bitmap* create_native_bitmap(const bitmap* source) = 0;
    // The box as an untextured quad tinted by the colour.
    virtual void render_rect(const box<float, 2>& box, unsigned int colour, const render_style& style);
    // Draws the quad unclipped after a warning.
    virtual void render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture,
                                     const render_style& style, const box<int, 2>& clip);
    virtual void render_quad(const vertex_quad& vertices, native_bitmap* texture,
                             const render_style& style) = 0;
    // Presents the frame.
    virtual void update() = 0;
    virtual void clear_buffers(buffer_bits::type bits) = 0;
    virtual bitmap capture_screenshot() { return bitmap(); }
    virtual void render_reflection(box<int, 2>, int) {}

    // New logical dimensions; the window follows at the current scale.
    bool resize(vector<int, 2> size);
    // Takes the window's current size, maximized and full-screen state into the settings.
    void update_dimensions();
    void check_resized() {}
    // Applies new settings to the open window in place; false when only a new driver can.
    bool reopen(const display_settings& new_settings);

    display_settings settings;
    SDL_Window* window = nullptr;

private:
    bool reopen_full_screen(const display_settings& new_settings);
    bool reopen_windowed(const display_settings& new_settings);
    vector<int, 2> window_pixels() const;
    void set_window_size(vector<int, 2> size);
};

} // namespace corvane::brightloom
