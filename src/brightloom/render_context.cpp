/*
 * Holds the state of a drawing context. There is a local clip rectangle (bounds), the same clip in
 * target pixels (screen_bounds), and a local-to-target transform. That transform is a translation,
 * a per-axis scaling, and an axis swap kept in the render style alongside the flip flags and
 * colour transforms. Each transform call rewrites bounds so it still covers the same screen area,
 * while translation and scaling accumulate the mapping; clip narrows both rectangles together.
 * Draw calls map geometry through local_to_screen_space and hand it, with the style and screen
 * clip, to the render target. The free helpers draw bars, lines and outlines by clipping a copy of
 * the context and filling it.
 */
#include "brightloom/render_context.h"

#include "brightloom/bitmap.h"
#include "brightloom/render_target.h"
#include "util/log.h"
#include "util/string_codecs.h"

#include <algorithm>
#include <utility>

namespace corvane::brightloom {

namespace {

// Numerator and denominator each pass through float, so large values lose precision.
float to_float(boost::rational<int> r) {
    return float(r.numerator()) / float(r.denominator());
}

vector<float, 2> to_float(const vector<boost::rational<int>, 2>& v) {
    return {to_float(v.x), to_float(v.y)};
}

box<int, 2> truncated(const box<float, 2>& b) {
    return box<int, 2>(b);
}

// Converts float to 16.16 fixed point, rounded to nearest: 1.5 gives 98304.
int to_fixed(float value) {
    return int(lround(value * 65536.0f));
}

// Each edge is rounded on its own, with halves rounded away from zero, so a min of 2.5 becomes 3.
box<int, 2> rounded(const box<float, 2>& b) {
    return make_box(int(lround(b.min.x)), int(lround(b.min.y)), int(lround(b.max.x)), int(lround(b.max.y)));
}

} // namespace

render_context::render_context()
    : target(&null_render_target::instance()), translation(0, 0), scaling(0, 0) {}

// Both clips start as the whole target under an identity transform, so local and screen
// coordinates coincide.
render_context::render_context(render_target& t) : target(&t), translation(0, 0), scaling(1, 1) {
    const vector<float, 2> size(t.get_dimensions());
    bounds = screen_bounds = box<float, 2>(vector<float, 2>(0, 0), size);
}

// Scaling happens in local axes before the swap. With swap_axes set and scaling (2, 1), a local x
// offset of 3 moves screen y by 6.
vector<float, 2> render_context::to_target_vector(vector<float, 2> v) const {
    const vector<float, 2> scaled = scaling * v;
    return style.swap_axes ? vector<float, 2>(scaled.y, scaled.x) : scaled;
}

void render_context::translate(int dx, int dy) {
    translate(vector<float, 2>(float(dx), float(dy)));
}

void render_context::translate(vector<int, 2> offset) {
    translate(vector<float, 2>(offset));
}

// Moving the origin by offset shifts the local clip the opposite way, keeping it over the same
// pixels. For example, x bounds of 0..100 become -10..90 after translating by 10.
void render_context::translate(vector<float, 2> offset) {
    bounds.min -= offset;
    bounds.max -= offset;
    translation += to_target_vector(offset);
}

void render_context::translate(vector<boost::rational<int>, 2> offset) {
    translate(to_float(offset));
}

void render_context::flip_h() {
    // Mirrors x around 0: the new min is minus the old max and the new max is minus the old min,
    // so 10..50 becomes -50..-10.
    bounds.min.x = -std::exchange(bounds.max.x, -bounds.min.x);
    scaling.x = -scaling.x;
    style.flip_x = !style.flip_x;
}

void render_context::flip_v() {
    bounds.min.y = -std::exchange(bounds.max.y, -bounds.min.y);
    scaling.y = -scaling.y;
    style.flip_y = !style.flip_y;
}

void render_context::rotate(int n) {
    // Bit 2 of n is a half turn, which negates both axes and so toggles both flip flags.
    if (n & 2) {
        bounds = box<float, 2>(-bounds.max, -bounds.min);
        scaling = -scaling;
        style.flip_x = !style.flip_x;
        style.flip_y = !style.flip_y;
    }
    // Bit 1 adds a quarter turn after any half turn. The new x range is the old y range, and the
    // new y range is the old x range negated: x 10..50 with y 0..20 becomes x 0..20 with y
    // -50..-10.
    if (n & 1) {
        const box<float, 2> old = bounds;
        bounds = make_box(old.min.y, -old.max.x, old.max.y, -old.min.x);
        scaling = vector<float, 2>(scaling.y, -scaling.x);
        style.swap_axes = !style.swap_axes;
        // The flags follow the scaling: the new local x is the old local y, and the new
        // local y the old local x mirrored.
        const bool old_flip_x = style.flip_x;
        style.flip_x = style.flip_y;
        style.flip_y = !old_flip_x;
    }
}

void render_context::scale(float k) {
    scale(vector<float, 2>(k, k));
}

void render_context::scale(boost::rational<int> k) {
    scale(to_float(k));
}

void render_context::scale(vector<float, 2> k) {
    // Bounds are divided so they stay over the same screen area; doubling the scale turns a 0..100
    // clip into 0..50.
    scaling = scaling * k;
    bounds.min = bounds.min / k;
    bounds.max = bounds.max / k;
}

void render_context::scale(const vector<boost::rational<int>, 2>& k) {
    scale(to_float(k));
}

void render_context::set_viewport(const box<float, 2>& outer, const box<float, 2>& inner) {
    // Identical boxes need no transform, only the clip.
    if (outer == inner) {
        clip(outer);
        return;
    }
    const vector<float, 2> outer_size = outer.size();
    const vector<float, 2> inner_size = inner.size();
    if (outer_size == inner_size) {
        // Equal sizes need only a shift that maps inner.min onto outer.min.
        translate(outer.min - inner.min);
    } else {
        // This is the per-axis ratio of the sizes. The translation is applied before the scale, so
        // it is measured in the old units. For example, outer 0..200 over inner 0..100 gives k =
        // 2, and inner.min then lands on outer.min.
        const vector<float, 2> k = outer_size / inner_size;
        translate(outer.min - k * inner.min);
        scale(k);
    }
    // Clipping comes last, in the new local units, so drawing is limited to the inner box, which
    // now covers the outer area.
    clip(inner);
}

void render_context::set_viewport(const box<int, 2>& outer, const box<int, 2>& inner) {
    set_viewport(box<float, 2>(outer), box<float, 2>(inner));
}

void render_context::set_viewport(const box<boost::rational<int>, 2>& outer,
                                  const box<boost::rational<int>, 2>& inner) {
    set_viewport(box<float, 2>(to_float(outer.min), to_float(outer.max)),
                 box<float, 2>(to_float(inner.min), to_float(inner.max)));
}

void render_context::clip(box<float, 2> b) {
    // The local clip is cut by b as given, and the screen clip by b's mapped and normalized image,
    // which keeps the two in step.
    bounds = intersection(bounds, b);
    screen_bounds = intersection(screen_bounds, local_to_screen_space(b));
}

void render_context::clip(const box<int, 2>& b) {
    clip(box<float, 2>(b));
}

void render_context::clip(int left, int top, int right, int bottom) {
    clip(make_box(left, top, right, bottom));
}

void render_context::clip(const box<boost::rational<int>, 2>& b) {
    clip(box<float, 2>(to_float(b.min), to_float(b.max)));
}

box<int, 2> render_context::get_bounds() const {
    return truncated(bounds);
}
int render_context::get_left_bound() const {
    // int() truncates toward zero, so a bound of -2.7 gives -2.
    return int(bounds.min.x);
}
int render_context::get_top_bound() const {
    return int(bounds.min.y);
}
int render_context::get_right_bound() const {
    return int(bounds.max.x);
}
int render_context::get_bottom_bound() const {
    return int(bounds.max.y);
}

void render_context::transform_colors(const color_transform& t) {
    transform_colors(t, t);
}

void render_context::transform_colors(const color_transform& unlit, const color_transform& lit) {
    // Transform 0 feeds the unlit texture or colour and transform 1 the lit one, as style_sources
    // reads them. Each new transform multiplies the stored one from the left.
    style.color_transforms[0] = unlit * style.color_transforms[0];
    style.color_transforms[1] = lit * style.color_transforms[1];
}

void render_context::set_fully_lit() {
    // After this copy both transforms are equal. The two texture fetches then use the same cache
    // key, which can select a single-texture variant.
    style.color_transforms[0] = style.color_transforms[1];
}

void render_context::apply_alpha(unsigned char a) {
    // Multiplying before dividing keeps precision, since the product is at most 65025. For
    // example, alpha 200 with a = 128 gives 100.
    style.alpha = (unsigned char)(style.alpha * a / 255);
}

vector<float, 2> render_context::local_to_screen_space(vector<float, 2> p) const {
    return translation + to_target_vector(p);
}

box<float, 2> render_context::local_to_screen_space(const box<float, 2>& b) const {
    box<float, 2> r(local_to_screen_space(b.min), local_to_screen_space(b.max));
    // A negative scaling on whichever local axis feeds this screen axis reverses the mapped
    // corners. They are swapped back so min stays below max.
    const bool exchange_x = style.swap_axes ? scaling.y < 0 : scaling.x < 0;
    const bool exchange_y = style.swap_axes ? scaling.x < 0 : scaling.y < 0;
    if (exchange_x)
        std::swap(r.min.x, r.max.x);
    if (exchange_y)
        std::swap(r.min.y, r.max.y);
    return r;
}

vector<float, 2> render_context::screen_space_to_local(vector<float, 2> q) const {
    // Undoes the forward mapping in reverse order: subtract the translation, undo the swap, then
    // divide by the scaling.
    vector<float, 2> d = q - translation;
    if (style.swap_axes)
        d = vector<float, 2>(d.y, d.x);
    return d / scaling;
}

box<float, 2> render_context::screen_space_to_local(const box<float, 2>& b) const {
    box<float, 2> r(screen_space_to_local(b.min), screen_space_to_local(b.max));
    if (scaling.x < 0)
        std::swap(r.min.x, r.max.x);
    if (scaling.y < 0)
        std::swap(r.min.y, r.max.y);
    return r;
}

vector<int, 2> render_context::subpixel_local_to_screen_space(vector<int, 2> p) const {
    // Only the integer part of each 16.16 coordinate is mapped; >> 16 floors, so -0.5 becomes -1.
    // The result is converted back to 16.16.
    const vector<float, 2> q = local_to_screen_space(vector<float, 2>(float(p.x >> 16), float(p.y >> 16)));
    return {to_fixed(q.x), to_fixed(q.y)};
}

render_style render_context::style_for(render_modes::type mode) const {
    // Works on a copy, so the context's own style keeps its mode.
    render_style s = style;
    s.mode = mode;
    return s;
}

void render_context::render_bitmap(const bitmap& b, render_modes::type mode) const {
    // Translating a copy puts the hot spot at the origin and leaves this context unchanged.
    render_context copy = *this;
    copy.translate(-b.get_data()->hot_spot);
    copy.render_bitmap_ignoring_hot_spot(b, mode);
}

void render_context::render_bitmap(const bitmap& b, vector<int, 2> position, render_modes::type mode) const {
    render_context copy = *this;
    copy.translate(position - b.get_data()->hot_spot);
    copy.render_bitmap_ignoring_hot_spot(b, mode);
}

void render_context::render_bitmap_ignoring_hot_spot(const bitmap& b, render_modes::type mode) const {
    const vector<float, 2> size(b.get_dimensions());
    const box<float, 2> whole(vector<float, 2>(0, 0), size);
    // The source region is the part of the bitmap inside the local clip. It is in bitmap pixels,
    // because local coordinates match bitmap coordinates after the hot-spot shift.
    const box<float, 2> src = intersection(whole, bounds);
    if (src.empty())
        return;
    // The destination is the bitmap's whole mapped box cut to the screen clip.
    const box<float, 2> dst = intersection(local_to_screen_space(whole), screen_bounds);
    target->render_bitmap(b, dst, src, style_for(mode));
}

void render_context::fill(unsigned int colour, render_modes::type mode) const {
    // Empty or inverted local bounds draw nothing; otherwise the whole screen clip is filled.
    if (bounds.max.x - bounds.min.x > 0 && bounds.max.y - bounds.min.y > 0)
        target->render_rect(colour, boost::optional<box<float, 2>>(screen_bounds), style_for(mode));
}

box<int, 2> render_context::clip_box() const {
    return truncated(local_to_screen_space(bounds));
}

void render_context::render_clipped(const vertex_quad& vertices, const bitmap* source,
                                    render_modes::type mode) const {
    target->render_clipped_quad(vertices, source, style_for(mode), clip_box());
}

void render_context::render_quad(const boost::array<basic_vertex<float>, 4>& vertices, const bitmap* source,
                                 render_modes::type mode) const {
    vertex_quad mapped;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const vector<float, 2> p = local_to_screen_space(vector<float, 2>(vertices[i].x, vertices[i].y));
        mapped[i] = to_vertex(basic_vertex<float>{p.x, p.y, vertices[i].u, vertices[i].v});
    }
    render_clipped(mapped, source, mode);
}

