#pragma once

#include "brightloom/basic_vertex.h"
#include "brightloom/render_style.h"
#include "util/box.h"

#include <boost/array.hpp>
#include <boost/rational.hpp>

namespace corvane::brightloom {

class bitmap;
class render_target;

// The front end of all drawing: a target, a style and a transform (translation, a signed
// scale per local axis and a quarter-turn axis swap) with one clip region kept both in
// local coordinates (bounds) and in target coordinates (screen_bounds). A flat value:
// copies share only the target, which must outlive them. The style's orientation flags
// follow the signs of the scaling (flip_x while local x is mirrored, flip_y while local y
// is), so a bitmap is drawn turned exactly as its box is.
class render_context {
public:
    // Draws nothing: the null target, every number 0.
    render_context();
    // The whole target at one local unit per target unit.
    explicit render_context(render_target& target);

    // Afterwards local point p addresses what p + offset addressed before.
    void translate(int dx, int dy);
    void translate(vector<int, 2> offset);
    void translate(vector<float, 2> offset);
    void translate(vector<boost::rational<int>, 2> offset);
    void flip_h();
    void flip_v();
    // n & 2 turns by a half, then n & 1 by a quarter: after rotate(1) local (x, y)
    // addresses the old (-y, x), a clockwise quarter turn where y grows downward.
    void rotate(int n);
    // Along the local axes, whatever the swap.
    void scale(float k);
    void scale(boost::rational<int> k);
    void scale(vector<float, 2> k);
    void scale(const vector<boost::rational<int>, 2>& k);
    // The area outer of the current local coordinates is addressed as inner and clipped to.
    void set_viewport(const box<float, 2>& outer, const box<float, 2>& inner);
    void set_viewport(const box<int, 2>& outer, const box<int, 2>& inner);
    void set_viewport(const box<boost::rational<int>, 2>& outer, const box<boost::rational<int>, 2>& inner);

    // Narrows the clip region; it only ever shrinks.
    void clip(box<float, 2> b);
    void clip(const box<int, 2>& b);
    void clip(int left, int top, int right, int bottom);
    void clip(const box<boost::rational<int>, 2>& b);
    // The local clip region, each value truncated toward zero.
    box<int, 2> get_bounds() const;
    int get_left_bound() const;
    int get_top_bound() const;
    int get_right_bound() const;
    int get_bottom_bound() const;

    // t acts on the source before the transforms already held.
    void transform_colors(const color_transform& t);
    void transform_colors(const color_transform& unlit, const color_transform& lit);
    // The light map no longer changes what is drawn.
    void set_fully_lit();
    void apply_alpha(unsigned char a);

    vector<float, 2> local_to_screen_space(vector<float, 2> p) const;
    box<float, 2> local_to_screen_space(const box<float, 2>& b) const;
    vector<float, 2> screen_space_to_local(vector<float, 2> q) const;
    box<float, 2> screen_space_to_local(const box<float, 2>& b) const;
    // 16.16 local to 16.16 target, counting whole local units only.
    vector<int, 2> subpixel_local_to_screen_space(vector<int, 2> p) const;

    // The bitmap's hot spot at the local origin (or at the position).
    void render_bitmap(const bitmap& b, render_modes::type mode) const;
    void render_bitmap(const bitmap& b, vector<int, 2> position, render_modes::type mode) const;
    // The bitmap's top-left pixel at the local origin, one local unit per pixel.
    void render_bitmap_ignoring_hot_spot(const bitmap& b, render_modes::type mode) const;
    // The whole clip region; only the colour's red, green and blue count.
    void fill(unsigned int colour, render_modes::type mode) const;
    void render_quad(const boost::array<basic_vertex<float>, 4>& vertices, const bitmap* source,
                     render_modes::type mode) const;
    void render_quad(const boost::array<basic_vertex<int>, 4>& vertices, const bitmap* source,
                     render_modes::type mode) const;
    // Mirrors the rows above the line into the rows below it; the flag has no effect.
    void render_reflection(int line, bool unused = false) const;
    void clear_lighting() const;

    render_target* target;
    render_style style;
    vector<float, 2> translation;
    vector<float, 2> scaling;
    box<float, 2> bounds;
    box<float, 2> screen_bounds;

private:
    vector<float, 2> to_target_vector(vector<float, 2> v) const;
    render_style style_for(render_modes::type mode) const;
    box<int, 2> clip_box() const;
    void render_clipped(const vertex_quad& vertices, const bitmap* source, render_modes::type mode) const;
};

// Outline helpers, each drawing in mode normal through clip and fill on a copy.
void draw_bar(render_context ctx, box<int, 2> box, unsigned int colour);
void draw_h_line(const render_context& ctx, vector<int, 2> p, int length, unsigned int colour);
void draw_v_line(const render_context& ctx, vector<int, 2> p, int length, unsigned int colour);
// A one-pixel outline with every pixel drawn once; a box narrower or lower than 3 is filled.
void draw_rect(const render_context& ctx, box<int, 2> b, unsigned int colour);

} // namespace corvane::brightloom
