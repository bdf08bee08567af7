#pragma once

// The scaled-block and polygon walks restated plainly, each row's values computed from its
// edge's start by one 64-bit product instead of stepped, giving the pixels a draw covers and
// the texel each takes; small canvases and textures to draw the worked examples on; and
// random shapes inside random buffers whose drawn results are predicted from the walks and
// the reference operations.

#include "brightloom/basic_vertex.h"
#include "brightloom/raster/raster_scenes.h"
#include "util/box.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace corvane::brightloom::testing_support {

// A 16.16 value.
inline int fixed(double v) {
    return int(std::lround(v * 65536));
}
inline basic_vertex<int> vertex(double x, double y, double u = 0, double v = 0) {
    return basic_vertex<int>{fixed(x), fixed(y), fixed(u), fixed(v)};
}

namespace walk {

// The low 32 bits as a signed value: the wrap-around of the kernels' arithmetic.
inline std::int64_t w32(std::int64_t v) {
    return std::int64_t(std::int32_t(std::uint32_t(std::uint64_t(v))));
}
inline std::int64_t floor_of(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (q * b != a && (a < 0) != (b < 0))
        --q;
    return w32(q);
}
inline std::int64_t trunc_of(std::int64_t a, std::int64_t b) {
    return w32(a / b);
}
inline std::int64_t half_of(std::int64_t s) {
    return floor_of(s, 2);
}
inline int whole(std::int64_t fixed) {
    return int(floor_of(fixed, 65536));
}

// A pixel a draw covers and the texel column and row it takes.
struct sample {
    int column, row, u, v;
    friend bool operator==(const sample&, const sample&) = default;
};

// Texel columns and rows are held within those the vertices span, the largest position
// exclusive.
struct bounds {
    int u_first, u_last, v_first, v_last;

