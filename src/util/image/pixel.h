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

// Each of the four bytes of p times a / 255 (a at most 255), truncated. Two bytes share a multiply in
// 16-bit fields; for a field x of at most 255 * 255, (x + 1 + (x >> 8)) >> 8 equals x / 255
// and stays inside the field (exact up to 65534, shown over every product of two bytes).
constexpr unsigned int scale_bytes(unsigned int p, unsigned int a) {
    constexpr unsigned int fields = 0x00FF00FFu;
    const auto divide = [](unsigned int x) {
        return ((x + 0x00010001u + ((x >> 8) & fields)) >> 8) & fields;
    };
    return divide((p & fields) * a) | divide(((p >> 8) & fields) * a) << 8;
}

// The premultiplied colour of s over d seen through the transparency t: every byte of d
// times t / 255, plus the colour bytes of s. The top byte is so Td * t / 255.
constexpr unsigned int blend_through(unsigned int s, unsigned int d, unsigned int t) {
    return (s & 0x00FFFFFFu) + scale_bytes(d, t);
}

// The premultiplied source laid over the destination: each colour byte is
// s + d * Ts / 255, and the transparency Ts - (255 - Td) * Ts / 255.
constexpr unsigned int blend_over(unsigned int s, unsigned int d) {
    const unsigned int ts = transparency(s);
    return make_pixel(ts - div255(opacity(d) * ts), 0, 0, 0) | (blend_through(s, d, ts) & 0x00FFFFFFu);
}

// Byte a mixed toward byte b by the weight w: w = 0 gives a, w = 255 gives b, with one
// exact division over the two products.
constexpr unsigned int mix_channel(unsigned int a, unsigned int b, unsigned int w) {
    return div255(a * (255 - w) + b * w);
}

// Each of the four bytes, transparency included, mixed as by mix_channel.
constexpr unsigned int mix_pixel_bytes(unsigned int a, unsigned int b, unsigned int w) {
    return make_pixel(mix_channel(transparency(a), transparency(b), w), mix_channel(red(a), red(b), w),
                      mix_channel(green(a), green(b), w), mix_channel(blue(a), blue(b), w));
}

// The pixel with its opacity and its premultiplied colour scaled by alpha / 255.
constexpr unsigned int scale_opacity(unsigned int p, unsigned int alpha) {
    return make_pixel(255 - div255(opacity(p) * alpha), 0, 0, 0) | (scale_bytes(p, alpha) & 0x00FFFFFFu);
}

// The pixel as 0xAARRGGBB with straight colour, as image files and SDL take it: A is the
// opacity and each colour byte is divided by it; an opaque or a clear pixel keeps its bytes.
constexpr unsigned int straight_argb(unsigned int p) {
    const unsigned int a = opacity(p);
    if (a == 255 || a == 0)
        return make_pixel(a, red(p), green(p), blue(p));
    const auto undo = [a](unsigned int c) { return saturate255(c * 255 / a); };
    return make_pixel(a, undo(red(p)), undo(green(p)), undo(blue(p)));
}

} // namespace corvane
