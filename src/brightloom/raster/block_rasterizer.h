#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/raster/kernel_instances.h"
#include "brightloom/render_style.h"

// Scaled axis-aligned blocks: a destination rectangle whose corners each carry a source
// position, listed row by row (top-left, top-right, bottom-left, bottom-right), all 16.16
// and absolute in the buffers (pixel (0, 0), rows `pitch` apart) and the texture (texel
// (0, 0), rows `source_pitch` apart). Rows come from the integer parts of the top-left and
// bottom-left y; the left edge runs from corner 0 to 2, the right from 1 to 3, and u and v
// are interpolated down both and across each row with floored steps, sampled at pixel
// middles, so scaling, mirroring and the axis swap are only corner assignments. A sample
// that rounding carries outside the texels the corners span takes the nearest of them; no
// column left of the buffer is written. The callers keep the block inside the buffers.

namespace corvane::brightloom {

class bitmap_data;

// Draws the block from the bitmap (its pixels with the style's transforms and alpha), or
// for a null bitmap fills it with the style's colours.
void rasterize_block(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                     const render_style& style, const vertex_quad& block);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_block(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                              render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                              const unsigned int* texture1, int source_pitch, const vertex_quad& block);
void rasterize_untextured_block(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                                unsigned int color0, unsigned int color1, const vertex_quad& block);

// The 42 named kernels of the variants (kernel_instances.h).
#define CORVANE_BLOCK_KERNELS block, (int pitch, ), (const vertex_quad& block), (const vertex_quad& block)
CORVANE_DECLARE_KERNELS(CORVANE_BLOCK_KERNELS)

} // namespace corvane::brightloom
