#pragma once

// The one list of the rasterizer's 21 variants, and the 42 named kernels of a shape made
// from it: rasterize_textured_<variant>_<shape> and rasterize_untextured_<variant>_<shape>,
// thin instances of the shape's one loop, Shape::run<Op>, with the variant's operation.
//
// A variant's family decides what its kernels take:
// - single: one texture or colour, drawn into one buffer (`destination`: the colour buffer
//   for the plain modes, the light buffer for the light modes);
// - dual: an unlit and a lit texture or colour, mixed by the light buffer into the colour buffer;
// - dual0: the lit texture or colour over black, mixed by the light buffer.
//
// A shape is described by four parenthesised pieces, in this order: its name; what follows
// the buffer pointers (`(int pitch,)`, or `()` for a shape without rows); the parameters that
// end a textured kernel's list; those that end an untextured kernel's list.

#define CORVANE_RENDER_VARIANTS(X, ...)                                                                      \
    X(single, normal_opaque, __VA_ARGS__)                                                                    \
    X(single, normal_transparent, __VA_ARGS__)                                                               \
    X(single, normal_translucent, __VA_ARGS__)                                                               \
    X(single, additive, __VA_ARGS__)                                                                         \
    X(single, subtractive, __VA_ARGS__)                                                                      \
    X(dual, dual_opaque, __VA_ARGS__)                                                                        \
    X(dual, dual_transparent, __VA_ARGS__)                                                                   \
    X(dual, dual_translucent, __VA_ARGS__)                                                                   \
    X(dual, dual_additive, __VA_ARGS__)                                                                      \
    X(dual, dual_subtractive, __VA_ARGS__)                                                                   \
    X(dual0, dual0_opaque, __VA_ARGS__)                                                                      \
    X(dual0, dual0_transparent, __VA_ARGS__)                                                                 \
    X(dual0, dual0_translucent, __VA_ARGS__)                                                                 \
    X(dual0, dual0_additive, __VA_ARGS__)                                                                    \
    X(dual0, dual0_subtractive, __VA_ARGS__)                                                                 \
    X(single, light, __VA_ARGS__)                                                                            \
    X(single, weak_light, __VA_ARGS__)                                                                       \
    X(single, shadow, __VA_ARGS__)                                                                           \
    X(single, set_light_opaque, __VA_ARGS__)                                                                 \
    X(single, set_light_transparent, __VA_ARGS__)                                                            \
    X(single, set_light_translucent, __VA_ARGS__)

#define CORVANE_UNPAREN(...) __VA_ARGS__

// The kernels' parameter lists by family.
#define CORVANE_TEXTURED_KERNEL_single(v, shape, lead, tail)                                                 \
    void rasterize_textured_##v##_##shape(unsigned int* destination,                                         \
                                          CORVANE_UNPAREN lead const unsigned int* source, int source_pitch, \
                                          CORVANE_UNPAREN tail)
#define CORVANE_UNTEXTURED_KERNEL_single(v, shape, lead, tail)                                               \
    void rasterize_untextured_##v##_##shape(unsigned int* destination,                                       \
                                            CORVANE_UNPAREN lead unsigned int color, CORVANE_UNPAREN tail)
#define CORVANE_TEXTURED_KERNEL_dual(v, shape, lead, tail)                                                   \
    void rasterize_textured_##v##_##shape(unsigned int* color, unsigned int* light,                          \
                                          CORVANE_UNPAREN lead const unsigned int* unlit,                    \
                                          const unsigned int* lit, int source_pitch, CORVANE_UNPAREN tail)
#define CORVANE_UNTEXTURED_KERNEL_dual(v, shape, lead, tail)                                                 \
    void rasterize_untextured_##v##_##shape(unsigned int* color, unsigned int* light,                        \
                                            CORVANE_UNPAREN lead unsigned int unlit, unsigned int lit,       \
                                            CORVANE_UNPAREN tail)
#define CORVANE_TEXTURED_KERNEL_dual0(v, shape, lead, tail)                                                  \
    void rasterize_textured_##v##_##shape(unsigned int* color, unsigned int* light,                          \
                                          CORVANE_UNPAREN lead const unsigned int* lit, int source_pitch,    \
                                          CORVANE_UNPAREN tail)
