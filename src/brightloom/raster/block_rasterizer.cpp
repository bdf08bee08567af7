#include "brightloom/raster/block_rasterizer.h"

#include "brightloom/raster/row_span.h"
#include "brightloom/raster/shape_entry.h"

namespace corvane::brightloom {

namespace {

using namespace raster;

// One side of a block, from corner `from` in the top row to corner `to` below the last:
// x from the corner itself, u and v from the middle of the first row, all stepped by the
// floored change per row.
template <bool Textured> struct block_edge {
    block_edge(const basic_vertex<int>& from, const basic_vertex<int>& to, int rows)
        : x(from.x), x_step(floor_div(wrapping_sub(to.x, from.x), rows)) {
        if constexpr (Textured) {
            texture_step = vector<int, 2>(floor_div(wrapping_sub(to.u, from.u), rows),
                                          floor_div(wrapping_sub(to.v, from.v), rows));
            texture = vector<int, 2>(wrapping_add(from.u, half(texture_step.x)),
                                     wrapping_add(from.v, half(texture_step.y)));
        }
    }

    void next_rows(int rows) {
        x = wrapping_add(x, wrapping_mul(rows, x_step));
        if constexpr (Textured) {
            texture.x = wrapping_add(texture.x, wrapping_mul(rows, texture_step.x));
            texture.y = wrapping_add(texture.y, wrapping_mul(rows, texture_step.y));
        }
    }

    int x, x_step;
    vector<int, 2> texture, texture_step;
};

struct block_shape {
    // Rows from corner 0's row to the row before corner 2's; in each, the columns from the
    // left edge's x to the right edge's, with u and v stepped across by floored steps.
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
                    const vertex_quad& block, Sources... sources) {
        constexpr bool textured = (Sources::textured && ...);
        const int top = integer_part(block[0].y);
        const int rows = integer_part(block[2].y) - top;
        if (rows <= 0)
            return;
        block_edge<textured> left(block[0], block[2], rows), right(block[1], block[3], rows);
        const texture_reads reads = shape_reads(destination, pitch, block.data(), 4, top, top + rows,
                                                buffer_columns, source_pitch, sources...);
        span_step<floor_div> steps;
        // Upright edges of equal texture slope (every axis-aligned block) draw all rows
        // together; others one by one.
        const bool parallel =
            left.x_step == 0 && right.x_step == 0 && left.texture_step == right.texture_step;
        const int together = parallel ? rows : 1;
        for (int row = top; row < top + rows; row += together) {
            const int first = integer_part(left.x);
            const int width = integer_part(right.x) - first;
            if (width > 0)
                draw_spans<Op, floor_div>(destination, light, pitch,
                                          span{row, first, width, left.texture, right.texture}, together,
                                          left.texture_step, buffer_columns, reads, steps, sources...);
            left.next_rows(together);
            right.next_rows(together);
        }
    }
};

} // namespace

void rasterize_block(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                     const render_style& style, const vertex_quad& block) {
    draw_styled<block_shape>(color, light, pitch, bitmap, style, vector<int, 2>(), block);
}

void rasterize_textured_block(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                              render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                              const unsigned int* texture1, int source_pitch, const vertex_quad& block) {
    draw_textured<block_shape>(color, light, pitch, bitmap, mode, alpha, texture0, texture1, source_pitch,
                               block);
}

void rasterize_untextured_block(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                                unsigned int color0, unsigned int color1, const vertex_quad& block) {
    draw_untextured<block_shape>(color, light, pitch, mode, color0, color1, block);
}

CORVANE_DEFINE_KERNELS(CORVANE_BLOCK_KERNELS, block_shape, pitch, (block), (block))

} // namespace corvane::brightloom
