/*
 * Turns a drawing-flags word into the colours, opacity and bitmap flags of one bitmap draw, and
 * folds a frame's own mirror and turn bits into a caller's flags. Colour words hold three 8-bit
 * channels, changed in the order style, underwater, mono, then dim.
 */
#include "game/world/tile_draw_style.h"

#include "game/shell/bitmap.h"

namespace corvane::tessera {

namespace {

struct colour_style {
    unsigned int multiply, luminance, add;
};

constexpr colour_style colour_styles[8] = {
    {0xFFFFFF, 0, 0},              // unchanged
    {0, 0xC0803F, 0x3F7FC0},       // blue to white
    {0, 0x00FF00, 0xFF0000},       // red to yellow
    {0, 0xFF0000, 0x00FF00},       // green to yellow
    {0, 0, 0xFFFFFF},              // white silhouette
    {0, 0, 0},                     // black silhouette
    {0xFFFFFF, 0, 0},              // the radiance, unchanged
    {0, 0x3F3FC0, 0xC0C03F},       // yellow to white
};

// Halves all channels at once: the mask drops the bit each channel shifts into the one below, so
// 0xFFFFFF gives 0x7F7F7F.
unsigned int halved(unsigned int c) {
    return (c >> 1) & 0x7F7F7F;
}

unsigned int grey(unsigned int c) {
    const unsigned int g = (30 * ((c >> 16) & 0xFF) + 60 * ((c >> 8) & 0xFF) + 10 * (c & 0xFF)) / 100;
    return g << 16 | g << 8 | g;
}

} // namespace

tile_draw_style make_tile_draw_style(unsigned int flags, int opacity) {
    tile_draw_style style;
    // Bits 0x200 and 0x400 shift down to 64 and 128, so half opacity on opacity 255 gives 128 *
    // 255 / 255 = 128, and both bits give 192.
    const int factor = int((flags >> 3) & 0xC0);
    style.opacity = factor ? factor * opacity / 255 : opacity;
    const colour_style& colours = colour_styles[flags & tile_flags::style_mask];
    style.multiply = colours.multiply;
    style.luminance = colours.luminance;
    style.add = colours.add;
    if (flags & tile_flags::underwater) {
        style.multiply = halved(style.multiply);
        style.luminance = halved(style.luminance);
        style.add = halved(style.add) + 0x004040;
    }
    if (flags & tile_flags::mono) {
        style.luminance = grey(style.multiply + style.luminance);
        style.add = grey(style.add);
        style.multiply = 0;
    }
    if (flags & tile_flags::dim) {
        style.multiply = halved(style.multiply);
        style.luminance = halved(style.luminance);
        style.add = halved(style.add);
    }
    style.bitmap_flags = ((flags >> 6) & (draw_flags::mirror_h | draw_flags::mirror_v | draw_flags::quarter_turn)) |
                         ((flags >> 8) & draw_flags::additive);
    return style;
}

unsigned int compose_frame_flags(unsigned int frame, unsigned int flags) {
    // Frame bits 13 to 15 become turn bits 1, 2 and 4, with bit 1 flipped when the frame turns; a
    // frame with only its turn bit gives 5, which on flags 0 mirrors horizontally, then sets
    // rotate, returning 0x140.
    const unsigned int turn = ((frame >> 13) & 7) ^ ((frame >> 15) & 1);
    if (turn & 4)
        flags = (flags & ~0xC0u) | (flags & tile_flags::mirror_h) << 1 | (flags & tile_flags::mirror_v) >> 1;
    if (turn & 1)
        flags ^= tile_flags::mirror_h;
    if (turn & 2)
        flags ^= tile_flags::mirror_v;
    if (turn & 4) {
        if (flags & tile_flags::rotate)
            flags ^= tile_flags::mirror_h | tile_flags::mirror_v;
        flags ^= tile_flags::rotate;
    }
    return flags;
}

int frame_index(int frame, std::size_t length) {
    const long long n = static_cast<long long>(length);
    // The remainder keeps the counter's sign, so -1 over 3 frames gives -1 and then 2; length must
    // not be 0.
    const long long i = frame % n;
    return int(i < 0 ? i + n : i);
}

} // namespace corvane::tessera
