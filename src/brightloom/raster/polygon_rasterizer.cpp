/*
 * Adapts the convex-polygon walk to the shared shape entry templates. Each public entry point and
 * each named kernel wraps its vertex array and count in an outline and hands it, with a shape
 * type, to the draw_styled, draw_textured or draw_untextured dispatch or to the kernel macro.
 * Those reach polygon_shape::run with a chosen operation and sources, which runs walk_polygon once
 * over the whole outline.
 */
#include "brightloom/raster/polygon_rasterizer.h"

#include "brightloom/raster/polygon_walk.h"
#include "brightloom/raster/shape_entry.h"

#include <climits>

namespace corvane::brightloom {

namespace {

using namespace raster;

// The single shape argument the entry templates forward to run: it points at the caller's
// vertices, which must outlive the draw.
struct outline {
    const basic_vertex<int>* vertices;
    int n;
};

// The walk limited to the buffer's side of its left and top edges only, where rounding
// could otherwise carry an edge one column past a vertex lying on the buffer's edge.
constexpr box<int, 2> unclipped = make_box(0, 0, INT_MAX, INT_MAX);

struct polygon_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    const outline& shape, Sources... sources) {
        // With the clip box at the origin and INT_MAX, rows above row 0 and columns left of column
        // 0 are cut. The right and bottom limits rest on the callers keeping the outline inside
        // the buffers.
        walk_polygon<Op>(destination, light, pitch, source_pitch, shape.vertices, shape.n, unclipped,
                         sources...);
    }
};

} // namespace

void rasterize_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                       const render_style& style, const basic_vertex<int>* vertices, int n) {
    // A zero vector goes where the rectangle passes its box's corner; a polygon's texel positions
    // come from its vertices' u and v.
    draw_styled<polygon_shape>(color, light, pitch, bitmap, style, vector<int, 2>(), outline{vertices, n});
}

void rasterize_textured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                const basic_vertex<int>* vertices, int n) {
    draw_textured<polygon_shape>(color, light, pitch, bitmap, mode, alpha, texture0, texture1, source_pitch,
                                 outline{vertices, n});
}

void rasterize_untextured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                  render_modes::type mode, unsigned int color0, unsigned int color1,
                                  const basic_vertex<int>* vertices, int n) {
    draw_untextured<polygon_shape>(color, light, pitch, mode, color0, color1, outline{vertices, n});
}

// Both kernel argument lists build the same outline from vertices and n; pitch is forwarded as the
// leading argument.
CORVANE_DEFINE_KERNELS(CORVANE_POLYGON_KERNELS, polygon_shape, pitch, (outline{vertices, n}),
                       (outline{vertices, n}))

} // namespace corvane::brightloom