    static bounds of(const basic_vertex<int>* vs, int n) {
        std::int64_t u0 = vs[0].u, u1 = u0, v0 = vs[0].v, v1 = v0;
        for (int k = 1; k < n; ++k) {
            u0 = std::min<std::int64_t>(u0, vs[k].u);
            u1 = std::max<std::int64_t>(u1, vs[k].u);
            v0 = std::min<std::int64_t>(v0, vs[k].v);
            v1 = std::max<std::int64_t>(v1, vs[k].v);
        }
        return bounds{whole(u0), std::max(whole(u0), whole(u1 - 1)), whole(v0),
                      std::max(whole(v0), whole(v1 - 1))};
    }
    sample at(int column, int row, std::int64_t u, std::int64_t v) const {
        return sample{column, row, std::clamp(whole(u), u_first, u_last),
                      std::clamp(whole(v), v_first, v_last)};
    }
};

// Samples of a span from column a, w pixels wide, its texture from s to e, step rounded by
// `round`, kept to the columns [x0, x1).
template <typename Round>
void span_samples(std::vector<sample>& out, const bounds& b, int row, int a, int w, std::int64_t su,
                  std::int64_t sv, std::int64_t eu, std::int64_t ev, int x0, int x1, Round round) {
    const std::int64_t du = round(w32(eu - su), w), dv = round(w32(ev - sv), w);
    for (int j = 0; j < w; ++j)
        if (a + j >= x0 && a + j < x1)
            out.push_back(b.at(a + j, row, w32(su + half_of(du) + j * du), w32(sv + half_of(dv) + j * dv)));
}

// The block: corners in row order; never a column left of 0.
inline std::vector<sample> block(const vertex_quad& q) {
    std::vector<sample> out;
    const int top = whole(q[0].y), rows = whole(q[2].y) - top;
    const bounds b = bounds::of(q.data(), 4);
    const auto step = [rows](std::int64_t from, std::int64_t to) { return floor_of(w32(to - from), rows); };
    for (int j = 0; j < rows; ++j) {
        const auto along = [&](std::int64_t from, std::int64_t to, bool half) {
            const std::int64_t s = step(from, to);
            return w32(from + (half ? half_of(s) : 0) + j * s);
        };
        const std::int64_t lx = along(q[0].x, q[2].x, false), rx = along(q[1].x, q[3].x, false);
        const int a = whole(lx), w = whole(rx) - a;
        if (w > 0)
            span_samples(out, b, top + j, a, w, along(q[0].u, q[2].u, true), along(q[0].v, q[2].v, true),
                         along(q[1].u, q[3].u, true), along(q[1].v, q[3].v, true), 0, INT_MAX, floor_of);
    }
    return out;
}

// The convex outline's x, u and v in `row` on the chain that leaves the top vertex in
// `direction`: on the first edge of that chain that ends below the row.
struct chain_values {
    bool found;
    std::int64_t x, u, v;
};
inline chain_values chain_at(const std::vector<basic_vertex<int>>& vs, int top, int direction, int row) {
    const int n = int(vs.size());
    int k = top;
    for (int step = 0; step < n; ++step) {
        const int next = ((k + direction) % n + n) % n;
        const int r0 = whole(vs[std::size_t(k)].y), r1 = whole(vs[std::size_t(next)].y);
        if (r1 > row) {
            if (r0 > row)
                return {false, 0, 0, 0};
            const auto along = [&](std::int64_t from, std::int64_t to) {
                const std::int64_t s = floor_of(w32(to - from), r1 - r0);
                return w32(from + half_of(s) + std::int64_t(row - r0) * s);
            };
            const basic_vertex<int>&p = vs[std::size_t(k)], &q = vs[std::size_t(next)];
            return {true, along(p.x, q.x), along(p.u, q.u), along(p.v, q.v)};
        }
        k = next;
    }
    return {false, 0, 0, 0};
}

// The convex polygon's samples inside the clip box; never a column or row below 0.
inline std::vector<sample> polygon(const std::vector<basic_vertex<int>>& vs, const box<int, 2>& clip) {
    std::vector<sample> out;
    if (vs.empty())
        return out;
    int top = 0, bottom_row = INT_MIN;
    for (int k = 0; k < int(vs.size()); ++k) {
        if (vs[std::size_t(k)].y < vs[std::size_t(top)].y)
            top = k;
        bottom_row = std::max(bottom_row, whole(vs[std::size_t(k)].y));
    }
    const bounds b = bounds::of(vs.data(), int(vs.size()));
    const int x0 = std::max(clip.min.x, 0), y0 = std::max(clip.min.y, 0);
    for (int row = std::max(whole(vs[std::size_t(top)].y), y0); row < std::min(bottom_row, clip.max.y);
         ++row) {
        const chain_values l = chain_at(vs, top, -1, row), r = chain_at(vs, top, 1, row);
        if (!l.found || !r.found)
            continue;
        const chain_values& s = l.x < r.x ? l : r;
        const chain_values& e = l.x < r.x ? r : l;
        const int a = whole(s.x), w = whole(e.x) - a;
        if (w > 0)
            span_samples(out, b, row, a, w, s.u, s.v, e.u, e.v, x0, clip.max.x, trunc_of);
    }
    return out;
}

inline const box<int, 2> everywhere = make_box(INT_MIN, INT_MIN, INT_MAX, INT_MAX);

} // namespace walk

// A colour and a light buffer of width x height pixels, rows `pitch` apart.
struct canvas {
    canvas(int width, int height, unsigned int fill = background, unsigned int light_fill = 0)
        : width(width), height(height), pitch(width), color(std::size_t(width * height), fill),
          light(std::size_t(width * height), light_fill) {}

    static constexpr unsigned int background = 0xDEADBEEFu;

    unsigned int& at(int x, int y) { return color[std::size_t(y * pitch + x)]; }

    // One string per row, '#' where the colour is not the background.
    std::vector<std::string> coverage() const {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string r;
            for (int x = 0; x < width; ++x)
                r += color[std::size_t(y * pitch + x)] == background ? '.' : '#';
            rows.push_back(r);
        }
        return rows;
    }

    // The values of row y from column `from`, `count` of them.
    std::vector<unsigned int> row(int y, int from, int count) const {
        const auto begin = color.begin() + y * pitch + from;
        return std::vector<unsigned int>(begin, begin + count);
    }

    int width, height, pitch;
    std::vector<unsigned int> color, light;
};

