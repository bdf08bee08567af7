#pragma once

// Every variant with its reference operation and its named rectangle and scanline
// kernels behind uniform signatures (buffers and sources the kernel does not take are
// ignored; a light-buffer variant gets the light buffer as its destination).

#include "brightloom/raster/rect_rasterizer.h"
#include "brightloom/raster/reference_pixels.h"
#include "brightloom/raster/scanline_kernels.h"
#include "brightloom/raster/variant_dispatch.h"

#include <array>

namespace corvane::brightloom::testing_support {

using textured_rect_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                      const unsigned int* t0, const unsigned int* t1, int source_pitch,
                                      vector<int, 2> size);
using untextured_rect_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch, unsigned int c0,
                                        unsigned int c1, vector<int, 2> size);
using textured_scanline_kernel = void (*)(unsigned int* color, unsigned int* light, const unsigned int* t0,
                                          const unsigned int* t1, int source_pitch, vector<int, 2> start,
                                          vector<int, 2> step, int count);
using untextured_scanline_kernel = void (*)(unsigned int* color, unsigned int* light, unsigned int c0,
                                            unsigned int c1, int count);

struct variant_entry {
    const char* name;
    raster::variant id;
    reads family;
    writes target;
    reference::operation op;
    textured_rect_kernel textured_rect;
    untextured_rect_kernel untextured_rect;
    textured_scanline_kernel textured_scanline;
    untextured_scanline_kernel untextured_scanline;
};

