/*
 * Implements the copy-on-write bitmap over a reference-counted bitmap_data. Every writing path
 * goes through make_unique, which copies the data only while it is shared; writable() then drops
 * cached state and allocates the colour pixels. Drawing also allocates the light array and passes
 * raw arrays, the row width and a clip box to the software rasterizer. SDL surfaces are converted
 * to 32-bit ARGB, copied row by row and freed. Scaling works on the unique data in place, and
 * flushing walks the ring of driver copies.
 */
#include "brightloom/bitmap.h"

#include "brightloom/sw_render.h"

#include "util/image/pixel.h"
#include "util/log.h"

#include <SDL.h>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace corvane::brightloom {

namespace {

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// A surface pixel 0xAARRGGBB as a bitmap pixel.
unsigned int convert_pixel(unsigned int v, bool ignore_alpha) {
    if (ignore_alpha)
        return v & 0x00FFFFFFu;
    return scale_opacity(v & 0x00FFFFFFu, v >> 24);
}

void copy_surface(const SDL_Surface& surface, bitmap_data& data, bool ignore_alpha) {
    data.alloc_pixels();
    const auto* bytes = static_cast<const unsigned char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        // Rows are stepped by the pitch in bytes, which may be larger than the width times four.
        const auto* in = reinterpret_cast<const unsigned int*>(bytes + y * surface.pitch);
        unsigned int* out = data.pixels.row(y);
        for (int x = 0; x < surface.w; ++x)
            out[x] = convert_pixel(in[x], ignore_alpha);
    }
}

} // namespace

bitmap::bitmap() : data(new bitmap_data()) {}

bitmap::bitmap(unsigned int width, unsigned int height) : bitmap(vector<int, 2>(int(width), int(height))) {}

bitmap::bitmap(vector<int, 2> size) : data(new bitmap_data(size)) {}

// The size is max minus min. For example, bounds from (-2, -3) to (8, 7) give a 10 x 10 bitmap
// with hot spot (2, 3).
bitmap::bitmap(const multi_array<unsigned int, 2>& pixels)
    : data(new bitmap_data(pixels.bounds().max - pixels.bounds().min)) {
    data->set_hot_spot(-pixels.bounds().min);
    data->pixels = multi_array<unsigned int, 2>(pixels.size());
    // Only the flat elements are copied; the fresh array of the same size gives them a (0, 0)
    // origin.
    data->pixels.elements() = pixels.elements();
}

