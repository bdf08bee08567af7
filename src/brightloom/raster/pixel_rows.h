#pragma once

#include "brightloom/raster/pixel_operations.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The operations over whole rows of pixels whose sources lie side by side (or are one
// colour): four pixels at a time with SSE2 where the operation has a four-pixel form, the
// rest one by one. The four-pixel forms give exactly the words of the per-pixel ones for
// every source that keeps the premultiplied rule; they read all four sources before
// writing, so the callers use them only where the rows do not overlap.

namespace corvane::brightloom::raster {

#if defined(__SSE2__)

namespace sse2 {

inline __m128i load(const unsigned int* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(unsigned int* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i words(unsigned int w) {
    return _mm_set1_epi32(int(w));
}
// a where the mask is set, else b.
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i colour_bytes(__m128i p) {
    return _mm_and_si128(p, words(full_light));
}
// The transparency byte of each pixel, in the low byte of its word.
inline __m128i transparency(__m128i p) {
    return _mm_srli_epi32(p, 24);
}

// x / 255 for every 16-bit x: (x * 0x8081) >> 23, exact over the whole range.
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}

// The four 16-bit lanes of pixels 0 and 1 (low) or 2 and 3 (high) of a word per pixel
// (each below 256) repeated across its pixel's lanes.
inline __m128i spread_low(__m128i w32) {
    const __m128i pairs = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_unpacklo_epi32(pairs, pairs);
}
inline __m128i spread_high(__m128i w32) {
    const __m128i pairs = _mm_or_si128(w32, _mm_slli_epi32(w32, 16));
    return _mm_unpackhi_epi32(pairs, pairs);
}

// Every byte of p times t / 255, t (0 to 255) per pixel in the low byte of its word.
inline __m128i scale_bytes(__m128i p, __m128i t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), spread_low(t)));
    const __m128i high = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), spread_high(t)));
    return _mm_packus_epi16(low, high);
}

// Per byte (d * t + li * w + u * (255 - w)) / 255 with t per pixel and w the bytes of the
// light words, whose top byte is cleared, as are u's: the lit translucent blend, and with
// t = 0 the light mix.
inline __m128i lit_blend(__m128i d, __m128i l, __m128i u, __m128i li, __m128i t) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const auto half = [&](auto unpack, auto spread) {
        const __m128i w = unpack(colour_bytes(l), zero);
        const __m128i sum = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(unpack(d, zero), spread(t)), _mm_mullo_epi16(unpack(li, zero), w)),
            _mm_mullo_epi16(unpack(colour_bytes(u), zero), _mm_sub_epi16(full, w)));
        return div255(sum);
    };
    return _mm_packus_epi16(half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }, spread_low),
                            half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }, spread_high));
}

} // namespace sse2

// The four-pixel form of an operation, where there is one.
template <typename Op> struct four { static constexpr bool defined = false; };

struct four_defined {
    static constexpr bool defined = true;
};

template <> struct four<normal_opaque> : four_defined {
    static __m128i apply(__m128i, __m128i s) { return s; }
};
template <> struct four<normal_transparent> : four_defined {
    static __m128i apply(__m128i d, __m128i s) {
        return sse2::select(_mm_cmpeq_epi32(s, sse2::words(transparent_pixel)), d, s);
    }
};
// S + D * t / 255 (one 32-bit addition, as the per-pixel form). A source with t = 255
// adds none of its colour bits, so that D * 255 / 255 leaves D as it was; t = 0 gives S.
template <> struct four<normal_translucent> : four_defined {
    static __m128i apply(__m128i d, __m128i s) {
        const __m128i t = sse2::transparency(s);
        const __m128i dropped =
            _mm_or_si128(_mm_cmpeq_epi32(t, sse2::words(255)), sse2::words(transparent_pixel));
        return _mm_add_epi32(_mm_andnot_si128(dropped, s), sse2::scale_bytes(d, t));
    }
};
template <> struct four<additive> : four_defined {
    static __m128i apply(__m128i d, __m128i s) { return sse2::colour_bytes(_mm_adds_epu8(d, s)); }
};
template <> struct four<subtractive> : four_defined {
    static __m128i apply(__m128i d, __m128i s) { return sse2::colour_bytes(_mm_subs_epu8(d, s)); }
};
template <> struct four<light> : four<additive> {};
template <> struct four<shadow> : four<subtractive> {};
template <> struct four<weak_light> : four_defined {
    static __m128i apply(__m128i d, __m128i s) { return sse2::colour_bytes(_mm_max_epu8(d, s)); }
};
template <> struct four<set_light_opaque> : four_defined {
    static __m128i apply(__m128i, __m128i s) { return sse2::colour_bytes(s); }
};
template <> struct four<set_light_transparent> : four_defined {
    static __m128i apply(__m128i d, __m128i s) {
        return sse2::select(_mm_cmpeq_epi32(s, sse2::words(transparent_pixel)), d, sse2::colour_bytes(s));
    }
};
template <> struct four<set_light_translucent> : four<normal_translucent> {};

