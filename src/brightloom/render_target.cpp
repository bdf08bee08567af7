/*
 * Supplies the default forms of render_target's overridable draws and its two helpers. Integer-box
 * draws convert their boxes to float and call the pure float forms; a coloured quad folds its
 * colour into the style before the plain quad draw. The shared null target is built once, on first
 * use.
 */
#include "brightloom/render_target.h"

#include "util/image/pixel.h"
#include "util/log.h"

namespace corvane::brightloom {

namespace {

template <typename T> boost::optional<box<float, 2>> to_float(const boost::optional<box<T, 2>>& b) {
    if (!b)
        return boost::none;
    return box<float, 2>(*b);
}

} // namespace

void render_target::render_bitmap(const bitmap& source, const box<int, 2>& dst, const box<int, 2>& src,
                                  const render_style& style) {
    render_bitmap(source, box<float, 2>(dst), box<float, 2>(src), style);
}

void render_target::render_rect(unsigned int colour, boost::optional<box<int, 2>> box,
                                const render_style& style) {
    render_rect(colour, to_float(box), style);
}

void render_target::render_reflection(box<int, 2>, int) {}

void render_target::render_clipped_quad(const vertex_quad& vertices, const bitmap* source,
                                        const render_style& style, const box<int, 2>&) {
    log(log_level::warning, "Clipping not implemented");
    render_quad(vertices, source, style);
}

void render_target::fill_rect(unsigned int colour, boost::optional<box<int, 2>> box) {
    render_rect(colour, box, render_style());
}

void render_target::render_quad(const vertex_quad& vertices, unsigned int colour, const bitmap* source,
                                render_style style) {
    // The colour's opacity scales the style's alpha: with opacity 128 and alpha 200, 25600 / 255
    // truncates to 100.
    style.alpha = (unsigned char)(opacity(colour) * style.alpha / 255);
    render_quad(vertices, source, tinted(style, colour));
}

null_render_target& null_render_target::instance() {
    // A function-local static, built on the first call and then shared by every caller.
    static null_render_target target;
    return target;
}

} // namespace corvane::brightloom
