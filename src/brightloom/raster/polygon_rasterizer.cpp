#include "brightloom/raster/polygon_rasterizer.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/raster/polygon_walk.h"
#include "brightloom/raster/style_sources.h"
#include "brightloom/raster/variant_dispatch.h"

#include <climits>

namespace corvane::brightloom {

namespace {

using namespace raster;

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
        walk_polygon<Op>(destination, light, pitch, source_pitch, shape.vertices, shape.n, unclipped,
                         sources...);
    }
};

} // namespace

void rasterize_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                       const render_style& style, const basic_vertex<int>* vertices, int n) {
    if (!bitmap) {
        const std::array<unsigned int, 2> colors = style_colors(style);
        rasterize_untextured_polygon(color, light, pitch, style.mode, colors[0], colors[1], vertices, n);
        return;
    }
    const style_textures textures = get_style_textures(*bitmap, style);
    const int width = bitmap->size.x;
    rasterize_textured_polygon(color, light, pitch, *bitmap, style.mode, style.alpha,
                               texel_pointer(textures.unlit, width, vector<int, 2>()),
                               texel_pointer(textures.lit, width, vector<int, 2>()), width, vertices, n);
}

void rasterize_textured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                const basic_vertex<int>* vertices, int n) {
    draw_variant<polygon_shape>(choose_textured(mode, alpha, bitmap, texture0, texture1), color, light, pitch,
                                texels{texture0}, texels{texture1}, source_pitch, outline{vertices, n});
}

void rasterize_untextured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                  render_modes::type mode, unsigned int color0, unsigned int color1,
                                  const basic_vertex<int>* vertices, int n) {
    draw_variant<polygon_shape>(choose_untextured(mode, color0, color1), color, light, pitch, solid{color0},
                                solid{color1}, 0, outline{vertices, n});
}

CORVANE_SHAPE_KERNELS(polygon, polygon_shape, (const basic_vertex<int>* vertices, int n),
                      (outline{vertices, n}))

} // namespace corvane::brightloom
