#pragma once

#include "brightloom/raster/kernel_instances.h"
#include "brightloom/render_style.h"
#include "util/box.h"

// Unscaled axis-aligned rectangles: a bitmap section copied one texel per pixel, or a
// fill with a colour. The buffer pointers point at the rectangle's top-left pixel, and
// pixel (i, j) is element j * pitch + i of the colour and the light buffer; a texture
// pointer points at the texel of that pixel, and texel (i, j) is element
// j * source_pitch + i. Nothing is clipped or checked: the callers keep the rectangle
// inside the buffers and the textures.

namespace corvane::brightloom {

class bitmap_data;

// Draws the box of the bitmap (its pixels with the style's transforms and alpha) one
// texel per pixel, or, for a null bitmap, fills a rectangle of the box's size with the
// style's colours.
void rasterize_rect(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                    const render_style& style, const box<int, 2>& area);

// Choose the variant once from the mode, the alpha, the bitmap's opacity and the texture
// pointers (textured), or from the mode and the colours (untextured), and run its kernel.
void rasterize_textured_rect(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                             render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                             const unsigned int* texture1, int source_pitch, vector<int, 2> size);
void rasterize_untextured_rect(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                               unsigned int color0, unsigned int color1, vector<int, 2> size);

// The 42 named kernels of the variants (kernel_instances.h).
#define CORVANE_RECT_KERNELS rect, (int pitch, ), (vector<int, 2> size), (vector<int, 2> size)
CORVANE_DECLARE_KERNELS(CORVANE_RECT_KERNELS)

} // namespace corvane::brightloom
