/*
 * Scales pixel arrays up by whole numbers. scale_by walks every source pixel, gathers its clamped
 * 3 x 3 neighbourhood with around, and passes it to a block writer. The writer fills the n x n
 * block at the matching spot in a result n times the source's size. scale2x_block and
 * scale3x_block set each output pixel to either the centre or an edge neighbour. replicate_pixels
 * needs no neighbourhood and copies whole rows instead.
 */
#include "brightloom/pixel_scalers.h"

#include <algorithm>

namespace corvane::brightloom {

namespace {

// The 3 x 3 neighbourhood of a pixel, rows top to bottom, clamped to the array:
// A B C / D E F / G H I.
struct neighbourhood {
    unsigned int a, b, c, d, e, f, g, h, i;
};

neighbourhood around(const multi_array<unsigned int, 2>& pixels, int x, int y) {
    const box<int, 2>& bounds = pixels.bounds();
    // bounds.max is exclusive, so max - 1 is the last column. At the left edge, for example x =
    // min.x, l equals x, so A, D and G repeat the edge pixels.
    const int l = std::max(x - 1, bounds.min.x), r = std::min(x + 1, bounds.max.x - 1);
    const int u = std::max(y - 1, bounds.min.y), w = std::min(y + 1, bounds.max.y - 1);
    return {pixels(l, u), pixels(x, u), pixels(r, u), pixels(l, y), pixels(x, y),
            pixels(r, y), pixels(l, w), pixels(x, w), pixels(r, w)};
}

// Calls block(result, x, y, neighbourhood) for every source pixel, (x, y) being the
// top-left corner of its n x n block in the result.
template <typename F>
multi_array<unsigned int, 2> scale_by(const multi_array<unsigned int, 2>& pixels, int n, F block) {
    if (pixels.empty())
        return pixels;
    multi_array<unsigned int, 2> result(pixels.size() * n);
    const box<int, 2>& bounds = pixels.bounds();
    for (int y = bounds.min.y; y < bounds.max.y; ++y)
        for (int x = bounds.min.x; x < bounds.max.x; ++x)
            block(result, (x - bounds.min.x) * n, (y - bounds.min.y) * n, around(pixels, x, y));
    return result;
}

void fill_block(multi_array<unsigned int, 2>& out, int x, int y, int n, unsigned int value) {
    for (int j = 0; j < n; ++j)
        std::fill_n(out.row(y + j) + x, n, value);
}

void scale2x_block(multi_array<unsigned int, 2>& out, int x, int y, const neighbourhood& p) {
    // When B equals H or D equals F, no diagonal edge is taken through E, so the whole block stays
    // E.
    if (p.b == p.h || p.d == p.f) {
        fill_block(out, x, y, 2, p.e);
        return;
    }
    // A corner takes a neighbour's colour only when the two neighbours touching that corner match.
    // For example, the top-left corner becomes B when B equals D.
    out(x, y) = p.b == p.d ? p.b : p.e;
    out(x + 1, y) = p.b == p.f ? p.b : p.e;
    out(x, y + 1) = p.d == p.h ? p.h : p.e;
    out(x + 1, y + 1) = p.f == p.h ? p.h : p.e;
}

void scale3x_block(multi_array<unsigned int, 2>& out, int x, int y, const neighbourhood& p) {
    if (p.b == p.h || p.d == p.f) {
        fill_block(out, x, y, 3, p.e);
        return;
    }
    const unsigned int e = p.e;
    out(x, y) = p.d == p.b ? p.b : e;
    // A middle pixel takes the neighbour only when a corner condition holds and E differs from the
    // diagonal pixel across from it.
    out(x + 1, y) = (p.d == p.b && e != p.c) || (p.b == p.f && e != p.a) ? p.b : e;
    out(x + 2, y) = p.b == p.f ? p.b : e;
    out(x, y + 1) = (p.d == p.b && e != p.g) || (p.d == p.h && e != p.a) ? p.d : e;
    out(x + 1, y + 1) = e;
    out(x + 2, y + 1) = (p.b == p.f && e != p.i) || (p.h == p.f && e != p.c) ? p.f : e;
    out(x, y + 2) = p.d == p.h ? p.h : e;
    out(x + 1, y + 2) = (p.d == p.h && e != p.i) || (p.h == p.f && e != p.g) ? p.h : e;
    out(x + 2, y + 2) = p.h == p.f ? p.h : e;
}

} // namespace

multi_array<unsigned int, 2> scale2x(const multi_array<unsigned int, 2>& pixels) {
    return scale_by(pixels, 2,
                    [](auto& out, int x, int y, const neighbourhood& p) { scale2x_block(out, x, y, p); });
}

multi_array<unsigned int, 2> scale3x(const multi_array<unsigned int, 2>& pixels) {
    return scale_by(pixels, 3,
                    [](auto& out, int x, int y, const neighbourhood& p) { scale3x_block(out, x, y, p); });
}

multi_array<unsigned int, 2> replicate_pixels(const multi_array<unsigned int, 2>& pixels, int n) {
    if (pixels.empty())
        return pixels;
    multi_array<unsigned int, 2> result(pixels.size() * n);
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        // Source rows are read from bounds.min.y onward, while result rows start at 0.
        const unsigned int* in = pixels.row(pixels.bounds().min.y + y);
        unsigned int* first = result.row(y * n);
        for (int x = 0; x < width; ++x)
            std::fill_n(first + x * n, n, in[x]);
        // The first output row of each group is filled once, and the other n - 1 rows copy it. For
        // n = 3 and width 2, rows 3y to 3y + 2 each get 6 pixels.
        for (int j = 1; j < n; ++j)
            std::copy_n(first, width * n, result.row(y * n + j));
    }
    return result;
}

} // namespace corvane::brightloom