// A texture whose texel (x, y) holds x + 16 * y, so that a copy shows which texel each
// pixel took.
inline std::vector<unsigned int> numbered_texture(int width, int height) {
    std::vector<unsigned int> t(std::size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t[std::size_t(y * width + x)] = unsigned(x + 16 * y);
    return t;
}
inline unsigned int texel_id(int x, int y) {
    return unsigned(x + 16 * y);
}

// Random buffers with random textures held tightly, so that any read past them is seen by
// the sanitizer, and the buffers a list of samples predicts for a variant.
struct shape_scene {
    int width = 0, height = 0;
    std::vector<unsigned int> color, light;
    int texture_width = 0, texture_height = 0;
    std::vector<unsigned int> texture0, texture1;
    unsigned int color0 = 0, color1 = 0;

    // Random buffers of the size, and a random texture of the size given or, for 0, of a
    // random size.
    static shape_scene random(pixel_source& rng, int width, int height, int texture_width = 0,
                              int texture_height = 0) {
        shape_scene s;
        s.width = width;
        s.height = height;
        s.color = rng.pixels(std::size_t(width * height));
        s.light = rng.lights(std::size_t(width * height));
        s.texture_width = texture_width  ? texture_width
                          : rng.below(2) ? rng.between(1, 9)
                                         : rng.between(10, 40);
        s.texture_height = texture_height ? texture_height
                           : rng.below(2) ? rng.between(1, 9)
                                          : rng.between(10, 40);
        s.texture0 = rng.pixels(std::size_t(s.texture_width * s.texture_height));
        s.texture1 = rng.partners(s.texture0);
        s.color0 = rng.pixel();
        s.color1 = rng.below(3) == 0 ? s.color0 : rng.partner(s.color0);
        return s;
    }

    // A texture position anywhere in the texture, its exclusive far edges included; often
    // on a texel boundary, or a few 65536ths off one.
    vector<int, 2> texture_position(pixel_source& rng) const {
        const auto along = [&](int texels) {
            const int boundary = rng.between(0, texels) * 65536;
            switch (rng.below(3)) {
            case 0:
                return boundary;
            case 1:
                return std::clamp(boundary + rng.between(-3, 3), 0, texels * 65536);
            default:
                return rng.between(0, texels * 65536);
            }
        };
        return vector<int, 2>(along(texture_width), along(texture_height));
    }

    // Texture positions that follow the positions as a bitmap drawn at a scale gives them:
    // u = u0 + (x - least x) / k, mirrored or not, v alike, each k 1, 2, 4 or 1/2; false
    // when that source does not fit in the texture.
    template <typename Vertices> bool mapped_corners(pixel_source& rng, Vertices& vs) const {
        const auto axis = [&](int basic_vertex<int>::*position, int basic_vertex<int>::*texture, int texels) {
            std::int64_t least = vs[0].*position, most = least;
            for (const basic_vertex<int>& v : vs) {
                least = std::min<std::int64_t>(least, v.*position);
                most = std::max<std::int64_t>(most, v.*position);
            }
            const std::int64_t per_pixel[] = {65536, 32768, 16384, 131072};
            const std::int64_t k = per_pixel[rng.below(4)];
            const std::int64_t length = (most - least) * k / 65536,
                               room = std::int64_t(texels) * 65536 - length;
            if (room < 0)
                return false;
            const std::int64_t origin =
                rng.below(2) ? rng.between(0, int(room / 65536)) * 65536 : rng.between(0, int(room));
            const bool mirrored = rng.below(3) == 0;
            for (basic_vertex<int>& v : vs) {
                const std::int64_t along = (v.*position - least) * k / 65536;
                v.*texture = int(origin + (mirrored ? length - along : along));
            }
            return true;
        };
        return axis(&basic_vertex<int>::x, &basic_vertex<int>::u, texture_width) &&
               axis(&basic_vertex<int>::y, &basic_vertex<int>::v, texture_height);
    }

    // Texture positions at the corners: as a bitmap drawn at a scale gives them, independent,
    // or all within a few 65536ths of one point, so that rounding carries samples past
    // them. The source they span is never empty on the texture's far edge (it would lie
    // wholly outside the texture).
    template <typename Vertices> void texture_corners(pixel_source& rng, Vertices& vs) const {
        if (rng.below(2) == 0 && mapped_corners(rng, vs))
            return;
        const bool close = rng.below(4) == 0;
        const vector<int, 2> centre = texture_position(rng);
        const auto near = [&](int c, int texels) {
            return std::clamp(c + rng.between(-2, 2), 0, texels * 65536);
        };
        for (basic_vertex<int>& v : vs) {
            const vector<int, 2> t =
                close ? vector<int, 2>(near(centre.x, texture_width), near(centre.y, texture_height))
                      : texture_position(rng);
            v.u = t.x;
            v.v = t.y;
        }
        if (std::all_of(vs.begin(), vs.end(),
                        [&](const basic_vertex<int>& v) { return v.u == texture_width * 65536; }))
            vs[0].u -= rng.between(1, 65536);
        if (std::all_of(vs.begin(), vs.end(),
                        [&](const basic_vertex<int>& v) { return v.v == texture_height * 65536; }))
            vs[0].v -= rng.between(1, 65536);
    }

    shape_scene expected(const variant_entry& v, bool textured,
                         const std::vector<walk::sample>& samples) const {
        shape_scene e = *this;
        for (const walk::sample& s : samples) {
            const std::size_t d = std::size_t(s.row * width + s.column);
            const std::size_t t = std::size_t(s.v * texture_width + s.u);
            const unsigned int s0 = textured ? texture0[t] : color0;
            const unsigned int s1 = textured ? texture1[t] : color1;
            std::vector<unsigned int>& out = v.target == writes::light ? e.light : e.color;
            out[d] = v.op(out[d], light[d], s0, s1);
        }
        return e;
    }
};

// Premultiplied pixels only: blends of them stay premultiplied, so they can be drawn onto
// themselves again.
inline std::vector<unsigned int> premultiplied_pixels(pixel_source& rng, std::size_t n) {
    std::vector<unsigned int> v(n);
    for (unsigned int& p : v)
        p = rng.colour_bytes(rng.transparency());
    return v;
}

// The colour buffer after a single-source variant that writes it drew the samples in order
// from texels in the same buffer (rows `width` apart), each read just before its pixel is
// written.
inline std::vector<unsigned int> drawn_onto_itself(std::vector<unsigned int> buffer, int width,
                                                   const variant_entry& v,
                                                   const std::vector<walk::sample>& samples) {
    for (const walk::sample& s : samples) {
        unsigned int& d = buffer[std::size_t(s.row * width + s.column)];
        d = v.op(d, 0, buffer[std::size_t(s.v * width + s.u)], 0);
    }
    return buffer;
}

// Buffers mostly a few pixels wide, sometimes wider than a gathered chunk of a row.
inline shape_scene random_scene(pixel_source& rng) {
    const int width = rng.below(6) == 0 ? rng.between(60, 160) : rng.between(1, 24);
    return shape_scene::random(rng, width, rng.between(1, 20));
}

// The outline in either winding, starting at any of its vertices.
inline std::vector<basic_vertex<int>> any_start(pixel_source& rng, std::vector<basic_vertex<int>> vs) {
    if (rng.below(2))
        std::reverse(vs.begin(), vs.end());
    std::rotate(vs.begin(), vs.begin() + rng.below(int(vs.size())), vs.end());
    return vs;
}

// Buffers for a bitmap section drawn at scale 1, 2, 4 or 1/2, rows up to 160 pixels, with
// a texture large enough for any of them.
inline shape_scene bitmap_scene(pixel_source& rng) {
    const int width = rng.below(3) == 0 ? rng.between(60, 160) : rng.between(1, 24),
              height = rng.between(1, 12);
    return shape_scene::random(rng, width, height, 2 * width + 3, 2 * height + 3);
}

// The corners of a destination box on whole pixels inside a bitmap scene's buffers, listed
// top-left, top-right, bottom-right, bottom-left, with source positions as the bitmap
// drawn at a scale gives them (outline order; the block takes them as 0, 1, 3, 2).
inline std::vector<basic_vertex<int>> bitmap_corners(pixel_source& rng, const shape_scene& s) {
    const int x0 = rng.between(0, s.width - 1), x1 = rng.between(x0 + 1, s.width);
    const int y0 = rng.between(0, s.height - 1), y1 = rng.between(y0 + 1, s.height);
    std::vector<basic_vertex<int>> vs = {vertex(x0, y0), vertex(x1, y0), vertex(x1, y1), vertex(x0, y1)};
    s.mapped_corners(rng, vs);
    return vs;
}

// A convex outline inside the area (by default the buffers, [0, width] x [0, height]):
// three or four points on an ellipse or an axis-aligned rectangle on whole pixels or
// quarters of one, in either winding and starting at any of them, with random texture positions.
inline std::vector<basic_vertex<int>> random_convex(pixel_source& rng, const shape_scene& s,
                                                    const box<int, 2>& area) {
    std::vector<basic_vertex<int>> vs;
    const auto fraction = [&](double from, double to) {
        return from + (to - from) * rng.between(0, 1000) / 1000.0;
    };
    const auto quarter = [&](int from, int to) { return rng.between(from * 4, to * 4) / 4.0; };
    if (rng.below(4) == 0) {
        const int x0 = rng.between(area.min.x, area.max.x), x1 = rng.between(area.min.x, area.max.x);
        const int y0 = rng.between(area.min.y, area.max.y), y1 = rng.between(area.min.y, area.max.y);
        vs = {vertex(x0, y0), vertex(x1, y0), vertex(x1, y1), vertex(x0, y1)};
    } else if (rng.below(3) == 0) {
        const double x0 = quarter(area.min.x, area.max.x), x1 = quarter(area.min.x, area.max.x);
        const double y0 = quarter(area.min.y, area.max.y), y1 = quarter(area.min.y, area.max.y);
        vs = {vertex(x0, y0), vertex(x1, y0), vertex(x1, y1), vertex(x0, y1)};
    } else {
        const double cx = area.min.x + fraction(0.2, 0.8) * width(area);
        const double cy = area.min.y + fraction(0.2, 0.8) * height(area);
        const double rx = std::min(cx - area.min.x, area.max.x - cx) * fraction(0.3, 1);
        const double ry = std::min(cy - area.min.y, area.max.y - cy) * fraction(0.3, 1);
        const int n = rng.between(3, 4);
        const double turn = 2 * 3.14159265358979 / n;
        const double phase = fraction(0, turn);
        for (int k = 0; k < n; ++k) {
            const double a = phase + k * turn + fraction(-0.3, 0.3) * turn;
            vs.push_back(vertex(cx + rx * std::cos(a), cy + ry * std::sin(a)));
        }
    }
    s.texture_corners(rng, vs);
    return any_start(rng, vs);
}

inline std::vector<basic_vertex<int>> random_convex(pixel_source& rng, const shape_scene& s) {
    return random_convex(rng, s, make_box(0, 0, s.width, s.height));
}

// A block inside the buffers: whole-pixel rows, each side's x at the top and the bottom
// anywhere in [0, width] with the right one not left of the left one (so that in between
// it never falls left of it by more than rounding), random texture positions.
inline vertex_quad random_block(pixel_source& rng, const shape_scene& s) {
    vertex_quad q;
    int y0 = rng.between(0, s.height), y1 = rng.between(0, s.height);
    if (y1 < y0 && rng.below(4))
        std::swap(y0, y1);
    const bool upright = rng.below(2) == 0;
    // Left and right x in the top row, then in the bottom row.
    int xs[4];
    for (int k = 0; k < 4; k += 2) {
        xs[k] = rng.between(0, s.width * 65536);
        xs[k + 1] = rng.between(0, s.width * 65536);
        if (xs[k] > xs[k + 1])
            std::swap(xs[k], xs[k + 1]);
    }
    if (upright) {
        xs[0] = xs[2] = xs[0] / 65536 * 65536;
        xs[1] = xs[3] = xs[1] / 65536 * 65536;
    }
    for (int k = 0; k < 4; ++k) {
        q[std::size_t(k)].x = xs[k];
        q[std::size_t(k)].y = (k < 2 ? y0 : y1) * 65536 + (upright ? 0 : rng.between(0, 65535));
    }
    s.texture_corners(rng, q);
    return q;
}

} // namespace corvane::brightloom::testing_support
