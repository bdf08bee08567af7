#pragma once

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

} // namespace corvane::brightloom
