#include "brightloom/raster/clipped_polygon_rasterizer.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/raster/polygon_walk.h"
#include "brightloom/raster/style_sources.h"
#include "brightloom/raster/variant_dispatch.h"

namespace corvane::brightloom {

namespace {

using namespace raster;

struct clipped_outline {
    const basic_vertex<int>* vertices;
    int n;
    // Read once, when the walk starts.
    box<int, 2> clip;
};

struct clipped_polygon_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    const clipped_outline& shape, Sources... sources) {
        walk_polygon<Op>(destination, light, pitch, source_pitch, shape.vertices, shape.n, shape.clip,
                         sources...);
    }
};

} // namespace

void rasterize_clipped_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                               const render_style& style, const basic_vertex<int>* vertices, int n,
                               const box<int, 2>& clip) {
    if (!bitmap) {
        const std::array<unsigned int, 2> colors = style_colors(style);
        rasterize_untextured_clipped_polygon(color, light, pitch, style.mode, colors[0], colors[1], vertices,
                                             n, clip);
        return;
    }
    const style_textures textures = get_style_textures(*bitmap, style);
    const int width = bitmap->size.x;
    rasterize_textured_clipped_polygon(color, light, pitch, *bitmap, style.mode, style.alpha,
                                       texel_pointer(textures.unlit, width, vector<int, 2>()),
                                       texel_pointer(textures.lit, width, vector<int, 2>()), width, vertices,
                                       n, clip);
}

void rasterize_textured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                        const bitmap_data& bitmap, render_modes::type mode,
                                        unsigned char alpha, const unsigned int* texture0,
                                        const unsigned int* texture1, int source_pitch,
                                        const basic_vertex<int>* vertices, int n, const box<int, 2>& clip) {
    draw_variant<clipped_polygon_shape>(choose_textured(mode, alpha, bitmap, texture0, texture1), color,
                                        light, pitch, texels{texture0}, texels{texture1}, source_pitch,
                                        clipped_outline{vertices, n, clip});
}

void rasterize_untextured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                          render_modes::type mode, unsigned int color0, unsigned int color1,
                                          const basic_vertex<int>* vertices, int n, const box<int, 2>& clip) {
    draw_variant<clipped_polygon_shape>(choose_untextured(mode, color0, color1), color, light, pitch,
                                        solid{color0}, solid{color1}, 0, clipped_outline{vertices, n, clip});
}

CORVANE_SHAPE_KERNELS(clipped_polygon, clipped_polygon_shape,
                      (const basic_vertex<int>* vertices, int n, const box<int, 2>& clip),
                      (clipped_outline{vertices, n, clip}))

} // namespace corvane::brightloom