#define CORVANE_SINGLE_ENTRY(v, tgt, ...)                                                                    \
    variant_entry {                                                                                          \
#v, raster::variant::v, reads::single, writes::tgt,                                                    \
            []([[maybe_unused]] unsigned int d, unsigned int, unsigned int s0, unsigned int) { return __VA_ARGS__; },           \
            [](unsigned int* c, unsigned int* l, int p, const unsigned int* t0, const unsigned int*, int sp,   \
               vector<int, 2> s) { rasterize_textured_##v##_rect(writes::tgt == writes::light ? l : c, p, t0, sp, s); }, \
            [](unsigned int* c, unsigned int* l, int p, unsigned int c0, unsigned int, vector<int, 2> s) {     \
                rasterize_untextured_##v##_rect(writes::tgt == writes::light ? l : c, p, c0, s);              \
            },                                                                                                 \
            [](unsigned int* c, unsigned int* l, const unsigned int* t0, const unsigned int*, int sp,          \
               vector<int, 2> a, vector<int, 2> b, int n) {                                                    \
                rasterize_textured_##v##_scanline(writes::tgt == writes::light ? l : c, t0, sp, a, b, n);     \
            },                                                                                                 \
            [](unsigned int* c, unsigned int* l, unsigned int c0, unsigned int, int n) {                       \
                rasterize_untextured_##v##_scanline(writes::tgt == writes::light ? l : c, c0, n);             \
            }     \
    }

#define CORVANE_DUAL_ENTRY(v, ...)                                                                           \
    variant_entry {                                                                                          \
#v, raster::variant::v, reads::dual, writes::color,                                                    \
            []([[maybe_unused]] unsigned int d, unsigned int l, unsigned int s0, unsigned int s1) { return __VA_ARGS__; },      \
            [](unsigned int* c, unsigned int* l, int p, const unsigned int* t0, const unsigned int* t1, int sp, \
               vector<int, 2> s) { rasterize_textured_##v##_rect(c, l, p, t0, t1, sp, s); },                    \
            [](unsigned int* c, unsigned int* l, int p, unsigned int c0, unsigned int c1, vector<int, 2> s) {  \
                rasterize_untextured_##v##_rect(c, l, p, c0, c1, s);                                           \
            },                                                                                                 \
            [](unsigned int* c, unsigned int* l, const unsigned int* t0, const unsigned int* t1, int sp,       \
               vector<int, 2> a, vector<int, 2> b, int n) { rasterize_textured_##v##_scanline(c, l, t0, t1, sp, a, b, n); }, \
            [](unsigned int* c, unsigned int* l, unsigned int c0, unsigned int c1, int n) {                    \
                rasterize_untextured_##v##_scanline(c, l, c0, c1, n);                                          \
            }     \
    }

#define CORVANE_DUAL0_ENTRY(v, ...)                                                                          \
    variant_entry {                                                                                          \
#v, raster::variant::v, reads::dual0, writes::color,                                                   \
            []([[maybe_unused]] unsigned int d, unsigned int l, unsigned int, unsigned int s1) { return __VA_ARGS__; },         \
            [](unsigned int* c, unsigned int* l, int p, const unsigned int*, const unsigned int* t1, int sp,   \
               vector<int, 2> s) { rasterize_textured_##v##_rect(c, l, p, t1, sp, s); },                        \
            [](unsigned int* c, unsigned int* l, int p, unsigned int, unsigned int c1, vector<int, 2> s) {     \
                rasterize_untextured_##v##_rect(c, l, p, c1, s);                                               \
            },                                                                                                 \
            [](unsigned int* c, unsigned int* l, const unsigned int*, const unsigned int* t1, int sp,          \
               vector<int, 2> a, vector<int, 2> b, int n) { rasterize_textured_##v##_scanline(c, l, t1, sp, a, b, n); }, \
            [](unsigned int* c, unsigned int* l, unsigned int, unsigned int c1, int n) {                       \
                rasterize_untextured_##v##_scanline(c, l, c1, n);                                              \
            }     \
    }

// In the order of raster::variant, without `none`.
inline const std::array<variant_entry, 21>& variants() {
    using namespace reference;
    static const std::array<variant_entry, 21> table = {
        CORVANE_SINGLE_ENTRY(normal_opaque, color, copy(d, s0)),
        CORVANE_SINGLE_ENTRY(normal_transparent, color, masked_copy(d, s0)),
        CORVANE_SINGLE_ENTRY(normal_translucent, color, translucent(d, s0)),
        CORVANE_SINGLE_ENTRY(additive, color, add(d, s0)),
        CORVANE_SINGLE_ENTRY(subtractive, color, subtract(d, s0)),
        CORVANE_DUAL_ENTRY(dual_opaque, mix(s0, s1, l)),
        CORVANE_DUAL_ENTRY(dual_transparent, s0 == 0xFF000000u ? d : mix(s0, s1, l)),
        CORVANE_DUAL_ENTRY(dual_translucent, lit_translucent(d, l, s0, s1)),
        CORVANE_DUAL_ENTRY(dual_additive, dual_add(d, l, s0, s1)),
        CORVANE_DUAL_ENTRY(dual_subtractive, dual_subtract(d, l, s0, s1)),
        CORVANE_DUAL0_ENTRY(dual0_opaque, black_mix(s1, l)),
        CORVANE_DUAL0_ENTRY(dual0_transparent, s1 == 0xFF000000u ? d : black_mix(s1, l)),
        CORVANE_DUAL0_ENTRY(dual0_translucent, black_lit_translucent(d, l, s1)),
        CORVANE_DUAL0_ENTRY(dual0_additive, black_add(d, l, s1)),
        CORVANE_DUAL0_ENTRY(dual0_subtractive, black_subtract(d, l, s1)),
        CORVANE_SINGLE_ENTRY(light, light, add(d, s0)),
        CORVANE_SINGLE_ENTRY(weak_light, light, maximum(d, s0)),
        CORVANE_SINGLE_ENTRY(shadow, light, subtract(d, s0)),
        CORVANE_SINGLE_ENTRY(set_light_opaque, light, low(s0)),
        CORVANE_SINGLE_ENTRY(set_light_transparent, light, s0 == 0xFF000000u ? d : low(s0)),
        CORVANE_SINGLE_ENTRY(set_light_translucent, light, translucent(d, s0)),
    };
    return table;
}

#undef CORVANE_SINGLE_ENTRY
#undef CORVANE_DUAL_ENTRY
#undef CORVANE_DUAL0_ENTRY

inline const variant_entry& entry_of(raster::variant v) {
    return variants()[std::size_t(v) - 1];
}

} // namespace corvane::brightloom::testing_support
