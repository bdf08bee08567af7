#pragma once

#include "util/multi_array.h"

#include <array>

// What every shape's entry makes of a render style and an optional bitmap: the two
// colours of a fill, or the two textures of a bitmap draw.

namespace corvane::brightloom {
class bitmap_data;
struct render_style;
} // namespace corvane::brightloom

namespace corvane::brightloom::raster {

// Colour k is the style's transform k applied to opaque white, its opacity and colour
// scaled by the style alpha.
std::array<unsigned int, 2> style_colors(const render_style& style);

// The bitmap's cached copies with the style alpha and transform 0 (unlit) or transform 1
// (lit) applied. In modes 0 and 1 an all-black unlit transform draws no unlit texture:
// the unlit key takes the lit transform and `unlit` is null. Both copies are fetched in
// every case, the unlit key first; equal keys give the same array.
struct style_textures {
    const multi_array<unsigned int, 2>* unlit;
    const multi_array<unsigned int, 2>* lit;
};
style_textures get_style_textures(bitmap_data& bitmap, const render_style& style);

// Texel (x, y) of a texture of the given row length, or null for a null texture.
const unsigned int* texel_pointer(const multi_array<unsigned int, 2>* texture, int pitch, vector<int, 2> at);

} // namespace corvane::brightloom::raster
