#pragma once

#include "brightloom/render_style.h"
#include "util/box.h"

#include <boost/array.hpp>

namespace corvane::brightloom {

// A position with texture coordinates in source pixels. The int form holds 16.16 fixed
// point, the value times 65536, and is what the rasterizer takes.
template <typename T> struct basic_vertex {
    T x{};
    T y{};
    T u{};
    T v{};

    friend bool operator==(const basic_vertex&, const basic_vertex&) = default;
};

using vertex_quad = boost::array<basic_vertex<int>, 4>;

// Each value times 65536 in single precision, rounded to the nearest, halves away from zero.
basic_vertex<int> to_vertex(const basic_vertex<float>& v);
basic_vertex<float> to_vertexf(const basic_vertex<int>& v);

// The quad that maps the source box of a bitmap onto the destination box with the
// style's orientation, in 16.16 (truncated), listed top-left, top-right, bottom-right,
// bottom-left. The flips pick the texture corners first; swap_axes then transposes them,
// so the source's top-left texel stays at the destination's top-left corner.
vertex_quad rects_to_vertices(const box<float, 2>& dst, const box<float, 2>& src, const render_style& style);

} // namespace corvane::brightloom
