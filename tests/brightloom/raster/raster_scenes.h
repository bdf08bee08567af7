/*
 * Builds random rectangle and scanline scenes for kernel tests and predicts their outcome with the
 * per-pixel reference `variant_entry::op`. A test makes a scene with `random`, computes `expected`
 * from it before drawing, hands the kernel the pointers from `color_at`, `light_at` and the
 * texture accessors, and compares with `same_buffers`. `expected` must be taken before the kernel
 * runs, since it reads the scene's own light buffer. Rectangle scenes address texels directly;
 * scanline scenes walk positions counted in 1/65536 of a texel.
 */
#pragma once

// Random colour and light buffers with a shape drawn somewhere inside them (guard bands of
// untouched pixels around it, sometimes none where it meets the end of the allocation),
// random textures held tightly so that any read past them is seen by the sanitizer, and the
// buffers the reference operation predicts.

#include "brightloom/raster/variant_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvane::brightloom::testing_support {

struct rect_scene {
    int pitch = 0, rows = 0;
    vector<int, 2> at, size;
    std::vector<unsigned int> color, light;
    int texture_width = 0;
    vector<int, 2> from;
    std::vector<unsigned int> texture0, texture1;
    unsigned int color0 = 0, color1 = 0;

    // Widths and heights may be 0, giving an empty rectangle. `pitch` and `rows` add up to three
    // spare columns and two spare rows, and `at` is drawn so that the rectangle stays inside them.
    static rect_scene random(pixel_source& rng) {
        rect_scene s;
        s.size = vector<int, 2>(rng.between(0, 9), rng.between(0, 5));
        s.pitch = s.size.x + rng.between(0, 3);
        s.rows = s.size.y + rng.between(0, 2);
        s.at = vector<int, 2>(rng.between(0, s.pitch - s.size.x), rng.between(0, s.rows - s.size.y));
        s.color = rng.pixels(std::size_t(s.pitch * s.rows));
        s.light = rng.lights(std::size_t(s.pitch * s.rows));
        s.texture_width = s.size.x + rng.between(0, 3);
        const int texture_height = s.size.y + rng.between(0, 3);
        s.from = vector<int, 2>(rng.between(0, s.texture_width - s.size.x),
                                rng.between(0, texture_height - s.size.y));
        s.texture0 = rng.pixels(std::size_t(s.texture_width * texture_height));
        // Each texel of `texture1` is a partner of the texel at the same place in `texture0`, so
        // the two textures form a pair.
        s.texture1 = rng.partners(s.texture0);
        s.color0 = rng.pixel();
        // Sometimes both untextured colours are the same, so kernels see both equal and differing
        // colours.
        s.color1 = rng.below(3) == 0 ? s.color0 : rng.partner(s.color0);
        return s;
    }

    // The destination is row-major with stride `pitch`; textures use `texture_width` as their
    // stride because they are held without padding.
    int destination_index(int i, int j) const { return (at.y + j) * pitch + at.x + i; }
    int texel_index(int i, int j) const { return (from.y + j) * texture_width + from.x + i; }

    // The buffer pointers and texture pointers a kernel gets.
    unsigned int* color_at() { return color.data() + destination_index(0, 0); }
    unsigned int* light_at() { return light.data() + destination_index(0, 0); }
    const unsigned int* texture0_at() const { return texture0.data() + texel_index(0, 0); }
    const unsigned int* texture1_at() const { return texture1.data() + texel_index(0, 0); }

    // Applies the reference operation to every pixel of the rectangle.
    rect_scene expected(const variant_entry& v, bool textured) const {
        // The reference draws into a copy, so `*this` keeps the undrawn buffers.
        rect_scene e = *this;
        for (int j = 0; j < size.y; ++j) {
            for (int i = 0; i < size.x; ++i) {
                const int d = destination_index(i, j);
                const unsigned int s0 = textured ? texture0[std::size_t(texel_index(i, j))] : color0;
                const unsigned int s1 = textured ? texture1[std::size_t(texel_index(i, j))] : color1;
                std::vector<unsigned int>& out = v.target == writes::light ? e.light : e.color;
                // `op` gets the undrawn light word from `*this`; each pixel is visited once, so
                // for light-writing variants this is also the destination word.
                out[std::size_t(d)] = v.op(out[std::size_t(d)], light[std::size_t(d)], s0, s1);
            }
        }
        return e;
    }
};

