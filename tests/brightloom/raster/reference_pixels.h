/*
 * Channel helpers split a word into its top transparency byte and three colour bytes, with channel
 * 0 highest; each operation rebuilds a word from clamped channels. Top byte 0 is opaque and 255
 * invisible, and colours are premultiplied. The dual operations blend an unlit copy U and a lit
 * copy Li by the light word's per-channel bytes, and the black_ forms take U as all black.
 * pixel_source draws words at fixed odds so that the words the shortcuts test for come up often.
 */
#pragma once

// A plain scalar restatement of every variant's per-pixel operation, written from the
// definitions channel by channel, against which the kernels are compared; and random
// premultiplied buffers to compare them on.

#include <cstdint>
#include <random>
#include <vector>

namespace corvane::brightloom::testing_support {

// How many sources a variant reads: S alone, U and Li, or Li alone.
enum class reads { single, dual, dual0 };
// Which buffer a variant's result replaces.
enum class writes { color, light };

namespace reference {

// Channel 0 is bits 16-23 and channel 2 is bits 0-7, so byte_of(0x00102030, 1) is 0x20.
inline unsigned int byte_of(unsigned int p, int channel) {
    return (p >> (16 - 8 * channel)) & 0xFF;
}
inline unsigned int top(unsigned int p) {
    return p >> 24;
}
// Each c must be at most 255, or it spills into the channel above; every caller clamps its sums or
// keeps them in range.
inline unsigned int word(unsigned int t, const unsigned int c[3]) {
    return t << 24 | c[0] << 16 | c[1] << 8 | c[2];
}
inline unsigned int low(unsigned int p) {
    return p & 0x00FFFFFF;
}

inline unsigned int copy(unsigned int, unsigned int s) {
    return s;
}
// Only the exact word 0xFF000000 keeps the destination; an invisible word with colour bits is
// copied.
inline unsigned int masked_copy(unsigned int d, unsigned int s) {
    return s == 0xFF000000 ? d : s;
}
// Premultiplied over: the result colour is s's colour plus d's colour scaled by s's transparency
// t, and the two transparencies multiply. With t = 128, s channel 0x10 and d channel 0xFF: 16 +
// 255 * 128 / 255 = 144.
inline unsigned int translucent(unsigned int d, unsigned int s) {
    const unsigned int t = top(s);
    // An invisible source keeps d whole, whatever colour bits it carries.
    if (t == 255)
        return d;
    if (t == 0)
        return s;
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = byte_of(s, k) + byte_of(d, k) * t / 255;
    return word(top(d) * t / 255, c);
}
inline unsigned int add(unsigned int d, unsigned int s) {
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::min(255u, byte_of(d, k) + byte_of(s, k));
    // The result is always opaque: top byte 0, whatever the inputs' transparency.
    return word(0, c);
}
inline unsigned int subtract(unsigned int d, unsigned int s) {
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = byte_of(d, k) > byte_of(s, k) ? byte_of(d, k) - byte_of(s, k) : 0;
    // Channels floor at 0, and the top byte is cleared as in add.
    return word(0, c);
}
inline unsigned int maximum(unsigned int d, unsigned int s) {
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::max(byte_of(d, k), byte_of(s, k));
    return word(0, c);
}

// Each channel is (li * l + u * (255 - l)) / 255; with li 0xFF, u 0 and light byte 0x80, that
// gives 255 * 128 / 255 = 128. The shortcuts compare the whole word, so a light word with only its
// top byte set takes the formula and yields u's colour with top byte 0.
inline unsigned int mix(unsigned int u, unsigned int li, unsigned int l) {
    if (l == 0x00FFFFFF)
        return li;
    if (l == 0)
        return u;
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = (byte_of(li, k) * byte_of(l, k) + byte_of(u, k) * (255 - byte_of(l, k))) / 255;
    return word(0, c);
}
// This is mix with u all black, so light 0 gives opaque black.
inline unsigned int black_mix(unsigned int li, unsigned int l) {
    if (l == 0x00FFFFFF)
        return li;
    if (l == 0)
        return 0;
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = byte_of(li, k) * byte_of(l, k) / 255;
    return word(0, c);
}

inline unsigned int lit_translucent(unsigned int d, unsigned int l, unsigned int u, unsigned int li) {
    // Transparency comes from U, which shares it with Li as partner keeps. An invisible texel
    // keeps d, and an opaque one reduces to the mix.
    const unsigned int t = top(u);
    if (t == 255)
        return d;
    if (t == 0)
        return mix(u, li, l);
    // Each channel sums d's scaled part and the mixed terms before a single division by 255, so
    // rounding differs from adding separately rounded terms.
    unsigned int c[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned int dt = byte_of(d, k) * t;
        if (l == 0)
            c[k] = byte_of(u, k) + dt / 255;
        else if (l == 0x00FFFFFF)
            c[k] = byte_of(li, k) + dt / 255;
        else
            c[k] = (dt + byte_of(li, k) * byte_of(l, k) + byte_of(u, k) * (255 - byte_of(l, k))) / 255;
    }
    return word(top(d) * t / 255, c);
}
inline unsigned int black_lit_translucent(unsigned int d, unsigned int l, unsigned int li) {
    // With U black, the transparency is read from Li instead.
    const unsigned int t = top(li);
    if (t == 255)
        return d;
    if (t == 0)
        return black_mix(li, l);
    unsigned int c[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned int dt = byte_of(d, k) * t;
        if (l == 0)
            c[k] = dt / 255;
        else if (l == 0x00FFFFFF)
            c[k] = byte_of(li, k) + dt / 255;
        else
            c[k] = (dt + byte_of(li, k) * byte_of(l, k)) / 255;
    }
    return word(top(d) * t / 255, c);
}

// The mixed channel that the dual add and subtract apply.
inline unsigned int mixed_channel(unsigned int u, unsigned int li, unsigned int l, int k) {
    // Same shortcuts and formula as mix, one channel at a time.
    if (l == 0)
        return byte_of(u, k);
    if (l == 0x00FFFFFF)
        return byte_of(li, k);
    return (byte_of(li, k) * byte_of(l, k) + byte_of(u, k) * (255 - byte_of(l, k))) / 255;
}
inline unsigned int black_mixed_channel(unsigned int li, unsigned int l, int k) {
    if (l == 0)
        return 0;
    if (l == 0x00FFFFFF)
        return byte_of(li, k);
    return byte_of(li, k) * byte_of(l, k) / 255;
}
inline unsigned int dual_add(unsigned int d, unsigned int l, unsigned int u, unsigned int li) {
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::min(255u, byte_of(d, k) + mixed_channel(u, li, l, k));
    return word(0, c);
}
inline unsigned int dual_subtract(unsigned int d, unsigned int l, unsigned int u, unsigned int li) {
    unsigned int c[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned int m = mixed_channel(u, li, l, k);
        c[k] = byte_of(d, k) > m ? byte_of(d, k) - m : 0;
    }
    return word(0, c);
}
inline unsigned int black_add(unsigned int d, unsigned int l, unsigned int li) {
    // With no light, the black copy adds nothing; only the top byte is cleared.
    if (l == 0)
        return low(d);
    unsigned int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::min(255u, byte_of(d, k) + black_mixed_channel(li, l, k));
    return word(0, c);
}
inline unsigned int black_subtract(unsigned int d, unsigned int l, unsigned int li) {
    if (l == 0)
        return low(d);
    unsigned int c[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned int m = black_mixed_channel(li, l, k);
        c[k] = byte_of(d, k) > m ? byte_of(d, k) - m : 0;
    }
    return word(0, c);
}

// The new destination word of a variant from the destination d, the light word l and the
// sources: s0 is S for the single variants and U for dual; s1 is Li for dual and dual0.
using operation = unsigned int (*)(unsigned int d, unsigned int l, unsigned int s0, unsigned int s1);

} // namespace reference

// Random buffers that keep the contract: premultiplied colours (a few transparent words
// with colour bits, which every variant handles), light words with any top byte, and the
// words the shortcuts test for.
class pixel_source {
public:
    explicit pixel_source(std::uint32_t seed) : rng(seed) {}

