#pragma once

#include "brightloom/display_impl.h"
#include "brightloom/native_bitmap.h"

#include <vector>

struct SDL_Surface;

namespace corvane::brightloom {

// The driver registered as "software": every frame is drawn by the rasterizer into the
// window's own surface, with the light map in a buffer of the surface's pitch beside it.
// It draws only while the surface is as large as the settings' window size, and cuts
// every draw to the surface.
class sw_display_impl : public display_impl {
public:
    // Opens the window and takes its surface; throws brightloom::exception when there is
    // no window or its surface is not 32-bit 0x..RRGGBB.
    explicit sw_display_impl(const display_settings& settings);

    // Takes the window's surface again and sizes the light buffer to it; a surface of
    // another size, or none, means nothing is drawn until a later call finds one.
    void dimensions_changed() override;
    native_bitmap* create_native_bitmap(const bitmap* source) override;
    void render_rect(const box<float, 2>& box, unsigned int colour, const render_style& style) override;
    void render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style,
                             const box<int, 2>& clip) override;
    void render_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style) override;
    void update() override;
    void clear_buffers(buffer_bits::type bits) override;
    // The surface with every pixel opaque; an empty bitmap without a surface.
    bitmap capture_screenshot() override;
    // Adds a rippling half-intensity mirror image of the rows above the line to the area.
    void render_reflection(box<int, 2> area, int line) override;

    SDL_Surface* get_surface() const { return surface; }
    const std::vector<unsigned int>& get_light_buffer() const { return light_buffer; }

    // Counts the reflections of the process; the ripple moves down a row with each.
    static int reflection_phase;

private:
    bool takes_surface(SDL_Surface* s) const;
    box<int, 2> surface_box() const;
    unsigned int* pixels() const;
    int pitch() const;

    std::vector<unsigned int> light_buffer;
    SDL_Surface* surface = nullptr;
};

// A bitmap drawn through the software driver: the bitmap's own data, drawn as quads.
class sw_bitmap : public native_bitmap {
public:
    using native_bitmap::native_bitmap;
};

// True for a 32-bit surface with red, green and blue masks 0xFF0000, 0xFF00 and 0xFF.
bool is_rgb888(const SDL_Surface& surface);

display_impl* create_sw_display(const display_settings& settings);

} // namespace corvane::brightloom