#define CORVANE_UNTEXTURED_KERNEL_dual0(v, shape, lead, tail)                                                \
    void rasterize_untextured_##v##_##shape(unsigned int* color, unsigned int* light,                        \
                                            CORVANE_UNPAREN lead unsigned int lit, CORVANE_UNPAREN tail)

// What a family's kernels hand to the shape's loop: the two buffers and the sources.
#define CORVANE_KERNEL_BUFFERS_single destination, nullptr
#define CORVANE_KERNEL_BUFFERS_dual color, light
#define CORVANE_KERNEL_BUFFERS_dual0 color, light
#define CORVANE_KERNEL_TEXELS_single                                                                         \
    raster::texels {                                                                                         \
        source                                                                                               \
    }
#define CORVANE_KERNEL_TEXELS_dual                                                                           \
    raster::texels{unlit}, raster::texels {                                                                  \
        lit                                                                                                  \
    }
#define CORVANE_KERNEL_TEXELS_dual0                                                                          \
    raster::texels {                                                                                         \
        lit                                                                                                  \
    }
#define CORVANE_KERNEL_COLORS_single                                                                         \
    raster::solid {                                                                                          \
        color                                                                                                \
    }
#define CORVANE_KERNEL_COLORS_dual                                                                           \
    raster::solid{unlit}, raster::solid {                                                                    \
        lit                                                                                                  \
    }
#define CORVANE_KERNEL_COLORS_dual0                                                                          \
    raster::solid {                                                                                          \
        lit                                                                                                  \
    }

#define CORVANE_KERNEL_DECLARATIONS(family, v, shape, lead, textured_tail, untextured_tail)                  \
    CORVANE_TEXTURED_KERNEL_##family(v, shape, lead, textured_tail);                                         \
    CORVANE_UNTEXTURED_KERNEL_##family(v, shape, lead, untextured_tail);

// `pitch` is the pitch handed to the loop; the geometries are the parenthesised loop
// arguments made from the tails.
#define CORVANE_KERNEL_DEFINITIONS(family, v, shape, lead, textured_tail, untextured_tail, Shape, pitch,     \
                                   textured_geometry, untextured_geometry)                                   \
    CORVANE_TEXTURED_KERNEL_##family(v, shape, lead, textured_tail) {                                        \
        Shape::run<raster::v>(CORVANE_KERNEL_BUFFERS_##family, pitch, source_pitch,                          \
                              CORVANE_UNPAREN textured_geometry, CORVANE_KERNEL_TEXELS_##family);            \
    }                                                                                                        \
    CORVANE_UNTEXTURED_KERNEL_##family(v, shape, lead, untextured_tail) {                                    \
        Shape::run<raster::v>(CORVANE_KERNEL_BUFFERS_##family, pitch, 0,                                     \
                              CORVANE_UNPAREN untextured_geometry, CORVANE_KERNEL_COLORS_##family);          \
    }

// The 42 prototypes of a shape (in its header), from its four pieces.
#define CORVANE_DECLARE_KERNELS(...) CORVANE_DECLARE_KERNELS_(__VA_ARGS__)
#define CORVANE_DECLARE_KERNELS_(shape, lead, textured_tail, untextured_tail)                                \
    CORVANE_RENDER_VARIANTS(CORVANE_KERNEL_DECLARATIONS, shape, lead, textured_tail, untextured_tail)

// The 42 definitions (in its source): the four pieces, then the loop's class, the pitch it
// is handed and the parenthesised loop arguments of the textured and the untextured kernels.
#define CORVANE_DEFINE_KERNELS(...) CORVANE_DEFINE_KERNELS_(__VA_ARGS__)
#define CORVANE_DEFINE_KERNELS_(shape, lead, textured_tail, untextured_tail, Shape, pitch,                   \
                                textured_geometry, untextured_geometry)                                      \
    CORVANE_RENDER_VARIANTS(CORVANE_KERNEL_DEFINITIONS, shape, lead, textured_tail, untextured_tail, Shape,  \
                            pitch, textured_geometry, untextured_geometry)
