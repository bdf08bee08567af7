/*
 * Draws bitmaps, filled rectangles and quads in software into a colour buffer and a light buffer
 * that share one pitch, counted in pixels. Each entry point first drops empty boxes or textures
 * without texels, then picks a rasterizer. An unscaled, unturned bitmap goes to the rectangle
 * rasterizer at the same offset into both buffers. Any other bitmap becomes a quad for the block
 * rasterizer. A bitmap reaching past the clip box or its own bounds is first cut to both, or drawn
 * through the clipped polygon rasterizer.
 */
#include "brightloom/sw_render.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/block_rasterizer.h"
#include "brightloom/raster/clipped_polygon_rasterizer.h"
#include "brightloom/raster/polygon_rasterizer.h"
#include "brightloom/raster/rect_rasterizer.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

namespace corvane::brightloom {

namespace {

std::ptrdiff_t offset_of(vector<int, 2> p, int pitch) {
    // One row is pitch values: with pitch 640, point (3, 2) gives 2 * 640 + 3 = 1283.
    return std::ptrdiff_t(p.y) * pitch + p.x;
}

bool inside(const box<int, 2>& part, const box<int, 2>& whole) {
    // A box lies inside another exactly when cutting it to the other leaves it unchanged.
    return intersection(part, whole) == part;
}

// A texture of no width or no height has no texel to sample.
bool without_texels(const bitmap_data* data) {
    // A null texture passes, since an untextured quad samples no texel.
    return data && (data->size.x <= 0 || data->size.y <= 0);
}

box<int, 2> bounds_of(const bitmap_data& data) {
    return box<int, 2>(vector<int, 2>(0, 0), data.size);
}

// Cuts the boxes of a one-texel-per-pixel draw alike, dst to the clip box and src to the
// bitmap, so that the pixels that stay keep their texels.
std::pair<box<int, 2>, box<int, 2>> cut_alike(box<int, 2> dst, box<int, 2> src, const box<int, 2>& clip,
                                              const box<int, 2>& source) {
    // low moves each min side inward, never outward (hence the 0); high moves each max side, never
    // above 0. The same shift goes to both boxes, so they keep equal sizes. For example, dst x
    // 10..20 and src x 0..10 clipped from x 14 give low = max(0, 4, 0) = 4, so dst becomes 14..20
    // and src 4..10.
    for (int axis = 0; axis < 2; ++axis) {
        const int low = std::max({0, clip.min[axis] - dst.min[axis], source.min[axis] - src.min[axis]});
        const int high = std::min({0, clip.max[axis] - dst.max[axis], source.max[axis] - src.max[axis]});
        dst.min[axis] += low;
        src.min[axis] += low;
        dst.max[axis] += high;
        src.max[axis] += high;
    }
    return {dst, src};
}

// The part of dst that shows the part `kept` of src, with the style's orientation: source
// axis a lies along destination axis a, or the other one when the axes are swapped, and
// runs backwards when that axis is flipped.
box<float, 2> shown_part(const box<int, 2>& dst, const box<int, 2>& src, const box<int, 2>& kept,
                         const render_style& style) {
    box<float, 2> out(dst);
    const bool flipped[2] = {style.flip_x, style.flip_y};
    for (int a = 0; a < 2; ++a) {
        // b is the destination axis along which source axis a lies.
        const int b = style.swap_axes ? 1 - a : a;
        // Fractions of the source extent that kept covers. src is non-empty at the only caller, so
        // length is never 0. With src 0..8 and kept 2..8 the fractions are 0.25..1; a flip turns
        // them into 0..0.75.
        const double length = double(src.max[a]) - src.min[a];
        double low = (double(kept.min[a]) - src.min[a]) / length;
        double high = (double(kept.max[a]) - src.min[a]) / length;
        if (flipped[a])
            std::tie(low, high) = std::make_pair(1.0 - high, 1.0 - low);
        const double extent = double(dst.max[b]) - dst.min[b];
        out.min[b] = float(dst.min[b] + low * extent);
        out.max[b] = float(dst.min[b] + high * extent);
    }
    return out;
}

} // namespace

bool is_one_to_one(const box<int, 2>& dst, const box<int, 2>& src, const render_style& style) {
    // Only with no flip, no swap and equal sizes does each pixel take exactly one texel, in order.
    return !style.flip_x && !style.flip_y && !style.swap_axes && dst.size() == src.size();
}

void sw_render_bitmap(unsigned int* colour, unsigned int* light, int pitch, bitmap_data& data,
                      const box<int, 2>& dst, const box<int, 2>& src, const render_style& style) {
    if (dst.empty() || src.empty() || !data)
        return;
    if (is_one_to_one(dst, src, style)) {
        // One offset serves both buffers because they share the pitch.
        const std::ptrdiff_t at = offset_of(dst.min, pitch);
        rasterize_rect(colour + at, light + at, pitch, &data, style, src);
        return;
    }
    vertex_quad block = rects_to_vertices(box<float, 2>(dst), box<float, 2>(src), style);
    std::swap(block[2], block[3]);
    rasterize_block(colour, light, pitch, &data, style, block);
}

void sw_render_clipped_bitmap(unsigned int* colour, unsigned int* light, int pitch, bitmap_data& data,
                              const box<int, 2>& dst, const box<int, 2>& src, const render_style& style,
                              const box<int, 2>& clip) {
    if (dst.empty() || src.empty() || !data)
        return;
    const box<int, 2> source = bounds_of(data);
    // Already inside both the clip box and the bitmap, so nothing needs cutting.
    if (inside(dst, clip) && inside(src, source)) {
        sw_render_bitmap(colour, light, pitch, data, dst, src, style);
        return;
    }
    if (is_one_to_one(dst, src, style)) {
        // Equal shifts on both boxes keep the draw one-to-one, so it still takes the rectangle
        // path.
        const auto [d, s] = cut_alike(dst, src, clip, source);
        sw_render_bitmap(colour, light, pitch, data, d, s, style);
        return;
    }
    // Scaled, flipped or turned: only the part of dst that shows existing texels is built, and the
    // polygon rasterizer cuts it to the clip box.
    const box<int, 2> kept = intersection(src, source);
    const box<int, 2> area = intersection(clip, dst);
    if (kept.empty() || area.empty())
        return;
    const vertex_quad quad = rects_to_vertices(shown_part(dst, src, kept, style), box<float, 2>(kept), style);
    rasterize_clipped_polygon(colour, light, pitch, &data, style, quad.data(), int(quad.size()), area);
}

void sw_render_rect(unsigned int* colour, unsigned int* light, int pitch, unsigned int colour_value,
                    const box<int, 2>& box, const render_style& style) {
    if (box.empty())
        return;
    const std::ptrdiff_t at = offset_of(box.min, pitch);
    // A fill has no source, so the colour travels as a tint on the style. The source box only
    // carries the size, starting at (0, 0).
    rasterize_rect(colour + at, light + at, pitch, nullptr, tinted(style, colour_value),
                   corvane::box<int, 2>(vector<int, 2>(0, 0), box.size()));
}

void sw_render_quad(unsigned int* colour, unsigned int* light, int pitch, const vertex_quad& vertices,
                    bitmap_data* data, const render_style& style) {
    if (without_texels(data))
        return;
    rasterize_polygon(colour, light, pitch, data, style, vertices.data(), int(vertices.size()));
}

void sw_render_clipped_quad(unsigned int* colour, unsigned int* light, int pitch, const vertex_quad& vertices,
                            bitmap_data* data, const render_style& style, const box<int, 2>& clip) {
    if (without_texels(data))
        return;
    // The clip box is passed through as given; the caller sets its extent.
    rasterize_clipped_polygon(colour, light, pitch, data, style, vertices.data(), int(vertices.size()), clip);
}

} // namespace corvane::brightloom
