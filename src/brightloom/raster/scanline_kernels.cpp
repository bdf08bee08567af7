#include "brightloom/raster/scanline_kernels.h"

#include "brightloom/raster/pixel_run.h"
#include "brightloom/raster/variant_dispatch.h"

namespace corvane::brightloom {

namespace {

using namespace raster;

// Where a textured run starts and how it walks the texture.
struct texture_walk {
    vector<int, 2> start;
    vector<int, 2> step;
    int count;
};

struct scanline_shape {
    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int, int source_pitch,
                    const texture_walk& walk, Sources... sources) {
        apply_run<Op>(destination, light, walk.count, stepped_walk(source_pitch, walk.start, walk.step),
                      sources...);
    }

    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int, int, int count,
                    Sources... sources) {
        apply_unit_row<Op>(destination, light, count, sources...);
    }
};

} // namespace

void rasterize_textured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                 const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                 const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                 vector<int, 2> start, vector<int, 2> step, int count) {
    draw_variant<scanline_shape>(choose_textured(mode, alpha, bitmap, texture0, texture1), color, light,
                                 pitch, texels{texture0}, texels{texture1}, source_pitch,
                                 texture_walk{start, step, count});
}

void rasterize_untextured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                   render_modes::type mode, unsigned int color0, unsigned int color1,
                                   int count) {
    draw_variant<scanline_shape>(choose_untextured(mode, color0, color1), color, light, pitch, solid{color0},
                                 solid{color1}, 0, count);
}

// Each named kernel is its variant's operation run along the texture walk or the colours.

#define CORVANE_SCANLINE_SINGLE(v)                                                                           \
    void rasterize_textured_##v##_scanline(unsigned int* destination, const unsigned int* source,            \
                                           int source_pitch, vector<int, 2> start, vector<int, 2> step,      \
                                           int count) {                                                      \
        scanline_shape::run<raster::v>(destination, nullptr, 0, source_pitch,                                \
                                       texture_walk{start, step, count}, texels{source});                    \
    }                                                                                                        \
    void rasterize_untextured_##v##_scanline(unsigned int* destination, unsigned int color, int count) {     \
        scanline_shape::run<raster::v>(destination, nullptr, 0, 0, count, solid{color});                     \
    }

#define CORVANE_SCANLINE_DUAL(v)                                                                             \
    void rasterize_textured_##v##_scanline(                                                                  \
        unsigned int* color, unsigned int* light, const unsigned int* unlit, const unsigned int* lit,        \
        int source_pitch, vector<int, 2> start, vector<int, 2> step, int count) {                            \
        scanline_shape::run<raster::v>(color, light, 0, source_pitch, texture_walk{start, step, count},      \
                                       texels{unlit}, texels{lit});                                          \
    }                                                                                                        \
    void rasterize_untextured_##v##_scanline(unsigned int* color, unsigned int* light, unsigned int unlit,   \
                                             unsigned int lit, int count) {                                  \
        scanline_shape::run<raster::v>(color, light, 0, 0, count, solid{unlit}, solid{lit});                 \
    }

#define CORVANE_SCANLINE_DUAL0(v)                                                                            \
    void rasterize_textured_##v##_scanline(unsigned int* color, unsigned int* light,                         \
                                           const unsigned int* lit, int source_pitch, vector<int, 2> start,  \
                                           vector<int, 2> step, int count) {                                 \
        scanline_shape::run<raster::v>(color, light, 0, source_pitch, texture_walk{start, step, count},      \
                                       texels{lit});                                                         \
    }                                                                                                        \
    void rasterize_untextured_##v##_scanline(unsigned int* color, unsigned int* light, unsigned int lit,     \
                                             int count) {                                                    \
        scanline_shape::run<raster::v>(color, light, 0, 0, count, solid{lit});                               \
    }

CORVANE_SCANLINE_SINGLE(normal_opaque)
CORVANE_SCANLINE_SINGLE(normal_transparent)
CORVANE_SCANLINE_SINGLE(normal_translucent)
CORVANE_SCANLINE_SINGLE(additive)
CORVANE_SCANLINE_SINGLE(subtractive)
CORVANE_SCANLINE_DUAL(dual_opaque)
CORVANE_SCANLINE_DUAL(dual_transparent)
CORVANE_SCANLINE_DUAL(dual_translucent)
CORVANE_SCANLINE_DUAL(dual_additive)
CORVANE_SCANLINE_DUAL(dual_subtractive)
CORVANE_SCANLINE_DUAL0(dual0_opaque)
CORVANE_SCANLINE_DUAL0(dual0_transparent)
CORVANE_SCANLINE_DUAL0(dual0_translucent)
CORVANE_SCANLINE_DUAL0(dual0_additive)
CORVANE_SCANLINE_DUAL0(dual0_subtractive)
CORVANE_SCANLINE_SINGLE(light)
CORVANE_SCANLINE_SINGLE(weak_light)
CORVANE_SCANLINE_SINGLE(shadow)
CORVANE_SCANLINE_SINGLE(set_light_opaque)
CORVANE_SCANLINE_SINGLE(set_light_transparent)
CORVANE_SCANLINE_SINGLE(set_light_translucent)

} // namespace corvane::brightloom
