#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/render_style.h"

// Convex polygons: n vertices (16.16 positions in the buffers, whose pixel (0, 0) the
// pointers address, rows `pitch` apart, and 16.16 texel positions in the texture from its
// texel (0, 0), rows `source_pitch` apart) joined in a closed outline of either winding.
// From the first vertex with the smallest y, two chains of edges run down the outline;
// each row from the top vertex's row to the row before the lowest vertex's covers the
// columns whose right boundary lies above the smaller chain x and at or below the larger.
// Edge steps are floored and span steps truncated; samples sit at pixel middles. A sample
// that rounding carries outside the texels the vertices span takes the nearest of them;
// no column left of, or row above, the buffer is written. The callers keep the outline
// inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the outline from the bitmap (its pixels with the style's transforms and alpha), or
// for a null bitmap fills it with the style's colours.
void rasterize_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                       const render_style& style, const basic_vertex<int>* vertices, int n);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                const basic_vertex<int>* vertices, int n);
void rasterize_untextured_polygon(unsigned int* color, unsigned int* light, int pitch,
                                  render_modes::type mode, unsigned int color0, unsigned int color1,
                                  const basic_vertex<int>* vertices, int n);

// The 42 named kernels of the variants (kernel_instances.h).
#define CORVANE_POLYGON_KERNELS                                                                              \
    polygon, (int pitch, ), (const basic_vertex<int>* vertices, int n),                                      \
        (const basic_vertex<int>* vertices, int n)
CORVANE_DECLARE_KERNELS(CORVANE_POLYGON_KERNELS)

} // namespace corvane::brightloom
