#include "brightloom/sw_driver.h"

#include "brightloom/exception.h"
#include "brightloom/raster/pixel_operations.h"
#include "brightloom/sw_render.h"
#include "brightloom/window.h"
#include "util/log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace corvane::brightloom {

namespace {

constexpr int reflection_run = 32;

vector<int, 2> surface_size(const SDL_Surface* s) {
    return s ? vector<int, 2>(s->w, s->h) : vector<int, 2>(0, 0);
}

// Left alone, SDL backs a window surface with an OpenGL renderer of its own where it can.
// This driver is the one that runs when OpenGL does not, and starting a GL context (with
// Mesa's software renderer, a shader compiler) took most of the game's start-up. X shows
// the surface itself (shared-memory images); other video drivers may have no way but the
// renderer, so they are left to SDL. The player's own setting of the variable still wins.
void keep_window_surface_in_software() {
    const char* const video = SDL_GetCurrentVideoDriver();
    if (video && std::strcmp(video, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

} // namespace

int sw_display_impl::reflection_phase = 0;

bool is_rgb888(const SDL_Surface& s) {
    const SDL_PixelFormat& f = *s.format;
    return f.BitsPerPixel == 32 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu;
}

sw_display_impl::sw_display_impl(const display_settings& s) : display_impl(s) {
    keep_window_surface_in_software();
    window = create_window(settings, 0);
    if (!window)
        BOOST_THROW_EXCEPTION(exception());
    SDL_PumpEvents();
    dimensions_changed();
    const SDL_Surface* offered = SDL_GetWindowSurface(window);
    if (offered && !is_rgb888(*offered))
        BOOST_THROW_EXCEPTION(exception());
}

bool sw_display_impl::takes_surface(SDL_Surface* s) const {
    return s && surface_size(s) == settings.window_size && is_rgb888(*s);
}

void sw_display_impl::dimensions_changed() {
    log_debug("Getting new window surface.");
    SDL_Surface* offered = SDL_GetWindowSurface(window);
    if (takes_surface(offered)) {
        surface = offered;
        light_buffer.resize(std::size_t(surface->h) * std::size_t(pitch()));
        return;
    }
    if (!offered || surface_size(offered) != settings.window_size) {
        log_debug("Window surface has incorrect dimensions:");
        log_debug("  Expected %s, got %s.", settings.window_size, surface_size(offered));
    } else {
        log_error("Window surface is not 32-bit RGB.");
    }
    surface = nullptr;
    light_buffer.clear();
}

unsigned int* sw_display_impl::pixels() const {
    return static_cast<unsigned int*>(surface->pixels);
}

int sw_display_impl::pitch() const {
    return surface->pitch / 4;
}

native_bitmap* sw_display_impl::create_native_bitmap(const bitmap* source) {
    return new sw_bitmap(source->get_data(), this);
}

box<int, 2> sw_display_impl::surface_box() const {
    return box<int, 2>(vector<int, 2>(0, 0), surface_size(surface));
}

// Every draw is cut to the surface, so no call writes outside it, whatever its box.
void sw_display_impl::render_rect(const box<float, 2>& b, unsigned int colour, const render_style& style) {
    if (surface)
        sw_render_rect(pixels(), light_buffer.data(), pitch(), colour,
                       intersection(box<int, 2>(b), surface_box()), style);
}

void sw_display_impl::render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture,
                                          const render_style& style, const box<int, 2>& clip) {
    if (surface)
        sw_render_clipped_quad(pixels(), light_buffer.data(), pitch(), vertices,
                               texture ? texture->data : nullptr, style, intersection(clip, surface_box()));
}

void sw_display_impl::render_quad(const vertex_quad& vertices, native_bitmap* texture,
                                  const render_style& style) {
    render_clipped_quad(vertices, texture, style, surface_box());
}

void sw_display_impl::update() {
    if (SDL_UpdateWindowSurface(window) != 0)
        dimensions_changed();
    const bool margins =
        settings.margins.min != vector<int, 2>(0, 0) || settings.margins.max != vector<int, 2>(0, 0);
    if (margins && surface)
        SDL_FillRect(surface, nullptr, 0);
}

void sw_display_impl::clear_buffers(buffer_bits::type bits) {
    if (bits & buffer_bits::light_map)
        std::fill(light_buffer.begin(), light_buffer.end(), 0u);
    if ((bits & buffer_bits::color_buffer) && surface)
        SDL_FillRect(surface, nullptr, 0);
}

bitmap sw_display_impl::capture_screenshot() {
    return surface ? bitmap(surface, true) : bitmap();
}

// Each row below the line takes, run by run, half of a source row mirrored about the
// line, its offset rippled by the row's phase; every channel adds with saturation.
void sw_display_impl::render_reflection(box<int, 2> area, int line) {
    const int phase = reflection_phase++;
    if (!surface)
        return;
    log_debug("sw_driver::render_reflection(%s, %s)", area, line);
    const vector<int, 2> size = settings.window_size;
    area = intersection(area, surface_box());
    const auto ripple = [phase](int row) { return (row - phase) & 3; };
    unsigned int* const colour = pixels();
    const int p = pitch();
    for (int y = area.min.y; y < area.max.y; ++y) {
        const int sy = std::clamp(2 * line - y + ripple(y) - ripple(y + 1), 0, size.y - 1);
        unsigned int* row = colour + std::ptrdiff_t(y) * p;
        const unsigned int* source_row = colour + std::ptrdiff_t(sy) * p;
        for (int x = area.min.x; x < area.max.x; x += reflection_run) {
            const int sx = std::clamp(x, 0, size.x - 1);
            const int n = std::min(reflection_run, area.max.x - x);
            for (int i = 0; i < n; ++i)
                row[x + i] = raster::saturating_add(row[x + i], (source_row[sx + i] >> 1) & 0x7F7F7Fu);
        }
    }
}

display_impl* create_sw_display(const display_settings& settings) {
    return new sw_display_impl(settings);
}

} // namespace corvane::brightloom
