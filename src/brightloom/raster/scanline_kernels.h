#pragma once

#include "brightloom/raster/kernel_instances.h"
#include "brightloom/render_style.h"
#include "util/vector.h"

// Single runs of pixels, the row engine of the scaled and polygon shapes. A run starts at
// the destination pointer (colour or light buffer) and pixel k is at pointer + k; the
// dual kernels read the light word at the same index of the light run. Textured kernels
// walk a texture (pointer at texel (0, 0), rows source_pitch apart) from the 16.16
// position `start` by `step` per pixel, pixel k sampling texel (u >> 16, v >> 16) at
// u = start.x + step.x / 2 + k * step.x (halves rounded toward minus infinity), v alike.
// A count of 0 or less draws and reads nothing. Nothing is clipped or checked.

namespace corvane::brightloom {

class bitmap_data;

// Choose the variant as the other shapes' dispatchers do and draw one run; the pitch is
// not read.
void rasterize_textured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                 const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                 const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                 vector<int, 2> start, vector<int, 2> step, int count);
void rasterize_untextured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                   render_modes::type mode, unsigned int color0, unsigned int color1,
                                   int count);

// The 42 named kernels of the variants (kernel_instances.h).
#define CORVANE_SCANLINE_KERNELS                                                                             \
    scanline, (), (vector<int, 2> start, vector<int, 2> step, int count), (int count)
CORVANE_DECLARE_KERNELS(CORVANE_SCANLINE_KERNELS)

} // namespace corvane::brightloom
