#pragma once

#include <algorithm>

namespace corvane {

// Pixels are 0xTTRRGGBB: T is transparency (0 opaque, 255 clear) and the colour bytes
// are premultiplied by the opacity 255 - T. Colour arithmetic divides by 255 exactly.

constexpr unsigned int transparent_pixel = 0xFF000000u;

constexpr unsigned int div255(unsigned int v) {
    return v / 255;
}
constexpr unsigned int saturate255(unsigned int v) {
    return std::min(v, 255u);
}

constexpr unsigned int transparency(unsigned int p) {
    return p >> 24;
}
constexpr unsigned int opacity(unsigned int p) {
    return 255 - (p >> 24);
}
constexpr unsigned int red(unsigned int p) {
    return (p >> 16) & 0xFF;
}
constexpr unsigned int green(unsigned int p) {
    return (p >> 8) & 0xFF;
}
constexpr unsigned int blue(unsigned int p) {
    return p & 0xFF;
}

constexpr unsigned int make_pixel(unsigned int t, unsigned int r, unsigned int g, unsigned int b) {
    return t << 24 | r << 16 | g << 8 | b;
}

// The byte `weight` / 255 of the way from at0 to at255, rounded down.
constexpr unsigned int mix_byte(unsigned int weight, unsigned int at0, unsigned int at255) {
    return div255((255 - weight) * at0 + weight * at255);
}

// Each of the four bytes, transparency included, mixed as by mix_byte.
constexpr unsigned int mix_pixel_bytes(unsigned int weight, unsigned int at0, unsigned int at255) {
    return make_pixel(mix_byte(weight, transparency(at0), transparency(at255)),
                      mix_byte(weight, red(at0), red(at255)), mix_byte(weight, green(at0), green(at255)),
                      mix_byte(weight, blue(at0), blue(at255)));
}

// The premultiplied source laid over the destination: each colour byte is
// s + d * Ts / 255, and the transparency Ts - (255 - Td) * Ts / 255.
constexpr unsigned int blend_over(unsigned int s, unsigned int d) {
    const unsigned int ts = transparency(s);
    return make_pixel(ts - div255(opacity(d) * ts), red(s) + div255(red(d) * ts),
                      green(s) + div255(green(d) * ts), blue(s) + div255(blue(d) * ts));
}

} // namespace corvane
