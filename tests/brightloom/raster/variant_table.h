/*
 * Gathers, for each raster::variant except none, a reference per-pixel operation and lambdas that
 * call its named kernels for rectangles, scanlines, blocks, polygons and clipped polygons,
 * textured and untextured. Every shape is reached through one signature, so a test can drive any
 * variant the same way. Three macro families build the rows. Single rows pass texture 0 or colour
 * 0 and one destination chosen by the row's target; dual rows pass both buffers and both sources;
 * dual0 rows pass both buffers but only texture 1 or colour 1. variants() builds the table once,
 * in enum order, and entry_of finds a row from the enum value.
 */
#pragma once

// Every variant with its reference operation and its named kernels of every shape behind
// uniform signatures (buffers and sources the kernel does not take are
// ignored; a light-buffer variant gets the light buffer as its destination).

#include "brightloom/raster/block_rasterizer.h"
#include "brightloom/raster/clipped_polygon_rasterizer.h"
#include "brightloom/raster/polygon_rasterizer.h"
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

using textured_block_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                       const unsigned int* t0, const unsigned int* t1, int source_pitch,
                                       const vertex_quad& block);
using untextured_block_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch, unsigned int c0,
                                         unsigned int c1, const vertex_quad& block);
using textured_polygon_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                         const unsigned int* t0, const unsigned int* t1, int source_pitch,
                                         const basic_vertex<int>* vertices, int n);
using untextured_polygon_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                           unsigned int c0, unsigned int c1,
                                           const basic_vertex<int>* vertices, int n);
using textured_clipped_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                         const unsigned int* t0, const unsigned int* t1, int source_pitch,
                                         const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);
using untextured_clipped_kernel = void (*)(unsigned int* color, unsigned int* light, int pitch,
                                           unsigned int c0, unsigned int c1,
                                           const basic_vertex<int>* vertices, int n, const box<int, 2>& clip);

// One row of the table. The entry macros fill the fields by position, and each shape macro yields
// two lambdas for that shape's textured and untextured fields, so the field order must not change.
struct variant_entry {
    // The variant's name, stringised by #v in the entry macros.
    const char* name;
    // The row's own variant. Its place in the table must match this value, because entry_of
    // indexes by position.
    raster::variant id;
    // Which sources the kernels take: single takes source 0, dual takes both, and dual0 takes only
    // source 1.
    reads family;
    // For single rows, the buffer the kernels write: the light buffer for light, otherwise the
    // colour buffer. Dual and dual0 rows always have color.
    writes target;
    // Reference per pixel, called with the destination pixel, the light pixel and the two source
    // pixels. Each family leaves unnamed the arguments its kernels do not take, so its operation
    // cannot read them.
    reference::operation op;
    // Rect and scanline kernels are written out in each entry macro; the block, polygon and
    // clipped-polygon pairs come from the shape macros.
    textured_rect_kernel textured_rect;
    untextured_rect_kernel untextured_rect;
    textured_scanline_kernel textured_scanline;
    untextured_scanline_kernel untextured_scanline;
    textured_block_kernel textured_block;
    untextured_block_kernel untextured_block;
    textured_polygon_kernel textured_polygon;
    untextured_polygon_kernel untextured_polygon;
    textured_clipped_kernel textured_clipped_polygon;
    untextured_clipped_kernel untextured_clipped_polygon;
};

// Strips one pair of parentheses. A parameter list whose commas would otherwise split macro
// arguments can then travel as one argument and be spliced into a lambda's parameter list.
#define CORVANE_TEST_UNPAREN(...) __VA_ARGS__

// The textured and the untextured kernel of one shape; `params` and `args` are the shape's
// own parameters and the names that pass them on, parenthesised.
#define CORVANE_SINGLE_SHAPE(v, tgt, shape, params, args)                                                    \
    [](unsigned int* c, unsigned int* l, int p, const unsigned int* t0, const unsigned int*, int sp,         \
       CORVANE_TEST_UNPAREN params) {                                                                        \
        rasterize_textured_##v##_##shape(writes::tgt == writes::light ? l : c, p, t0, sp,                    \
                                         CORVANE_TEST_UNPAREN args);                                         \
    },                                                                                                       \
        [](unsigned int* c, unsigned int* l, int p, unsigned int c0, unsigned int,                           \
           CORVANE_TEST_UNPAREN params) {                                                                    \
            rasterize_untextured_##v##_##shape(writes::tgt == writes::light ? l : c, p, c0,                  \
                                               CORVANE_TEST_UNPAREN args);                                   \
        }

// The pair for dual variants: both buffers and both sources reach the kernel, which writes colour,
// and the row's reference reads the light pixel.
#define CORVANE_DUAL_SHAPE(v, shape, params, args)                                                           \
    [](unsigned int* c, unsigned int* l, int p, const unsigned int* t0, const unsigned int* t1, int sp,      \
       CORVANE_TEST_UNPAREN params) {                                                                        \
        rasterize_textured_##v##_##shape(c, l, p, t0, t1, sp, CORVANE_TEST_UNPAREN args);                    \
    },                                                                                                       \
        [](unsigned int* c, unsigned int* l, int p, unsigned int c0, unsigned int c1,                        \
           CORVANE_TEST_UNPAREN params) {                                                                    \
            rasterize_untextured_##v##_##shape(c, l, p, c0, c1, CORVANE_TEST_UNPAREN args);                  \
        }

