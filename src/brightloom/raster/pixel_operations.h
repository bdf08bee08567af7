#pragma once

#include "util/image/pixel.h"

// The per-pixel operation of every rasterizer variant, each written once. Every shape's
// kernels instantiate their loops with these.

namespace corvane::brightloom::raster {

// What an operation reads besides its destination word: one source (the plain variants
// and the light-buffer variants); the light word, an unlit and a lit source (dual); the
// light word and a lit source over a black unlit one (dual0).
enum class family { single, dual, dual0 };
// The buffer an operation writes.
enum class target { color, light };

// A light word lit fully in every channel (its top byte 0).
constexpr unsigned int full_light = 0x00FFFFFFu;

constexpr unsigned int channel(unsigned int p, int shift) {
    return (p >> shift) & 0xFF;
}

// The pixel with transparency t whose colour byte at each channel shift is f(shift).
template <typename F> constexpr unsigned int from_channels(unsigned int t, F f) {
    return make_pixel(t, f(16), f(8), f(0));
}

constexpr unsigned int saturating_add(unsigned int d, unsigned int s) {
    return from_channels(0, [=](int k) { return saturate255(channel(d, k) + channel(s, k)); });
}

constexpr unsigned int saturating_subtract(unsigned int d, unsigned int s) {
    return from_channels(0, [=](int k) {
        const unsigned int a = channel(d, k), b = channel(s, k);
        return a > b ? a - b : 0;
    });
}

constexpr unsigned int channel_maximum(unsigned int d, unsigned int s) {
    return from_channels(0, [=](int k) { return std::max(channel(d, k), channel(s, k)); });
}

// The unlit source u and the lit source li mixed by the light word l. The two whole-word
// shortcuts keep the chosen source's transparency; any other word mixes each channel by
// its own light level and gives an opaque pixel.
constexpr unsigned int light_mix(unsigned int u, unsigned int li, unsigned int l) {
    if (l == full_light)
        return li;
    if (l == 0)
        return u;
    return from_channels(0, [=](int k) { return mix_channel(channel(u, k), channel(li, k), channel(l, k)); });
}

// d seen through transparency t (1 to 254) under the light mix of u and li. The general
// channel is one division over the sum of the three products, not two rounded terms.
constexpr unsigned int lit_translucent_over(unsigned int d, unsigned int l, unsigned int u, unsigned int li,
                                            unsigned int t) {
    if (l == 0)
        return blend_through(u, d, t);
    if (l == full_light)
        return blend_through(li, d, t);
    return from_channels(div255(transparency(d) * t), [=](int k) {
        const unsigned int w = channel(l, k);
        return div255(channel(d, k) * t + channel(li, k) * w + channel(u, k) * (255 - w));
    });
}

struct single_color_operation {
    static constexpr family reads = family::single;
    static constexpr target writes = target::color;
};
struct single_light_operation {
    static constexpr family reads = family::single;
    static constexpr target writes = target::light;
};
struct dual_operation {
    static constexpr family reads = family::dual;
    static constexpr target writes = target::color;
};
struct dual0_operation {
    static constexpr family reads = family::dual0;
    static constexpr target writes = target::color;
};

struct normal_opaque : single_color_operation {
    static void apply(unsigned int& d, unsigned int s) { d = s; }
};

// Skips exactly the word 0xFF000000; a transparent word with colour bits is copied.
struct normal_transparent : single_color_operation {
    static void apply(unsigned int& d, unsigned int s) {
        if (s != transparent_pixel)
            d = s;
    }
};

struct normal_translucent : single_color_operation {
    static void apply(unsigned int& d, unsigned int s) {
        const unsigned int t = transparency(s);
        if (t == 0)
            d = s;
        else if (t != 255)
            d = blend_through(s, d, t);
    }
};

struct additive : single_color_operation {
    static void apply(unsigned int& d, unsigned int s) { d = saturating_add(d, s); }
};

struct subtractive : single_color_operation {
    static void apply(unsigned int& d, unsigned int s) { d = saturating_subtract(d, s); }
};

struct dual_opaque : dual_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int u, unsigned int li) {
        d = light_mix(u, li, l);
    }
};

// The unlit source decides what is skipped.
struct dual_transparent : dual_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int u, unsigned int li) {
        if (u != transparent_pixel)
            d = light_mix(u, li, l);
    }
};

// The unlit source's transparency decides translucency.
struct dual_translucent : dual_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int u, unsigned int li) {
        const unsigned int t = transparency(u);
        if (t == 0)
            d = light_mix(u, li, l);
        else if (t != 255)
            d = lit_translucent_over(d, l, u, li, t);
    }
};

struct dual_additive : dual_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int u, unsigned int li) {
        d = saturating_add(d, light_mix(u, li, l));
    }
};

struct dual_subtractive : dual_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int u, unsigned int li) {
        d = saturating_subtract(d, light_mix(u, li, l));
    }
};

// The dual0 operations are the dual ones over an unlit source that is opaque black, but
// for translucency, where the black carries the lit source's transparency; the lit
// source decides what is skipped and how translucent a pixel is.
struct dual0_opaque : dual0_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int li) { dual_opaque::apply(d, l, 0, li); }
};

struct dual0_transparent : dual0_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int li) {
        if (li != transparent_pixel)
            dual_opaque::apply(d, l, 0, li);
    }
};

struct dual0_translucent : dual0_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int li) {
        dual_translucent::apply(d, l, li & ~full_light, li);
    }
};

struct dual0_additive : dual0_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int li) { dual_additive::apply(d, l, 0, li); }
};

struct dual0_subtractive : dual0_operation {
    static void apply(unsigned int& d, unsigned int l, unsigned int li) {
        dual_subtractive::apply(d, l, 0, li);
    }
};

struct light : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) { additive::apply(d, s); }
};

struct weak_light : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) { d = channel_maximum(d, s); }
};

struct shadow : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) { subtractive::apply(d, s); }
};

struct set_light_opaque : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) { d = s & full_light; }
};

struct set_light_transparent : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) {
        if (s != transparent_pixel)
            d = s & full_light;
    }
};

// An opaque source has a zero top byte already, so this is the colour blend on the light
// buffer, and the light word keeps Td * t / 255 in its top byte.
struct set_light_translucent : single_light_operation {
    static void apply(unsigned int& d, unsigned int s) { normal_translucent::apply(d, s); }
};

} // namespace corvane::brightloom::raster
