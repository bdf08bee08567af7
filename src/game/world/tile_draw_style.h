#pragma once

#include <cstddef>

namespace corvane::tessera {

// Bits of the drawing-flags word that every tile, map and tile-reference draw takes.
namespace tile_flags {
enum : unsigned int {
    style_mask = 7, // colour style 0-7
    underwater = 0x8,
    mono = 0x10,
    dim = 0x20,
    mirror_h = 0x40,
    mirror_v = 0x80,
    rotate = 0x100,
    quarter_opacity = 0x200,
    half_opacity = 0x400,
    additive = 0x800,
};
// The style that draws an image's radiance instead of the image.
constexpr unsigned int radiance_style = 6;
} // namespace tile_flags

// Bits of a tile's frame value.
namespace frame_bits {
enum : unsigned int {
    image_mask = 0x1FFF, // image number from 1; 0 is an empty frame
    mirror_h = 0x2000,
    mirror_v = 0x4000,
    rotate = 0x8000,
};
}

// What one flags word asks of a bitmap draw.
struct tile_draw_style {
    unsigned int bitmap_flags = 0;
    int opacity = 255;
    unsigned int multiply = 0xFFFFFF;
    unsigned int luminance = 0;
    unsigned int add = 0;
};

// The bitmap draw for a complete flags word (the global tile style already in it) and an
// opacity of 0-255.
tile_draw_style make_tile_draw_style(unsigned int flags, int opacity);

// The flags word that draws a frame's image the way the frame's own bits turn it, after
// the caller's flags.
unsigned int compose_frame_flags(unsigned int frame, unsigned int flags);

// The frame of an animation of length frames at a counter value, negatives included.
int frame_index(int frame, std::size_t length);

} // namespace corvane::tessera
