/*
 * Draws polygons clipped to a box. Each entry point wraps the vertex pointer, the count and the
 * clip box in a clipped_outline. It hands that to draw_styled, draw_textured or draw_untextured,
 * which pick the variant and call clipped_polygon_shape::run with the matching Op and sources. run
 * forwards the outline to walk_polygon, which does the scanning and the clipping. The kernel
 * definitions at the end build the same outline from their own parameters.
 */
#include "brightloom/raster/clipped_polygon_rasterizer.h"

#include "brightloom/raster/polygon_walk.h"
#include "brightloom/raster/shape_entry.h"

namespace corvane::brightloom {

namespace {

using namespace raster;

struct clipped_outline {
    // The outline holds only a pointer to the caller's vertices, so they must stay valid until the
    // draw returns.
    const basic_vertex<int>* vertices;
    int n;
    // Read once, when the walk starts.
    box<int, 2> clip;
};

struct clipped_polygon_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    const clipped_outline& shape, Sources... sources) {
        // source_pitch and the sources come from the dispatchers unchanged; this shape adds only
        // the vertices, the count and the clip box.
        walk_polygon<Op>(destination, light, pitch, source_pitch, shape.vertices, shape.n, shape.clip,
                         sources...);
    }
};

} // namespace

void rasterize_clipped_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                               const render_style& style, const basic_vertex<int>* vertices, int n,
                               const box<int, 2>& clip) {
    draw_styled<clipped_polygon_shape>(color, light, pitch, bitmap, style, vector<int, 2>(),
                                       clipped_outline{vertices, n, clip});
}

void rasterize_textured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                        const bitmap_data& bitmap, render_modes::type mode,
                                        unsigned char alpha, const unsigned int* texture0,
                                        const unsigned int* texture1, int source_pitch,
                                        const basic_vertex<int>* vertices, int n, const box<int, 2>& clip) {
    draw_textured<clipped_polygon_shape>(color, light, pitch, bitmap, mode, alpha, texture0, texture1,
                                         source_pitch, clipped_outline{vertices, n, clip});
}

void rasterize_untextured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                          render_modes::type mode, unsigned int color0, unsigned int color1,
                                          const basic_vertex<int>* vertices, int n, const box<int, 2>& clip) {
    draw_untextured<clipped_polygon_shape>(color, light, pitch, mode, color0, color1,
                                           clipped_outline{vertices, n, clip});
}

// Expands the named kernels for this shape. Each kernel builds its outline from its vertices, n
// and clip parameters, the same way the entry points above do.
CORVANE_DEFINE_KERNELS(CORVANE_CLIPPED_POLYGON_KERNELS, clipped_polygon_shape, pitch,
                       (clipped_outline{vertices, n, clip}), (clipped_outline{vertices, n, clip}))

} // namespace corvane::brightloom
