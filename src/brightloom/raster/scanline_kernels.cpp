/*
 * Instantiates the row kernels for single pixel runs. The two entry points pass their arguments to
 * the shared textured and untextured dispatchers, with scanline_shape as the shape. The kernel
 * macro then stamps out one named function per variant over that same shape. scanline_shape has
 * two run overloads, and the type of the geometry argument picks between them: a texture_walk
 * drives a stepped texture walk, and a bare int count drives a unit row of solid colours. Neither
 * overload reads the destination pitch, because a run is a single row.
 */
#include "brightloom/raster/scanline_kernels.h"

#include "brightloom/raster/pixel_run.h"
#include "brightloom/raster/shape_entry.h"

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
        // The unnamed int is the destination pitch, which a single row never uses. The source
        // pitch and the walk's start and step are folded into one stepped walk, and apply_run
        // advances it count times.
        apply_run<Op>(destination, light, walk.count, stepped_walk(source_pitch, walk.start, walk.step),
                      sources...);
    }

    template <typename Op, typename... Sources>
    static void run(unsigned int* destination, const unsigned int* light, int, int, int count,
                    Sources... sources) {
        // This overload is picked when the geometry is a plain int. Untextured draws pass their
        // count that way with a source pitch of 0, and their sources are solid colours that need
        // no walk.
        apply_unit_row<Op>(destination, light, count, sources...);
    }
};

} // namespace

void rasterize_textured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                 const bitmap_data& bitmap, render_modes::type mode, unsigned char alpha,
                                 const unsigned int* texture0, const unsigned int* texture1, int source_pitch,
                                 vector<int, 2> start, vector<int, 2> step, int count) {
    // Packing start, step and count into a texture_walk makes the geometry's type select the
    // textured run overload.
    draw_textured<scanline_shape>(color, light, pitch, bitmap, mode, alpha, texture0, texture1, source_pitch,
                                  texture_walk{start, step, count});
}

void rasterize_untextured_scanline(unsigned int* color, unsigned int* light, int pitch,
                                   render_modes::type mode, unsigned int color0, unsigned int color1,
                                   int count) {
    // Here the geometry is just the count, so the unit-row overload runs with the two colours as
    // sources.
    draw_untextured<scanline_shape>(color, light, pitch, mode, color0, color1, count);
}

// Each named kernel is its variant's operation run along the texture walk or the colours.
CORVANE_DEFINE_KERNELS(CORVANE_SCANLINE_KERNELS, scanline_shape, 0, (texture_walk{start, step, count}),
                       (count))

} // namespace corvane::brightloom