// One division per channel over D * t + Li * L + U * (255 - L), with t the unlit source's
// transparency, and D.T * t / 255: the light mix for t = 0, agreeing with the whole-word
// shortcuts for the premultiplied sources of a texture pair (equal transparency bytes).
// Sources with t = 255 add none of their colour bits, so that D * 255 / 255 leaves D.
template <> struct four<dual_translucent> : four_defined {
    static __m128i apply(__m128i d, __m128i l, __m128i u, __m128i li) {
        const __m128i t = sse2::transparency(u);
        const __m128i clear = _mm_cmpeq_epi32(t, sse2::words(255));
        return sse2::lit_blend(d, l, _mm_andnot_si128(clear, u), _mm_andnot_si128(clear, li), t);
    }
};
// Over black carrying the lit source's transparency.
template <> struct four<dual0_translucent> : four_defined {
    static __m128i apply(__m128i d, __m128i l, __m128i li) {
        return four<dual_translucent>::apply(d, l, _mm_andnot_si128(sse2::words(full_light), li), li);
    }
};

#else

template <typename Op> struct four { static constexpr bool defined = false; };

#endif

// Asks for the cache lines at both ends of a row of n pixels ahead of drawing it: the rows
// of a shape lie a pitch apart, a stride the processor does not foresee.
inline void prefetch_row(const unsigned int* row, int n) {
#if defined(__GNUC__)
    __builtin_prefetch(row, 1);
    __builtin_prefetch(row + (n - 1), 1);
#endif
}

// Operations that only store their source: gathering its texels first gains nothing.
template <typename Op>
constexpr bool stores_source = std::is_same_v<Op, normal_opaque> || std::is_same_v<Op, set_light_opaque>;

// Op over pixels 0 to n - 1 of a row, its sources at the same index of their rows (pointer
// sources) or the same for every pixel (colour sources); the light row is read only by
// the dual families.
template <typename Op, typename... Sources>
inline void apply_row(unsigned int* destination, const unsigned int* light_row, int n, Sources... sources) {
    const auto at = [](auto source, int k) {
        if constexpr (std::is_pointer_v<decltype(source)>)
            return source[k];
        else
            return source;
    };
    int k = 0;
#if defined(__SSE2__)
    if constexpr (four<Op>::defined) {
        const auto four_at = [](auto source, int k) {
            if constexpr (std::is_pointer_v<decltype(source)>)
                return sse2::load(source + k);
            else
                return sse2::words(source);
        };
        for (; k + 4 <= n; k += 4) {
            const __m128i d = sse2::load(destination + k);
            if constexpr (Op::reads == family::single)
                sse2::store(destination + k, four<Op>::apply(d, four_at(sources, k)...));
            else
                sse2::store(destination + k,
                            four<Op>::apply(d, sse2::load(light_row + k), four_at(sources, k)...));
        }
    }
#endif
    for (; k < n; ++k) {
        if constexpr (Op::reads == family::single)
            Op::apply(destination[k], at(sources, k)...);
        else
            Op::apply(destination[k], light_row[k], at(sources, k)...);
    }
}

// Op over pixels 0 to n - 1 of a row at scale 2 or 4: pixel k takes texel k / Repeat of
// each source.
template <int Repeat, typename Op, typename... Sources>
inline void apply_repeated_row(unsigned int* destination, const unsigned int* light_row, int n,
                               Sources... sources) {
    static_assert(Repeat == 2 || Repeat == 4);
    int k = 0;
#if defined(__SSE2__)
    if constexpr (four<Op>::defined) {
        const auto repeated = [](const unsigned int* source, int k) {
            if constexpr (Repeat == 2) {
                const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + k / 2));
                return _mm_unpacklo_epi32(pair, pair);
            } else {
                return sse2::words(source[k / 4]);
            }
        };
        for (; k + 4 <= n; k += 4) {
            const __m128i d = sse2::load(destination + k);
            if constexpr (Op::reads == family::single)
                sse2::store(destination + k, four<Op>::apply(d, repeated(sources, k)...));
            else
                sse2::store(destination + k,
                            four<Op>::apply(d, sse2::load(light_row + k), repeated(sources, k)...));
        }
    }
#endif
    for (; k < n; ++k) {
        if constexpr (Op::reads == family::single)
            Op::apply(destination[k], sources[k / Repeat]...);
        else
            Op::apply(destination[k], light_row[k], sources[k / Repeat]...);
    }
}

} // namespace corvane::brightloom::raster