void render_context::render_quad(const boost::array<basic_vertex<int>, 4>& vertices, const bitmap* source,
                                 render_modes::type mode) const {
    vertex_quad mapped;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Integer vertices are 16.16 positions; u and v pass through unchanged.
        const vector<int, 2> p = subpixel_local_to_screen_space(vector<int, 2>(vertices[i].x, vertices[i].y));
        mapped[i] = basic_vertex<int>{p.x, p.y, vertices[i].u, vertices[i].v};
    }
    render_clipped(mapped, source, mode);
}

void render_context::render_reflection(int line, bool) const {
    // With the axes swapped, the vertical screen scale comes from scaling.x.
    const float scale_y = style.swap_axes ? scaling.x : scaling.y;
    const int y = int(lround(scale_y * float(line) + translation.y));
    box<int, 2> area = rounded(screen_bounds);
    log_debug("render_context::render_reflection(%s, %s)", area, y);
    // The area reaches below y only as far as the clip reaches above it: with a clip top of 100
    // and y = 150, the bottom is capped at 200. The cap uses the old top, so it must be computed
    // before min.y is moved.
    area.max.y = std::min(area.max.y, 2 * y - area.min.y);
    area.min.y = y;
    log_debug("render_context::render_reflection(%s, %s)", area, y);
    if (!area.empty())
        target->render_reflection(area, y);
}