// floor(s / 2), computed apart from the kernels' shift.
inline std::int64_t floor_half(std::int64_t s) {
    // For example, -3 gives -((3 + 1) / 2) = -2 = floor(-1.5), where plain division would give -1;
    // 3 gives 1.
    return s >= 0 ? s / 2 : -((-s + 1) / 2);
}

struct scanline_scene {
    int before = 0, count = 0;
    std::vector<unsigned int> color, light;
    int texture_width = 0;
    vector<int, 2> start, step;
    std::vector<unsigned int> texture0, texture1;
    unsigned int color0 = 0, color1 = 0;

    static scanline_scene random(pixel_source& rng) {
        scanline_scene s;
        s.count = rng.between(0, 20);
        s.before = rng.between(0, 2);
        // Up to two guard pixels before the row and up to two after it.
        const std::size_t length = std::size_t(s.before + s.count + rng.between(0, 2));
        s.color = rng.pixels(length);
        s.light = rng.lights(length);
        s.texture_width = rng.between(1, 7);
        const int texture_height = rng.between(1, 7);
        s.texture0 = rng.pixels(std::size_t(s.texture_width * texture_height));
        s.texture1 = rng.partners(s.texture0);
        // The first and the last sample anywhere in the texture; the samples between them
        // stay inside it.
        const vector<int, 2> first(rng.between(0, s.texture_width * 65536 - 1),
                                   rng.between(0, texture_height * 65536 - 1));
        vector<int, 2> last(rng.between(0, s.texture_width * 65536 - 1),
                            rng.between(0, texture_height * 65536 - 1));
        if (rng.below(4) == 0)
            last.y = first.y;
        if (rng.below(6) == 0)
            last.x = first.x;
        // The truncated step keeps every sample `first + k * step` between `first` and `last`, so
        // all reads stay inside the texture. For example, x from 0 to 3 * 65536 over 4 pixels
        // gives a step of 65536. With fewer than two pixels only `first` is read, so any step will
        // do.
        if (s.count >= 2)
            s.step = vector<int, 2>((last.x - first.x) / (s.count - 1), (last.y - first.y) / (s.count - 1));
        else
            s.step = vector<int, 2>(rng.between(-300000, 300000), rng.between(-300000, 300000));
        // Backing `start` off by half a step makes the first sample, `start + floor_half(step)`,
        // land exactly on `first`.
        s.start = vector<int, 2>(first.x - int(floor_half(s.step.x)), first.y - int(floor_half(s.step.y)));
        s.color0 = rng.pixel();
        s.color1 = rng.below(3) == 0 ? s.color0 : rng.partner(s.color0);
        return s;
    }

    int texel_index(int k) const {
        const std::int64_t u = std::int64_t(start.x) + floor_half(step.x) + std::int64_t(k) * step.x;
        const std::int64_t v = std::int64_t(start.y) + floor_half(step.y) + std::int64_t(k) * step.y;
        // Every sample is non-negative, so dividing by 65536 floors to the texel column and row.
        return int(u / 65536 + v / 65536 * texture_width);
    }

    unsigned int* color_at() { return color.data() + before; }
    unsigned int* light_at() { return light.data() + before; }

    scanline_scene expected(const variant_entry& v, bool textured) const {
        scanline_scene e = *this;
        for (int k = 0; k < count; ++k) {
            const std::size_t d = std::size_t(before + k);
            const unsigned int s0 = textured ? texture0[std::size_t(texel_index(k))] : color0;
            const unsigned int s1 = textured ? texture1[std::size_t(texel_index(k))] : color1;
            std::vector<unsigned int>& out = v.target == writes::light ? e.light : e.color;
            out[d] = v.op(out[d], light[d], s0, s1);
        }
        return e;
    }
};

// Whether a kernel drew into both buffers exactly what the reference drew.
template <typename Scene> ::testing::AssertionResult same_buffers(const Scene& got, const Scene& expected) {
    // The colour buffer is compared first, so when both differ only the colour buffer is named.
    if (got.color != expected.color)
        return ::testing::AssertionFailure() << "the colour buffers differ";
    if (got.light != expected.light)
        return ::testing::AssertionFailure() << "the light buffers differ";
    return ::testing::AssertionSuccess();
}

} // namespace corvane::brightloom::testing_support
