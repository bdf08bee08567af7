/*
 * Draws unscaled rectangles one texel per pixel, or fills them with a colour. rect_shape::run
 * walks the rows top to bottom and hands each row to apply_unit_row. Each row's destination and
 * light pointers lie pitch words apart, and its sources are shifted source_pitch texels per row.
 * The three entry points differ only in which shape_entry dispatch chooses the operation and
 * sources.
 */
#include "brightloom/raster/rect_rasterizer.h"

#include "brightloom/raster/pixel_run.h"
#include "brightloom/raster/shape_entry.h"

#include <cstddef>

namespace corvane::brightloom {

namespace {

using namespace raster;

struct rect_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    vector<int, 2> size, Sources... sources) {
        // A width of 0 or less draws nothing; a height of 0 or less runs no rows.
        if (size.x <= 0)
            return;
        for (int j = 0; j < size.y; ++j) {
            // The product is taken in ptrdiff_t, so a large pitch times a row does not overflow
            // int.
            const std::ptrdiff_t row = std::ptrdiff_t(j) * pitch;
            // Single-family operations never read the light buffer, so they get null. A solid
            // colour ignores the shift, while texels move down j source rows.
            apply_unit_row<Op>(destination + row, Op::reads == family::single ? nullptr : light + row, size.x,
                               sources.shifted(j * source_pitch)...);
        }
    }
};

} // namespace

void rasterize_rect(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                    const render_style& style, const box<int, 2>& area) {
    // The size is the box's extent: a box from (10, 20) to (50, 30) gives a 40 by 10 rectangle.
    draw_styled<rect_shape>(color, light, pitch, bitmap, style, area.min, area.max - area.min);
}

void rasterize_textured_rect(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                             render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                             const unsigned int* texture1, int source_pitch, vector<int, 2> size) {
    draw_textured<rect_shape>(color, light, pitch, bitmap, mode, alpha, texture0, texture1, source_pitch,
                              size);
}

void rasterize_untextured_rect(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                               unsigned int color0, unsigned int color1, vector<int, 2> size) {
    draw_untextured<rect_shape>(color, light, pitch, mode, color0, color1, size);
}

CORVANE_DEFINE_KERNELS(CORVANE_RECT_KERNELS, rect_shape, pitch, (size), (size))

} // namespace corvane::brightloom
