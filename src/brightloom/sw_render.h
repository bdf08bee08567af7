#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"
#include "util/box.h"

namespace corvane::brightloom {

class bitmap_data;

// The software drawing entries: each takes a colour buffer and its light buffer at their
// pixel (0, 0), with the pitch in pixels both share, and picks the rasterizer shape for
// the draw. The callers keep clip boxes inside the buffers, and the boxes and vertices of
// the entries that take no clip box inside the buffers and the bitmap.

// True when the source box is copied one texel per pixel: same size, no orientation flag.
bool is_one_to_one(const box<int, 2>& dst, const box<int, 2>& src, const render_style& style);

// Draws the box src of the bitmap into the box dst of the buffers: one texel per pixel
// through the rectangle shape, scaled or oriented through the scaled block shape.
void sw_render_bitmap(unsigned int* colour, unsigned int* light, int pitch, bitmap_data& data,
                      const box<int, 2>& dst, const box<int, 2>& src, const render_style& style);

// The same draw writing nothing outside the clip box and reading nothing outside the
// bitmap. A draw inside both is sw_render_bitmap's; one that sticks out is cut: one texel
// per pixel by cutting both boxes alike, scaled or oriented by drawing the part of its
// quad whose texels exist through the clipped polygon shape.
void sw_render_clipped_bitmap(unsigned int* colour, unsigned int* light, int pitch, bitmap_data& data,
                              const box<int, 2>& dst, const box<int, 2>& src, const render_style& style,
                              const box<int, 2>& clip);

// Fills the box with the colour passed through the style's transforms; the colour's
// transparency byte does nothing.
void sw_render_rect(unsigned int* colour, unsigned int* light, int pitch, unsigned int colour_value,
                    const box<int, 2>& box, const render_style& style);

// A convex quad in 16.16 buffer coordinates with 16.16 texel positions; a null bitmap
// draws the style's transforms applied to white, a bitmap of no width or height nothing.
void sw_render_quad(unsigned int* colour, unsigned int* light, int pitch, const vertex_quad& vertices,
                    bitmap_data* data, const render_style& style);
// The same quad cut to the clip box.
void sw_render_clipped_quad(unsigned int* colour, unsigned int* light, int pitch, const vertex_quad& vertices,
                            bitmap_data* data, const render_style& style, const box<int, 2>& clip);

} // namespace corvane::brightloom
