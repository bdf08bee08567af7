#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/render_style.h"
#include "util/box.h"

// Convex polygons cut to a clip box: the outline of the polygon shape (polygon_rasterizer.h)
// drawn only on the pixels (c, r) with clip.min.x <= c < clip.max.x and clip.min.y <= r <
// clip.max.y. The walk starts in the box's top row and stops at its bottom; edges and spans
// that begin outside it are carried in by multiplication, so each pixel inside takes the
// value the whole polygon gives it, and no pixel of either buffer outside the box is read
// or written. The vertices may lie anywhere; the callers keep the box inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the outline inside the box from the bitmap (its pixels with the style's transforms
// and alpha), or for a null bitmap fills it with the style's colours.
void rasterize_clipped_polygon(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                               const render_style& style, const basic_vertex<int>* vertices, int n,
                               const box<int, 2>& clip);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                        const bitmap_data& bitmap, render_modes::type mode,
                                        unsigned char alpha, const unsigned int* texture0,
                                        const unsigned int* texture1, int source_pitch,
                                        const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);
void rasterize_untextured_clipped_polygon(unsigned int* color, unsigned int* light, int pitch,
                                          render_modes::type mode, unsigned int color0, unsigned int color1,
                                          const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);

// The 42 named kernels of the variants (kernel_instances.h).
#define CORVANE_CLIPPED_POLYGON_KERNELS                                                                      \
    clipped_polygon, (int pitch, ), (const basic_vertex<int>* vertices, int n, const box<int, 2>& clip),     \
        (const basic_vertex<int>* vertices, int n, const box<int, 2>& clip)
CORVANE_DECLARE_KERNELS(CORVANE_CLIPPED_POLYGON_KERNELS)

} // namespace corvane::brightloom