bitmap::bitmap(SDL_Surface* surface, bool ignore_alpha) {
    if (!surface)
        BOOST_THROW_EXCEPTION(std::invalid_argument("bitmap from a null surface"));
    // The given surface is owned from here on, so it is freed on every exit, including a throw.
    surface_ptr given(surface);
    data = new bitmap_data(vector<int, 2>(surface->w, surface->h));
    // With blending off, the blit copies the source alpha into the new surface instead of blending
    // onto it.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    // These masks lay each pixel out as 0xAARRGGBB, the form convert_pixel reads.
    const surface_ptr converted(
        SDL_CreateRGBSurface(0, surface->w, surface->h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
    if (!converted)
        BOOST_THROW_EXCEPTION(std::bad_alloc());
    // A failed blit is only logged, and the copy goes on from the new surface.
    if (SDL_UpperBlit(surface, nullptr, converted.get(), nullptr) != 0)
        log_error("SDL_BlitSurface failed: %s", SDL_GetError());
    // The given surface is freed as soon as it is converted, before the copy.
    given.reset();
    // The surface is unlocked later only when SDL requires a lock and the lock succeeded, so every
    // unlock matches a lock.
    const bool locked = SDL_MUSTLOCK(converted) && SDL_LockSurface(converted.get()) == 0;
    try {
        copy_surface(*converted, *data, ignore_alpha);
    } catch (...) {
        if (locked)
            SDL_UnlockSurface(converted.get());
        throw;
    }
    if (locked)
        SDL_UnlockSurface(converted.get());
}

// This goes through bitmap_data's own indexing rather than writable(), so shared data stays
// shared.
const unsigned int* bitmap::operator[](int y) const {
    return (*data)[unsigned(y)];
}

unsigned int* bitmap::operator[](int y) {
    // Copy-on-write happens here: shared data is copied and its cached state dropped before the
    // row is handed out.
    return writable().pixels.row(y);
}

unsigned int& bitmap::operator[](vector<int, 2> p) {
    return writable().pixels[p];
}

unsigned int bitmap::operator[](vector<int, 2> p) const {
    return data->pixels.empty() ? transparent_pixel : data->pixels[p];
}

unsigned int bitmap::light_at(vector<int, 2> p) const {
    return data->light_pixels.empty() ? 0 : data->light_pixels[p];
}

unsigned int& bitmap::light_at(vector<int, 2> p) {
    // The first write allocates the array on the shared data, and later writes reuse it.
    data->alloc_light_pixels();
    return data->light_pixels[p];
}

const unsigned int* bitmap::light_at(int y) const {
    data->alloc_light_pixels();
    return data->light_pixels.row(y);
}

unsigned int* bitmap::light_at(int y) {
    data->alloc_light_pixels();
    return data->light_pixels.row(y);
}

// The data is copied only while another handle shares it, so a sole owner writes in place.
void bitmap::make_unique() {
    if (data->use_count() > 1)
        data = new bitmap_data(*data);
}

bitmap_data& bitmap::writable() {
    make_unique();
    // The reset runs after the copy, so only this handle's data loses its cached state.
    data->reset_cached();
    data->alloc_pixels();
    return *data;
}

bitmap_data& bitmap::drawable() {
    bitmap_data& d = writable();
    d.alloc_light_pixels();
    return d;
}

box<int, 2> bitmap::whole() const {
    return box<int, 2>(vector<int, 2>(0, 0), data->size);
}

void bitmap::clear_buffers(buffer_bits::type bits) {
    // make_unique runs first, so handles that share the data keep their light array.
    if (bits & buffer_bits::light_map) {
        make_unique();
        data->dealloc_light_pixels();
    }
    if (bits & buffer_bits::color_buffer) {
        make_unique();
        // The colour clear resets cached state as writable() does, but allocates nothing; on
        // absent pixels the fill is empty.
        std::fill(data->pixels.elements().begin(), data->pixels.elements().end(), transparent_pixel);
        data->reset_cached();
    }
}

void bitmap::render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                           const render_style& style) {
    const box<int, 2> d(dst), s(src);
    // Nothing is drawn when the target area misses the bitmap, the source box is empty or the
    // source is 0 x 0, so no data is copied for a draw that changes nothing.
    if (intersection(d, whole()).empty() || s.empty() || !source)
        return;
    bitmap_data& target = drawable();
    sw_render_clipped_bitmap(target.pixels.data(), target.light_pixels.data(), target.size.x,
                             *source.get_data(), d, s, style, whole());
}

void bitmap::render_rect(unsigned int colour, boost::optional<box<float, 2>> b, const render_style& style) {
    // No box means the whole bitmap; in both cases the area is cut to the bitmap.
    const box<int, 2> area = intersection(b ? box<int, 2>(*b) : whole(), whole());
    if (area.empty())
        return;
    bitmap_data& target = drawable();
    sw_render_rect(target.pixels.data(), target.light_pixels.data(), target.size.x, colour, area, style);
}

void bitmap::render_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style) {
    render_clipped_quad(vertices, source, style, whole());
}

void bitmap::render_clipped_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style,
                                 const box<int, 2>& clip) {
    const box<int, 2> area = intersection(clip, whole());
    if (area.empty())
        return;
    bitmap_data& target = drawable();
    // A null source reaches the rasterizer as a null data pointer.
    sw_render_clipped_quad(target.pixels.data(), target.light_pixels.data(), target.size.x, vertices,
                           source ? source->get_data() : nullptr, style, area);
}

void bitmap::flush_all() {
    bitmap_data& root = bitmap_data::root();
    // The loop ends only once root.prev is root again, so each flush must unlink its bitmap from
    // the ring.
    while (root.prev != &root)
        root.prev->flush();
}

void bitmap::scale_up(int n) {
    // Returning early for a factor of 1 also skips make_unique, so shared data is not copied for
    // nothing.
    if (n == 1)
        return;
    make_unique();
    data->scale_up(n);
}

void bitmap::scale_up_fast(int n) {
    if (n == 1)
        return;
    make_unique();
    data->scale_up_fast(n);
}

void bitmap::scale_down(int n) {
    if (n == 1)
        return;
    make_unique();
    data->scale_down(n);
}

// With r = 3/2 the data is tripled, then halved, which gives 1.5 times the size. boost::rational
// keeps the fraction in lowest terms, so 6/4 scales the same way.
void bitmap::scale(boost::rational<int> r) {
    make_unique();
    data->scale_up(r.numerator());
    data->scale_down(r.denominator());
}

void bitmap::scale_fast(boost::rational<int> r) {
    make_unique();
    data->scale_up_fast(r.numerator());
    data->scale_down(r.denominator());
}

} // namespace corvane::brightloom
