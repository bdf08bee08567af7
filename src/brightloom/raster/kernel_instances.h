#pragma once

// The 42 named kernels of a shape as thin instances of its one loop: Shape::run<Op> with
// the variant's operation, the buffers and the sources its family takes. `params` is the
// parenthesised list of the shape's own parameters and `geometry` the parenthesised
// expression that passes them to Shape::run.

#define CORVANE_UNPAREN(...) __VA_ARGS__

#define CORVANE_SINGLE_KERNELS(v, shape, Shape, params, geometry)                                            \
    void rasterize_textured_##v##_##shape(unsigned int* destination, int pitch, const unsigned int* source,  \
                                          int source_pitch, CORVANE_UNPAREN params) {                        \
        Shape::run<raster::v>(destination, nullptr, pitch, source_pitch, geometry, raster::texels{source});  \
    }                                                                                                        \
    void rasterize_untextured_##v##_##shape(unsigned int* destination, int pitch, unsigned int color,        \
                                            CORVANE_UNPAREN params) {                                        \
        Shape::run<raster::v>(destination, nullptr, pitch, 0, geometry, raster::solid{color});               \
    }

#define CORVANE_DUAL_KERNELS(v, shape, Shape, params, geometry)                                              \
    void rasterize_textured_##v##_##shape(unsigned int* color, unsigned int* light, int pitch,               \
                                          const unsigned int* unlit, const unsigned int* lit,                \
                                          int source_pitch, CORVANE_UNPAREN params) {                        \
        Shape::run<raster::v>(color, light, pitch, source_pitch, geometry, raster::texels{unlit},            \
                              raster::texels{lit});                                                          \
    }                                                                                                        \
    void rasterize_untextured_##v##_##shape(unsigned int* color, unsigned int* light, int pitch,             \
                                            unsigned int unlit, unsigned int lit, CORVANE_UNPAREN params) {  \
        Shape::run<raster::v>(color, light, pitch, 0, geometry, raster::solid{unlit}, raster::solid{lit});   \
    }

#define CORVANE_DUAL0_KERNELS(v, shape, Shape, params, geometry)                                             \
    void rasterize_textured_##v##_##shape(unsigned int* color, unsigned int* light, int pitch,               \
                                          const unsigned int* lit, int source_pitch,                         \
                                          CORVANE_UNPAREN params) {                                          \
        Shape::run<raster::v>(color, light, pitch, source_pitch, geometry, raster::texels{lit});             \
    }                                                                                                        \
    void rasterize_untextured_##v##_##shape(unsigned int* color, unsigned int* light, int pitch,             \
                                            unsigned int lit, CORVANE_UNPAREN params) {                      \
        Shape::run<raster::v>(color, light, pitch, 0, geometry, raster::solid{lit});                         \
    }

#define CORVANE_SHAPE_KERNELS(shape, Shape, params, geometry)                                                \
    CORVANE_SINGLE_KERNELS(normal_opaque, shape, Shape, params, geometry)                                    \
    CORVANE_SINGLE_KERNELS(normal_transparent, shape, Shape, params, geometry)                               \
    CORVANE_SINGLE_KERNELS(normal_translucent, shape, Shape, params, geometry)                               \
    CORVANE_SINGLE_KERNELS(additive, shape, Shape, params, geometry)                                         \
    CORVANE_SINGLE_KERNELS(subtractive, shape, Shape, params, geometry)                                      \
    CORVANE_DUAL_KERNELS(dual_opaque, shape, Shape, params, geometry)                                        \
    CORVANE_DUAL_KERNELS(dual_transparent, shape, Shape, params, geometry)                                   \
    CORVANE_DUAL_KERNELS(dual_translucent, shape, Shape, params, geometry)                                   \
    CORVANE_DUAL_KERNELS(dual_additive, shape, Shape, params, geometry)                                      \
    CORVANE_DUAL_KERNELS(dual_subtractive, shape, Shape, params, geometry)                                   \
    CORVANE_DUAL0_KERNELS(dual0_opaque, shape, Shape, params, geometry)                                      \
    CORVANE_DUAL0_KERNELS(dual0_transparent, shape, Shape, params, geometry)                                 \
    CORVANE_DUAL0_KERNELS(dual0_translucent, shape, Shape, params, geometry)                                 \
    CORVANE_DUAL0_KERNELS(dual0_additive, shape, Shape, params, geometry)                                    \
    CORVANE_DUAL0_KERNELS(dual0_subtractive, shape, Shape, params, geometry)                                 \
    CORVANE_SINGLE_KERNELS(light, shape, Shape, params, geometry)                                            \
    CORVANE_SINGLE_KERNELS(weak_light, shape, Shape, params, geometry)                                       \
    CORVANE_SINGLE_KERNELS(shadow, shape, Shape, params, geometry)                                           \
    CORVANE_SINGLE_KERNELS(set_light_opaque, shape, Shape, params, geometry)                                 \
    CORVANE_SINGLE_KERNELS(set_light_transparent, shape, Shape, params, geometry)                            \
    CORVANE_SINGLE_KERNELS(set_light_translucent, shape, Shape, params, geometry)
