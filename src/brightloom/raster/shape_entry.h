#pragma once

#include "brightloom/bitmap_data.h"
#include "brightloom/raster/style_sources.h"
#include "brightloom/raster/variant_dispatch.h"

// The entry steps every shape shares: the variant chosen once from a textured or an
// untextured draw and run through the shape's loop, and a draw from a render style.

namespace corvane::brightloom::raster {

template <typename Shape, typename Geometry>
void draw_textured(unsigned int* color, unsigned int* light, int pitch, const bitmap_data& bitmap,
                   render_modes::type mode, unsigned char alpha, const unsigned int* texture0,
                   const unsigned int* texture1, int source_pitch, const Geometry& geometry) {
    draw_variant<Shape>(choose_textured(mode, alpha, bitmap, texture0, texture1), color, light, pitch,
                        texels{texture0}, texels{texture1}, source_pitch, geometry);
}

template <typename Shape, typename Geometry>
void draw_untextured(unsigned int* color, unsigned int* light, int pitch, render_modes::type mode,
                     unsigned int color0, unsigned int color1, const Geometry& geometry) {
    draw_variant<Shape>(choose_untextured(mode, color0, color1), color, light, pitch, solid{color0},
                        solid{color1}, 0, geometry);
}

// The bitmap's textures with the style applied, read from texel `origin` on, or for a null
// bitmap the style's colours.
template <typename Shape, typename Geometry>
void draw_styled(unsigned int* color, unsigned int* light, int pitch, bitmap_data* bitmap,
                 const render_style& style, vector<int, 2> origin, const Geometry& geometry) {
    if (!bitmap) {
        const std::array<unsigned int, 2> colors = style_colors(style);
        draw_untextured<Shape>(color, light, pitch, style.mode, colors[0], colors[1], geometry);
        return;
    }
    const style_textures textures = get_style_textures(*bitmap, style);
    const int width = bitmap->size.x;
    draw_textured<Shape>(color, light, pitch, *bitmap, style.mode, style.alpha,
                         texel_pointer(textures.unlit, width, origin),
                         texel_pointer(textures.lit, width, origin), width, geometry);
}

} // namespace corvane::brightloom::raster
