/*
 * Draws a copy by turning the two boxes into one vertex quad for its owner's render_quad.
 */
#include "brightloom/native_bitmap.h"

#include "brightloom/display_impl.h"

namespace corvane::brightloom {

void native_bitmap::render(const box<float, 2>& dst, const box<float, 2>& src, const render_style& style) {
    owner->render_quad(rects_to_vertices(dst, src, style), this, style);
}

} // namespace corvane::brightloom
