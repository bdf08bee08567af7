/*
 * Turns a render style into what the rasterizer draws with. For an untextured draw that is two
 * alpha-scaled fill colours; for a textured draw it is two cached, colour-transformed copies of a
 * bitmap, plus a pointer to a starting texel. get_style_textures decides whether an unlit texture
 * is drawn at all. It then fetches both copies through the bitmap's cache, keyed by transform and
 * alpha.
 */
#include "brightloom/raster/style_sources.h"

#include "brightloom/bitmap_data.h"
#include "brightloom/render_style.h"
#include "util/image/pixel.h"

namespace corvane::brightloom::raster {

namespace {

// The high byte is 0 and the three colour channels are full.
constexpr unsigned int opaque_white = 0x00FFFFFFu;

bitmap_transformation_key key_for(const color_transform& transform, unsigned char alpha) {
    bitmap_transformation_key key;
    key.transform = transform;
    key.alpha = alpha;
    return key;
}

// Only normal and additive modes can skip the unlit texture, and only when transform 0 equals an
// all-black transform. Every other mode always draws it.
bool draws_unlit(const render_style& style) {
    if (style.mode != render_modes::normal && style.mode != render_modes::additive)
        return true;
    static const color_transform black(0, 0, 0);
    return !(style.get_color_transform(0) == black);
}

} // namespace

std::array<unsigned int, 2> style_colors(const render_style& style) {
    std::array<unsigned int, 2> colors;
    for (int k = 0; k < 2; ++k)
        colors[k] = scale_opacity(style.get_color_transform(k).transform_color(opaque_white), style.alpha);
    return colors;
}

style_textures get_style_textures(bitmap_data& bitmap, const render_style& style) {
    const bool unlit = draws_unlit(style);
    const multi_array<unsigned int, 2>* texture0 =
        bitmap.get_transformed(key_for(style.get_color_transform(unlit ? 0 : 1), style.alpha));
    const multi_array<unsigned int, 2>* texture1 =
        bitmap.get_transformed(key_for(style.get_color_transform(1), style.alpha));
    // The unlit result is dropped here rather than left unfetched, so the fetch order stays the
    // same in every case.
    return style_textures{unlit ? texture0 : nullptr, texture1};
}

const unsigned int* texel_pointer(const multi_array<unsigned int, 2>* texture, int pitch, vector<int, 2> at) {
    // Indexing is row-major: texel (3, 2) in a texture 100 wide is data() + 203.
    return texture ? texture->data() + (at.x + at.y * pitch) : nullptr;
}

} // namespace corvane::brightloom::raster
