#include "brightloom/raster/rect_rasterizer.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/raster/pixel_run.h"
#include "brightloom/raster/style_sources.h"
#include "brightloom/raster/variant_dispatch.h"

#include <cstddef>

namespace corvane::brightloom {

namespace {

using namespace raster;

struct rect_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    vector<int, 2> size, Sources... sources) {
        if (size.x <= 0)
            return;
        for (int j = 0; j < size.y; ++j) {
            const std::ptrdiff_t row = std::ptrdiff_t(j) * pitch;
            apply_unit_row<Op>(destination + row, Op::reads == family::single ? nullptr : light + row, size.x,
                               sources.shifted(j * source_pitch)...);
        }
    }
};

} // namespace

void rasterize_rect(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                    const render_style& style, const box<int, 2>& area) {
    const vector<int, 2> size = area.max - area.min;
    if (!bitmap) {
        const std::array<unsigned int, 2> colors = style_colors(style);
        rasterize_untextured_rect(color, light, pitch, style.mode, colors[0], colors[1], size);
        return;
    }
    const style_textures textures = get_style_textures(*bitmap, style);
    const int width = bitmap->size.x;
    rasterize_textured_rect(color, light, pitch, *bitmap, style.mode, style.alpha,
                            texel_pointer(textures.unlit, width, area.min),
                            texel_pointer(textures.lit, width, area.min), width, size);
}

void rasterize_textured_rect(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                             render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                             const unsigned int* texture1, int source_pitch, vector<int, 2> size) {
    draw_variant<rect_shape>(choose_textured(mode, alpha, bitmap, texture0, texture1), color, light, pitch,
                             texels{texture0}, texels{texture1}, source_pitch, size);
}

void rasterize_untextured_rect(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                               unsigned int color0, unsigned int color1, vector<int, 2> size) {
    draw_variant<rect_shape>(choose_untextured(mode, color0, color1), color, light, pitch, solid{color0},
                             solid{color1}, 0, size);
}

CORVANE_SHAPE_KERNELS(rect, rect_shape, (vector<int, 2> size), (size))

} // namespace corvane::brightloom
