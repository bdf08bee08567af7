#pragma once

#include "brightloom/bitmap_data.h"
#include "brightloom/render_target.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/rational.hpp>

struct SDL_Surface;

namespace corvane::brightloom {

// The system's image: a handle to shared pixel data that is copied only when a shared
// image is about to be written. Positions and rows must lie inside the bitmap; nothing
// checks them. As a render target it is drawn into in software, lit by its own light
// array; every draw is cut to the bitmap, so nothing is written outside its pixels.
class bitmap : public render_target {
public:
    bitmap();
    bitmap(unsigned int width, unsigned int height);
    explicit bitmap(vector<int, 2> size);
    // A copy of the array re-indexed to start at (0, 0); the hot spot is minus its lower
    // corner, so that its element (0, 0) is drawn at the origin.
    explicit bitmap(const multi_array<unsigned int, 2>& pixels);
    // Converts the surface and frees it. With ignore_alpha every pixel is opaque;
    // otherwise the colour is premultiplied by the surface's alpha.
    bitmap(SDL_Surface* surface, bool ignore_alpha);

    // Read-only row y; allocates the pixels when absent.
    const unsigned int* operator[](int y) const;
    // Writable row y. Counts as a write even when only read through: it drops every
    // copy derived from the pixels.
    unsigned int* operator[](int y);
    unsigned int& operator[](vector<int, 2> p);
    // The pixel, 0xFF000000 while the pixels are absent; allocates nothing.
    unsigned int operator[](vector<int, 2> p) const;

    // The light array is shared by every handle of the data and derives nothing, so
    // writes through it neither copy the data nor reset anything.
    unsigned int light_at(vector<int, 2> p) const;
    unsigned int& light_at(vector<int, 2> p);
    const unsigned int* light_at(int y) const;
    unsigned int* light_at(int y);

    void make_unique();

    // True for 0 x 0 only.
    bool operator!() const { return !*data; }
    bool is_opaque() const { return data->is_opaque(); }
    bool has_alpha_channel() const { return data->has_alpha_channel(); }
    vector<int, 2> get_dimensions() const override { return data->size; }
    bitmap_data* get_data() const { return data.get(); }

    native_bitmap* get_native() const { return data->native.get(); }
    void set_native(native_bitmap* copy) const { data->set_native(copy); }
    // Drops the driver copy of every bitmap that has one, the latest linked first.
    static void flush_all();

    // A factor of 1 does nothing; otherwise the data is made unique and scaled in place.
    void scale_up(int n);
    void scale_up_fast(int n);
    void scale_down(int n);
    // Up by the numerator, then down by the denominator, the data made unique first.
    void scale(boost::rational<int> r);
    void scale_fast(boost::rational<int> r);

    using render_target::render_bitmap;
    using render_target::render_quad;
    using render_target::render_rect;
    // The light-map bit releases the light array; the colour bit makes every pixel
    // fully transparent. The stencil bit does nothing.
    void clear_buffers(buffer_bits::type bits) override;
    // The boxes are truncated toward zero. Nothing outside the source is read.
    void render_bitmap(const bitmap& source, const box<float, 2>& dst, const box<float, 2>& src,
                       const render_style& style) override;
    void render_rect(unsigned int colour, boost::optional<box<float, 2>> box,
                     const render_style& style) override;
    // Quads are cut to the bitmap, and clipped quads to their box within it.
    void render_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style) override;
    void render_clipped_quad(const vertex_quad& vertices, const bitmap* source, const render_style& style,
                             const box<int, 2>& clip) override;
    void update() override {}

private:
    bitmap_data& writable();
    // What every draw does first: unique data, cached state reset, both arrays present.
    bitmap_data& drawable();
    box<int, 2> whole() const;

    boost::intrusive_ptr<bitmap_data> data;
};

} // namespace corvane::brightloom
