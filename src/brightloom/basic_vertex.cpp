/*
 * Converts vertices between float and 16.16 fixed point, and builds the four corners of a textured
 * rectangle in the order top-left, top-right, bottom-right, bottom-left, with flips and an axis
 * swap applied to the texture coordinates.
 */
#include "brightloom/basic_vertex.h"

#include "util/string_codecs.h"

#include <utility>

namespace corvane::brightloom {

namespace {

// Rounds to the nearest value, so 1.5 gives 98304 and 0.00001 gives 1 rather than 0.
int to_fixed_rounded(float value) {
    return int(lround(value * 65536.0f));
}

// Truncates toward zero, so 2.99999 gives 196607 and -0.5 gives -32768.
int to_fixed_truncated(float value) {
    return int(value * 65536.0f);
}

} // namespace

basic_vertex<int> to_vertex(const basic_vertex<float>& v) {
    return {to_fixed_rounded(v.x), to_fixed_rounded(v.y), to_fixed_rounded(v.u), to_fixed_rounded(v.v)};
}

basic_vertex<float> to_vertexf(const basic_vertex<int>& v) {
    constexpr float step = 1.0f / 65536.0f;
    return {float(v.x) * step, float(v.y) * step, float(v.u) * step, float(v.v) * step};
}

vertex_quad rects_to_vertices(const box<float, 2>& dst, const box<float, 2>& src, const render_style& style) {
    const int x0 = to_fixed_truncated(dst.min.x), y0 = to_fixed_truncated(dst.min.y);
    const int x1 = to_fixed_truncated(dst.max.x), y1 = to_fixed_truncated(dst.max.y);
    int u0 = to_fixed_truncated(src.min.x), v0 = to_fixed_truncated(src.min.y);
    int u1 = to_fixed_truncated(src.max.x), v1 = to_fixed_truncated(src.max.y);
    // A flip swaps the texture coordinates of opposite edges, leaving the positions alone.
    if (style.flip_x)
        std::swap(u0, u1);
    if (style.flip_y)
        std::swap(v0, v1);
    basic_vertex<int> top_left{x0, y0, u0, v0};
    basic_vertex<int> top_right{x1, y0, u1, v0};
    basic_vertex<int> bottom_right{x1, y1, u1, v1};
    basic_vertex<int> bottom_left{x0, y1, u0, v1};
    // Swapping u and v between the top-right and bottom-left corners transposes the texture:
    // moving right across the quad walks down the source, and moving down walks right.
    if (style.swap_axes) {
        std::swap(top_right.u, bottom_left.u);
        std::swap(top_right.v, bottom_left.v);
    }
    return {{top_left, top_right, bottom_right, bottom_left}};
}

} // namespace corvane::brightloom
