/*
 * Makes transformed copies of pixel arrays. transform_bitmap copies or transposes the source and
 * mirrors it with flip_axis. It then rewrites each pixel's colour channels through the key's
 * colour transform and scales its opacity by the key's alpha. Steps whose key field is neutral (a
 * default transform, alpha 255) are skipped.
 */
#include "brightloom/transform_bitmap.h"

#include "util/image/pixel.h"

#include <utility>

namespace corvane::brightloom {

namespace {

// Swaps the two axes: the result's bounds are the source's with x and y exchanged, and result(j,
// i) takes pixels(i, j).
multi_array<unsigned int, 2> transpose(const multi_array<unsigned int, 2>& pixels) {
    const box<int, 2>& b = pixels.bounds();
    multi_array<unsigned int, 2> result(make_box(b.min.y, b.min.x, b.max.y, b.max.x));
    for (int y = b.min.x; y < b.max.x; ++y)
        for (int x = b.min.y; x < b.max.y; ++x)
            result(x, y) = pixels(y, x);
    return result;
}

// Row `row` of the transform holds four coefficients, for red, green, blue and opacity. The sum is
// in 255ths, so div255 brings it back to channel scale and saturate255 caps it.
unsigned int transform_row(const color_transform& t, int row, unsigned int r, unsigned int g, unsigned int b,
                           unsigned int a) {
    const auto& c = t.coefficients;
    const int k = row * 4;
    return saturate255(div255(c[k] * r + c[k + 1] * g + c[k + 2] * b + c[k + 3] * a));
}

void apply_color_transform(multi_array<unsigned int, 2>& pixels, const color_transform& t) {
    for (unsigned int& p : pixels.elements()) {
        // All four channels are read before any is rewritten, so every row sees the original
        // pixel. The transparency byte passes through unchanged.
        const unsigned int r = red(p), g = green(p), b = blue(p), a = opacity(p);
        p = make_pixel(transparency(p), transform_row(t, 0, r, g, b, a), transform_row(t, 1, r, g, b, a),
                       transform_row(t, 2, r, g, b, a));
    }
}

void apply_alpha(multi_array<unsigned int, 2>& pixels, unsigned int alpha) {
    for (unsigned int& p : pixels.elements())
        p = scale_opacity(p, alpha);
}

} // namespace

multi_array<unsigned int, 2> transform_bitmap(const multi_array<unsigned int, 2>& pixels,
                                              const bitmap_transformation_key& key) {
    multi_array<unsigned int, 2> result = key.swap_axes ? transpose(pixels) : pixels;
    // Flipping the source's x is flipping the transposed copy's y, and the reverse.
    if (key.flip_x)
        flip_axis(result, key.swap_axes ? 1 : 0);
    if (key.flip_y)
        flip_axis(result, key.swap_axes ? 0 : 1);
    if (!(key.transform == color_transform()))
        apply_color_transform(result, key.transform);
    if (key.alpha != 255)
        apply_alpha(result, key.alpha);
    return result;
}

void flip_axis(multi_array<unsigned int, 2>& pixels, int axis) {
    const box<int, 2>& b = pixels.bounds();
    const int lo = b.min[axis], hi = b.max[axis];
    const int other = 1 - axis;
    for (int c = lo; c < lo + (hi - lo) / 2; ++c) {
        for (int o = b.min[other]; o < b.max[other]; ++o) {
            vector<int, 2> p, q;
            p[axis] = c;
            q[axis] = lo + hi - 1 - c;
            p[other] = q[other] = o;
            std::swap(pixels[p], pixels[q]);
        }
    }
}

} // namespace corvane::brightloom
