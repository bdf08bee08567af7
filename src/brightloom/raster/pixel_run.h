#pragma once

#include "brightloom/raster/fixed_point.h"
#include "brightloom/raster/pixel_operations.h"
#include "util/vector.h"

#include <algorithm>
#include <cstdint>

// The row engine of every shape: one operation applied along a run of destination
// pixels, its sources read at the offsets a walk gives.

namespace corvane::brightloom::raster {

// Texels read at an offset from a pointer.
struct texels {
    static constexpr bool textured = true;
    const unsigned int* at;
    unsigned int operator[](int offset) const { return at[offset]; }
    texels shifted(int offset) const { return texels{at + offset}; }
};

// One colour at every offset.
struct solid {
    static constexpr bool textured = false;
    unsigned int color;
    unsigned int operator[](int) const { return color; }
    solid shifted(int) const { return *this; }
};

// Offsets 0, 1, 2, ...: a row of texels taken one per pixel.
struct unit_walk {
    int next() { return offset++; }
    int offset = 0;
};

// A 16.16 texture position from a start by a step per pixel, at the middle of each pixel:
// pixel k samples u = start.x + half(step.x) + k * step.x, and v alike.
class texture_position {
public:
    texture_position(vector<int, 2> start, vector<int, 2> step)
        : u(std::uint32_t(wrapping_add(start.x, half(step.x)))),
          v(std::uint32_t(wrapping_add(start.y, half(step.y)))), du(std::uint32_t(step.x)),
          dv(std::uint32_t(step.y)) {}

    int column() const { return integer_part(int(u)); }
    int row() const { return integer_part(int(v)); }
    void advance() {
        u += du;
        v += dv;
    }

private:
    // Unsigned so that the steps wrap as the signed 32-bit positions they stand for.
    std::uint32_t u, v, du, dv;
};

// Offsets column + pitch * row of the texel under each pixel.
class stepped_walk {
public:
    stepped_walk(int source_pitch, vector<int, 2> start, vector<int, 2> step)
        : position(start, step), pitch(source_pitch) {}

    int next() {
        const int offset = position.column() + pitch * position.row();
        position.advance();
        return offset;
    }

private:
    texture_position position;
    int pitch;
};

// The texel columns and rows, first to last, that a shape may read: the source its corners'
// texture positions span, whose largest position is exclusive (a corner on it lies on the
// texel boundary past the source). Floored steps can carry a sample below the smallest
// position, and a step truncated to 0 can leave one on the largest; both lie outside.
struct texel_range {
    int u_first = 0, u_last = 0, v_first = 0, v_last = 0;
};

template <typename Vertex> texel_range spanned_texels(const Vertex* vertices, int n) {
    int u_min = vertices[0].u, u_max = u_min, v_min = vertices[0].v, v_max = v_min;
    for (int k = 1; k < n; ++k) {
        u_min = std::min(u_min, vertices[k].u);
        u_max = std::max(u_max, vertices[k].u);
        v_min = std::min(v_min, vertices[k].v);
        v_max = std::max(v_max, vertices[k].v);
    }
    // A source of no width keeps its one texel.
    const auto last = [](int first, int max) { return std::max(first, int((std::int64_t(max) - 1) >> 16)); };
    return texel_range{integer_part(u_min), last(integer_part(u_min), u_max), integer_part(v_min),
                       last(integer_part(v_min), v_max)};
}

// A stepped walk whose texel column and row are moved to the nearest ones in the range when
// rounding has carried them outside it; inside the range nothing changes.
class clamped_walk {
public:
    clamped_walk(int source_pitch, vector<int, 2> start, vector<int, 2> step, const texel_range& range)
        : position(start, step), pitch(source_pitch), range(range) {}

    int next() {
        const int column = std::clamp(position.column(), range.u_first, range.u_last);
        const int row = std::clamp(position.row(), range.v_first, range.v_last);
        position.advance();
        return column + pitch * row;
    }

private:
    texture_position position;
    int pitch;
    texel_range range;
};

// Offsets u >> 16 along one texture row, for steps that keep v.
class row_walk {
public:
    row_walk(int start_u, int step_u) : position(vector<int, 2>(start_u, 0), vector<int, 2>(step_u, 0)) {}

    int next() {
        const int offset = position.column();
        position.advance();
        return offset;
    }

private:
    texture_position position;
};

// Whether all n samples of a walk lie inside the range. They lie on a line, so its two
// ends decide; between two ends inside the range no 32-bit position wraps.
inline bool walk_inside(const texel_range& range, vector<int, 2> start, vector<int, 2> step, int n) {
    const auto inside = [n](int s, int d, int first, int last) {
        const std::int64_t a = wrapping_add(s, half(d));
        const std::int64_t b = a + std::int64_t(n - 1) * d;
        return (std::min(a, b) >> 16) >= first && (std::max(a, b) >> 16) <= last;
    };
    return inside(start.x, step.x, range.u_first, range.u_last) &&
           inside(start.y, step.y, range.v_first, range.v_last);
}

// Applies Op to pixels 0 to n - 1 of the destination run, left to right. The light run is
// read only by the dual families; each source is read at the walk's offset for the pixel.
template <typename Op, typename Walk, typename... Sources>
inline void apply_run(unsigned int* destination, const unsigned int* light_run, int n, Walk walk,
                      Sources... sources) {
    for (int k = 0; k < n; ++k) {
        const int offset = walk.next();
        if constexpr (Op::reads == family::single)
            Op::apply(destination[k], sources[offset]...);
        else
            Op::apply(destination[k], light_run[k], sources[offset]...);
    }
}

// Applies Op along n pixels whose samples start at `start` and move by `step` (16.16), the
// texels kept inside the range. A run along one texture row, or one texel per pixel, takes
// a cheaper walk with the same samples.
template <typename Op, typename... Sources>
inline void apply_textured_run(unsigned int* destination, const unsigned int* light_run, int n,
                               int source_pitch, vector<int, 2> start, vector<int, 2> step,
                               const texel_range& range, Sources... sources) {
    if (!walk_inside(range, start, step, n)) {
        apply_run<Op>(destination, light_run, n, clamped_walk(source_pitch, start, step, range), sources...);
        return;
    }
    if (step.y != 0) {
        apply_run<Op>(destination, light_run, n, stepped_walk(source_pitch, start, step), sources...);
        return;
    }
    const int row = integer_part(start.y) * source_pitch;
    if (step.x == 65536)
        apply_run<Op>(destination, light_run, n, unit_walk{},
                      sources.shifted(row + integer_part(wrapping_add(start.x, half(step.x))))...);
    else
        apply_run<Op>(destination, light_run, n, row_walk(start.x, step.x), sources.shifted(row)...);
}

} // namespace corvane::brightloom::raster
