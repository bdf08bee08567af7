#include "brightloom/sw_render.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/rect_rasterizer.h"

#include <cstddef>

namespace corvane::brightloom {

namespace {

std::ptrdiff_t offset_of(vector<int, 2> p, int pitch) {
    return std::ptrdiff_t(p.y) * pitch + p.x;
}

} // namespace

bool is_one_to_one(const box<int, 2>& dst, const box<int, 2>& src, const render_style& style) {
    return !style.flip_x && !style.flip_y && !style.swap_axes && dst.size() == src.size();
}

void sw_render_bitmap(unsigned int* colour, unsigned int* light, int pitch, bitmap_data& data,
                      const box<int, 2>& dst, const box<int, 2>& src, const render_style& style) {
    if (dst.empty() || src.empty() || !data)
        return;
    if (!is_one_to_one(dst, src, style))
        return;
    const std::ptrdiff_t at = offset_of(dst.min, pitch);
    rasterize_rect(colour + at, light + at, pitch, &data, style, src);
}

void sw_render_rect(unsigned int* colour, unsigned int* light, int pitch, unsigned int colour_value,
                    const box<int, 2>& box, const render_style& style) {
    if (box.empty())
        return;
    const std::ptrdiff_t at = offset_of(box.min, pitch);
    rasterize_rect(colour + at, light + at, pitch, nullptr, tinted(style, colour_value),
                   corvane::box<int, 2>(vector<int, 2>(0, 0), box.size()));
}

// The polygon shapes are not in the rasterizer yet; until they are, quads draw nothing.
void sw_render_quad(unsigned int*, unsigned int*, int, const vertex_quad&, bitmap_data*, const render_style&) {}

void sw_render_clipped_quad(unsigned int*, unsigned int*, int, const vertex_quad&, bitmap_data*,
                            const render_style&, const box<int, 2>&) {}

} // namespace corvane::brightloom