    // Uniform over [0, n); n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Each channel is at most 255 - t, which keeps the word premultiplied: a translucent blend s +
    // d * t / 255 stays within 255. For t = 200 the channels are at most 55.
    unsigned int colour_bytes(unsigned int t) {
        unsigned int c = 0;
        for (int k = 0; k < 3; ++k)
            c = c << 8 | unsigned(between(0, int(255 - t)));
        return t << 24 | c;
    }

    // Fully opaque and fully invisible each come up at least 1 time in 5.
    unsigned int transparency() {
        switch (below(5)) {
        case 0:
            return 0;
        case 1:
            return 255;
        default:
            return unsigned(below(256));
        }
    }

    unsigned int pixel() {
        switch (below(12)) {
        case 0:
            return 0xFF000000u;
        case 1:
            return 0x00FFFFFFu;
        case 2:
            return 0;
        case 3:
            // An invisible word with colour bits, which masked_copy does not treat as the mask
            // word.
            return 0xFF000000u | unsigned(between(1, 0xFFFFFF));
        default:
            return colour_bytes(transparency());
        }
    }

    // A pixel of the same transparency, as the lit copy of a texel is.
    unsigned int partner(unsigned int p) {
        // An invisible partner is either the bare mask word or one with colour bits, at even odds.
        if (p >> 24 == 255)
            return 0xFF000000u | unsigned(below(2) ? 0 : between(1, 0xFFFFFF));
        return colour_bytes(p >> 24);
    }

    unsigned int light() {
        switch (below(10)) {
        case 0:
        case 1:
            return 0;
        case 2:
        case 3:
            return 0x00FFFFFFu;
        case 4:
            // A top byte with colour bytes all 0 or all 255. These sit next to the shortcut words
            // without equalling them, so the full formulas run.
            return unsigned(between(1, 255)) << 24 | (below(2) ? 0x00FFFFFFu : 0);
        case 5:
            // A grey, with the same byte in each channel.
            return unsigned(below(256)) * 0x010101u;
        default:
            // Any 32-bit word, top byte included.
            return std::uniform_int_distribution<std::uint32_t>()(rng);
        }
    }

    std::vector<unsigned int> pixels(std::size_t n) {
        std::vector<unsigned int> v(n);
        for (unsigned int& p : v)
            p = pixel();
        return v;
    }
    std::vector<unsigned int> partners(const std::vector<unsigned int>& of) {
        std::vector<unsigned int> v(of.size());
        for (std::size_t i = 0; i < of.size(); ++i)
            v[i] = partner(of[i]);
        return v;
    }
    std::vector<unsigned int> lights(std::size_t n) {
        std::vector<unsigned int> v(n);
        for (unsigned int& p : v)
            p = light();
        return v;
    }

private:
    // Seeded in the constructor, so each seed replays the same buffers.
    std::mt19937 rng;
};

} // namespace corvane::brightloom::testing_support
