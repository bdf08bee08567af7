#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/raster/row_span.h"
#include "util/box.h"

// The walk of a convex outline, row by row down two chains of edges from its top vertex,
// limited to a box: the rows and spans of the polygon shapes.

namespace corvane::brightloom::raster {

inline int vertex_row(const basic_vertex<int>& v) {
    return integer_part(v.y);
}

// One side of the outline: the edge that ends at `vertex` in `end_row`, with x and, when
// textured, u and v in the current row. The left chain walks the list backwards, the
// right chain forwards.
template <bool Textured> struct chain {
    chain(int top, int row) : vertex(top), end_row(row) {}

    // Moves to the next edge and places it in row `current`. An edge is set up at the
    // middle of its first row with floored steps, and carried down to the current row by
    // one multiplication when it starts above it; an edge within one row keeps the values.
    void next_edge(const basic_vertex<int>* vertices, int n, int direction, int current) {
        const basic_vertex<int>& from = vertices[vertex];
        vertex = (vertex + direction + n) % n;
        const basic_vertex<int>& to = vertices[vertex];
        const int first_row = vertex_row(from);
        end_row = vertex_row(to);
        if (end_row == first_row)
            return;
        const int rows = end_row - first_row;
        const int skipped = current > first_row ? wrapping_sub(current, first_row) : 0;
        const auto set_up = [&](int& value, int& step, int a, int b) {
            step = floor_div(wrapping_sub(b, a), rows);
            value = wrapping_add(wrapping_add(a, half(step)), wrapping_mul(skipped, step));
        };
        set_up(x, x_step, from.x, to.x);
        if constexpr (Textured) {
            set_up(texture.x, texture_step.x, from.u, to.u);
            set_up(texture.y, texture_step.y, from.v, to.v);
        }
    }

    void next_rows(int rows) {
        x = wrapping_add(x, wrapping_mul(rows, x_step));
        if constexpr (Textured) {
            texture.x = wrapping_add(texture.x, wrapping_mul(rows, texture_step.x));
            texture.y = wrapping_add(texture.y, wrapping_mul(rows, texture_step.y));
        }
    }

    // Whether the rows of this edge and the other's share their columns and texture
    // difference.
    bool parallel_upright(const chain& other) const {
        return x_step == 0 && other.x_step == 0 && texture_step == other.texture_step;
    }

    int vertex, end_row;
    int x = 0, x_step = 0;
    vector<int, 2> texture, texture_step;
};

// Draws the rows of the outline from max(clip top, top vertex row) down to, not including,
// the clip bottom or the lowest vertex row, each span cut to the clip columns. The top
// vertex is the first with the smallest y. The walk ends when both chains stand on one
// vertex a second time, or at the clip bottom, so it takes at most n edge set-ups.
template <typename Op, typename... Sources>
void walk_polygon(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                  const basic_vertex<int>* vertices, int n, const box<int, 2>& clip, Sources... sources) {
    if (n < 1 || clip.empty())
        return;
    constexpr bool textured = (Sources::textured && ...);
    int top = 0;
    for (int k = 1; k < n; ++k)
        if (vertices[k].y < vertices[top].y)
            top = k;
    int row = std::max(clip.min.y, vertex_row(vertices[top]));
    chain<textured> left(top, vertex_row(vertices[top])), right = left;
    bool leaving_top = true;
    // False when the chains meet again.
    const auto advance = [&](chain<textured>& c, int direction) {
        while (row >= c.end_row) {
            if (left.vertex == right.vertex) {
                if (!leaving_top)
                    return false;
                leaving_top = false;
            }
            c.next_edge(vertices, n, direction, row);
        }
        return true;
    };
    const column_range columns{clip.min.x, clip.max.x};
    int bottom = vertex_row(vertices[0]);
    for (int k = 1; k < n; ++k)
        bottom = std::max(bottom, vertex_row(vertices[k]));
    const texture_reads reads = shape_reads(destination, pitch, vertices, n, row,
                                            std::min(bottom, clip.max.y), columns, source_pitch, sources...);
    span_step<trunc_div> steps;
    for (;;) {
        if (!advance(left, -1) || !advance(right, 1))
            return;
        const int rows = std::min({left.end_row, right.end_row, clip.max.y}) - row;
        if (rows <= 0)
            return;
        // Rows between upright edges of equal texture slope are drawn together; any others
        // one by one.
        const int together = left.parallel_upright(right) ? rows : 1;
        for (const int end = row + rows; row < end; row += together) {
            const chain<textured>& from = left.x < right.x ? left : right;
            const chain<textured>& to = left.x < right.x ? right : left;
            const int first = integer_part(from.x);
            const int width = integer_part(to.x) - first;
            if (width > 0)
                draw_spans<Op, trunc_div>(destination, light, pitch,
                                          span{row, first, width, from.texture, to.texture}, together,
                                          left.texture_step, columns, reads, steps, sources...);
            left.next_rows(together);
            right.next_rows(together);
        }
    }
}

} // namespace corvane::brightloom::raster