// The pair for dual0 variants: texture 0 or colour 0 is dropped, and only texture 1 or colour 1
// reaches the kernel along with both buffers.
#define CORVANE_DUAL0_SHAPE(v, shape, params, args)                                                          \
    [](unsigned int* c, unsigned int* l, int p, const unsigned int*, const unsigned int* t1, int sp,         \
       CORVANE_TEST_UNPAREN params) {                                                                        \
        rasterize_textured_##v##_##shape(c, l, p, t1, sp, CORVANE_TEST_UNPAREN args);                        \
    },                                                                                                       \
        [](unsigned int* c, unsigned int* l, int p, unsigned int, unsigned int c1,                           \
           CORVANE_TEST_UNPAREN params) {                                                                    \
            rasterize_untextured_##v##_##shape(c, l, p, c1, CORVANE_TEST_UNPAREN args);                      \
        }

// Each of these expands to two parenthesised groups: the shape's extra parameters, then the names
// that forward them.
#define CORVANE_BLOCK_PARAMS (const vertex_quad& b), (b)
// Names here must differ from the lambdas' own c, l, p, t0, t1, sp, c0 and c1.
#define CORVANE_POLYGON_PARAMS (const basic_vertex<int>* vs, int n), (vs, n)
// The clip box is named k because c is already the colour buffer in every lambda.
#define CORVANE_CLIPPED_PARAMS (const basic_vertex<int>* vs, int n, const box<int, 2>& k), (vs, n, k)
// Expands the arguments before m sees them. Passed directly to a shape macro, CORVANE_BLOCK_PARAMS
// would count as one argument and the macro would get too few. Through this call its two groups
// become separate arguments.
#define CORVANE_SHAPE_CALL(m, ...) m(__VA_ARGS__)

// A row for a variant that reads one source. The operation text is the trailing arguments, so it
// may contain commas, and it may use only d and s0. Every kernel's destination is the light buffer
// when tgt is light and the colour buffer otherwise. [[maybe_unused]] covers operations such as
// low(s0) that ignore d.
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
            },                                                                                                 \
            CORVANE_SHAPE_CALL(CORVANE_SINGLE_SHAPE, v, tgt, block, CORVANE_BLOCK_PARAMS),                     \
            CORVANE_SHAPE_CALL(CORVANE_SINGLE_SHAPE, v, tgt, polygon, CORVANE_POLYGON_PARAMS),                 \
            CORVANE_SHAPE_CALL(CORVANE_SINGLE_SHAPE, v, tgt, clipped_polygon, CORVANE_CLIPPED_PARAMS)     \
    }

// A row for a two-source variant that writes colour. Its operation may use d, l, s0 and s1; d is
// marked unused for mix, which does not take it.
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
            },                                                                                                 \
            CORVANE_SHAPE_CALL(CORVANE_DUAL_SHAPE, v, block, CORVANE_BLOCK_PARAMS),                            \
            CORVANE_SHAPE_CALL(CORVANE_DUAL_SHAPE, v, polygon, CORVANE_POLYGON_PARAMS),                        \
            CORVANE_SHAPE_CALL(CORVANE_DUAL_SHAPE, v, clipped_polygon, CORVANE_CLIPPED_PARAMS)     \
    }

// A row for a variant given only texture 1 or colour 1. Its operation may use d, l and s1, since
// s0 is unnamed.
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
            },                                                                                                 \
            CORVANE_SHAPE_CALL(CORVANE_DUAL0_SHAPE, v, block, CORVANE_BLOCK_PARAMS),                           \
            CORVANE_SHAPE_CALL(CORVANE_DUAL0_SHAPE, v, polygon, CORVANE_POLYGON_PARAMS),                       \
            CORVANE_SHAPE_CALL(CORVANE_DUAL0_SHAPE, v, clipped_polygon, CORVANE_CLIPPED_PARAMS)     \
    }

// In the order of raster::variant, without `none`.
inline const std::array<variant_entry, 21>& variants() {
    using namespace reference;
    // A function-local static, built on the first call and shared by every later one. The count 21
    // must match the initialisers and the enum: one row short leaves a zeroed last row rather than
    // a compile error. The transparent rows keep d wherever their source equals 0xFF000000u and
    // otherwise act like their opaque row.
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
    // The table lives until the program ends, so callers may keep references to its rows.
    return table;
}

#undef CORVANE_SHAPE_CALL
#undef CORVANE_CLIPPED_PARAMS
#undef CORVANE_POLYGON_PARAMS
#undef CORVANE_BLOCK_PARAMS
#undef CORVANE_DUAL0_SHAPE
#undef CORVANE_DUAL_SHAPE
#undef CORVANE_SINGLE_SHAPE
#undef CORVANE_TEST_UNPAREN
#undef CORVANE_SINGLE_ENTRY
#undef CORVANE_DUAL_ENTRY
#undef CORVANE_DUAL0_ENTRY

// Indexes with the enum value minus one because none is left out of the table, which puts none
// first. It must not be given none, so callers check for none before calling it.
inline const variant_entry& entry_of(raster::variant v) {
    return variants()[std::size_t(v) - 1];
}

} // namespace corvane::brightloom::testing_support
