#pragma once

#include "brightloom/raster/kernel_instances.h"
#include "brightloom/raster/pixel_operations.h"
#include "brightloom/render_style.h"

// The choice of a variant, made once per draw, and the one switch from a variant to its
// operation, shared by every shape.

namespace corvane::brightloom {
class bitmap_data;
}

namespace corvane::brightloom::raster {

#define CORVANE_VARIANT_ENUMERATOR(family, v, ...) v,
enum class variant { none, CORVANE_RENDER_VARIANTS(CORVANE_VARIANT_ENUMERATOR) };
#undef CORVANE_VARIANT_ENUMERATOR

// A textured draw: texture 0 null draws the lit texture over black (dual0), texture 0
// equal to texture 1 draws one texture unlit, others mix the two by the light buffer. In
// modes 0 and 6 the opacity is translucent for an alpha below 255 or a bitmap with an
// alpha channel, else opaque for an opaque bitmap, else transparent; the bitmap is asked
// in that order and only as far as needed.
variant choose_textured(render_modes::type mode, unsigned char alpha, const bitmap_data& bitmap,
                        const unsigned int* texture0, const unsigned int* texture1);

// An untextured draw: equal colours draw colour 0 unlit, and colour 0's transparency
// byte decides its opacity.
variant choose_untextured(render_modes::type mode, unsigned int color0, unsigned int color1);

// Runs Op through the shape with what its family takes: source 0 into the colour buffer
// or the light buffer; both sources with the light buffer; or source 1, the lit one, with
// the light buffer.
template <typename Op, typename Shape, typename Source, typename Geometry>
void draw_operation(unsigned int* color, unsigned int* light_buffer, int pitch, Source source0,
                    Source source1, int source_pitch, const Geometry& geometry) {
    if constexpr (Op::reads == family::single)
        Shape::template run<Op>(Op::writes == target::light ? light_buffer : color, nullptr, pitch,
                                source_pitch, geometry, source0);
    else if constexpr (Op::reads == family::dual)
        Shape::template run<Op>(color, light_buffer, pitch, source_pitch, geometry, source0, source1);
    else
        Shape::template run<Op>(color, light_buffer, pitch, source_pitch, geometry, source1);
}

template <typename Shape, typename Source, typename Geometry>
void draw_variant(variant v, unsigned int* color, unsigned int* light_buffer, int pitch, Source source0,
                  Source source1, int source_pitch, const Geometry& geometry) {
    const auto draw = [&](auto op) {
        draw_operation<decltype(op), Shape>(color, light_buffer, pitch, source0, source1, source_pitch,
                                            geometry);
    };
    switch (v) {
    case variant::none:
        return;
#define CORVANE_VARIANT_CASE(family, op, ...)                                                                \
    case variant::op:                                                                                        \
        return draw(op{});
        CORVANE_RENDER_VARIANTS(CORVANE_VARIANT_CASE)
#undef CORVANE_VARIANT_CASE
    }
}

} // namespace corvane::brightloom::raster