void render_context::clear_lighting() const {
    target->clear_buffers(buffer_bits::light_map);
}

// The context is taken by value, so clipping never affects the caller's context.
void draw_bar(render_context ctx, box<int, 2> box, unsigned int colour) {
    ctx.clip(box);
    ctx.fill(colour, render_modes::normal);
}

void draw_h_line(const render_context& ctx, vector<int, 2> p, int length, unsigned int colour) {
    draw_bar(ctx, make_box(p.x, p.y, p.x + length, p.y + 1), colour);
}

void draw_v_line(const render_context& ctx, vector<int, 2> p, int length, unsigned int colour) {
    draw_bar(ctx, make_box(p.x, p.y, p.x + 1, p.y + length), colour);
}

void draw_rect(const render_context& ctx, box<int, 2> b, unsigned int colour) {
    const int l = b.min.x, t = b.min.y, r = b.max.x, bottom = b.max.y;
    // A box under 3 pixels in either direction has no interior, so it is filled whole.
    if (width(b) < 3 || height(b) < 3) {
        draw_bar(ctx, b, colour);
        return;
    }
    // The four edges never overlap. The top edge stops before the last column, the bottom edge
    // starts after the first, the left edge starts below the top row, and the right edge stops
    // above the bottom row, so each corner pixel is filled exactly once.
    draw_bar(ctx, make_box(l, t, r - 1, t + 1), colour);
    draw_bar(ctx, make_box(l + 1, bottom - 1, r, bottom), colour);
    draw_bar(ctx, make_box(l, t + 1, l + 1, bottom), colour);
    draw_bar(ctx, make_box(r - 1, t, r, bottom - 1), colour);
}

} // namespace corvane::brightloom
