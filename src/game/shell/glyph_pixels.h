#pragma once

namespace corvane::tessera::glyph_pixels {

// The pixels glyphs are made of, in the graphics layer's 0xTTRRGGBB.
inline constexpr unsigned int transparent = 0xFF000000u;
inline constexpr unsigned int black = 0x00000000u;
inline constexpr unsigned int white = 0x00FFFFFFu;
inline constexpr unsigned int light_grey = 0x00C0C0C0u;
inline constexpr unsigned int grey = 0x00808080u;

// A grey level (premultiplied) at an opacity.
constexpr unsigned int shaded(unsigned int grey_level, unsigned int alpha) {
    return (255u - alpha) << 24 | grey_level << 16 | grey_level << 8 | grey_level;
}

} // namespace corvane::tessera::glyph_pixels
