#pragma once

#include "brightloom/raster/fixed_point.h"
#include "brightloom/raster/pixel_operations.h"
#include "brightloom/raster/pixel_rows.h"
#include "util/box.h"
#include "util/vector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// The texel columns and rows of the first and the last of n samples. The samples lie on a
// line, so all of them lie between these; when these lie inside a range, no 32-bit position
// between them wraps.
struct sample_extent {
    static sample_extent of(vector<int, 2> start, vector<int, 2> step, int n) {
        const auto ends = [n](int s, int d, std::int64_t& first, std::int64_t& last) {
            const std::int64_t a = wrapping_add(s, half(d));
            first = a >> 16;
            last = (a + std::int64_t(n - 1) * d) >> 16;
        };
        sample_extent e;
        ends(start.x, step.x, e.u_first, e.u_last);
        ends(start.y, step.y, e.v_first, e.v_last);
        return e;
    }

    bool inside(const texel_range& r) const {
        return std::min(u_first, u_last) >= r.u_first && std::max(u_first, u_last) <= r.u_last &&
               std::min(v_first, v_last) >= r.v_first && std::max(v_first, v_last) <= r.v_last;
    }

    // The smallest and the largest texel offset read, rows `pitch` apart.
    std::int64_t lowest_offset(int pitch) const { return offset(pitch, true); }
    std::int64_t highest_offset(int pitch) const { return offset(pitch, false); }

    std::int64_t u_first, u_last, v_first, v_last;

private:
    std::int64_t offset(int pitch, bool lowest) const {
        const std::int64_t rows[] = {v_first * pitch, v_last * pitch};
        const std::int64_t columns[] = {u_first, u_last};
        const auto pick = [lowest](std::int64_t a, std::int64_t b) {
            return lowest ? std::min(a, b) : std::max(a, b);
        };
        return pick(rows[0], rows[1]) + pick(columns[0], columns[1]);
    }
};

// Whether the n words from `destination` and the words from `first` to `last` are apart.
inline bool apart(const unsigned int* destination, int n, const unsigned int* first,
                  const unsigned int* last) {
    const std::uintptr_t d = reinterpret_cast<std::uintptr_t>(destination);
    return reinterpret_cast<std::uintptr_t>(first) >= d + std::uintptr_t(n) * sizeof(unsigned int) ||
           reinterpret_cast<std::uintptr_t>(last) < d;
}

// What a shape's rows need to read its textures: their pitch, the texels the shape may
// read, and whether those lie apart from every pixel of the buffer it writes that the
// shape may draw, so that its rows need not ask.
struct texture_reads {
    int pitch = 0;
    texel_range range;
    bool apart_from_buffer = false;
};

// The texture reads of a shape that may draw the pixels of the box `pixels` of the buffer,
// rows `pitch` apart, from the textures' texel (0, 0).
template <typename... Textures>
texture_reads reads_for(const unsigned int* buffer, int pitch, const box<int, 2>& pixels, int source_pitch,
                        const texel_range& range, Textures... textures) {
    // The first and the last word of the rows r0 to r1 and columns c0 to c1.
    const auto words = [](std::int64_t row_pitch, std::int64_t r0, std::int64_t r1, std::int64_t c0,
                          std::int64_t c1, std::int64_t& low, std::int64_t& high) {
        low = std::min(r0 * row_pitch, r1 * row_pitch) + c0;
        high = std::max(r0 * row_pitch, r1 * row_pitch) + c1;
    };
    std::int64_t buffer_low, buffer_high, texel_low, texel_high;
    words(pitch, pixels.min.y, pixels.max.y - 1, pixels.min.x, pixels.max.x - 1, buffer_low, buffer_high);
    words(source_pitch, range.v_first, range.v_last, range.u_first, range.u_last, texel_low, texel_high);
    const auto apart_from = [&](const unsigned int* texture) {
        const std::int64_t shift =
            (reinterpret_cast<std::intptr_t>(texture) - reinterpret_cast<std::intptr_t>(buffer)) /
            std::intptr_t(sizeof(unsigned int));
        return shift + texel_low > buffer_high || shift + texel_high < buffer_low;
    };
    return texture_reads{source_pitch, range, pixels.empty() || (apart_from(textures) && ...)};
}

// Applies Op to pixels 0 to n - 1 of the destination run, left to right. The light run is
// read only by the dual families; each source is read at the walk's offset for the pixel,
// just before the pixel is written.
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

// Op along a row of n pixels whose texels lie side by side from the sources' pointers, or
// whose sources are colours: a whole-row operation where the texels lie apart from the
// destination, else pixel by pixel.
template <typename Op, typename... Sources>
inline void apply_unit_row(unsigned int* destination, const unsigned int* light_run, int n,
                           Sources... sources) {
    if (n <= 0)
        return;
    if constexpr ((Sources::textured && ...)) {
        if ((apart(destination, n, sources.at, sources.at + (n - 1)) && ...))
            apply_row<Op>(destination, light_run, n, sources.at...);
        else
            apply_run<Op>(destination, light_run, n, unit_walk{}, sources...);
    } else {
        apply_row<Op>(destination, light_run, n, sources.color...);
    }
}

// Pixels gathered from a walk per pass of a whole-row operation.
constexpr int gather_chunk = 64;

// Op along a walk whose texels lie apart from the destination: where the operation has a
// four-pixel form and reads more than its source, the texels are gathered in chunks and
// the chunks drawn as rows; otherwise pixel by pixel.
template <typename Op, typename Walk, typename... Sources>
inline void apply_gathered(unsigned int* destination, const unsigned int* light_run, int n, Walk walk,
                           Sources... sources) {
    if constexpr (!four<Op>::defined || stores_source<Op>) {
        apply_run<Op>(destination, light_run, n, walk, sources...);
    } else {
        constexpr std::size_t count = sizeof...(Sources);
        unsigned int gathered[count][gather_chunk];
        const auto draw = [&]<std::size_t... I>(std::index_sequence<I...>) {
            for (int done = 0; done < n; done += gather_chunk) {
                const int m = std::min(gather_chunk, n - done);
                for (int k = 0; k < m; ++k) {
                    const int offset = walk.next();
                    ((gathered[I][k] = sources[offset]), ...);
                }
                apply_row<Op>(destination + done, Op::reads == family::single ? nullptr : light_run + done, m,
                              static_cast<const unsigned int*>(gathered[I])...);
            }
        };
        draw(std::index_sequence_for<Sources...>{});
    }
}

// Whether a run with this step goes along one texture row at scale 1, or at scale 2 or 4
// for an operation with a four-pixel form: the cases apply_upright_row draws.
template <typename Op> constexpr bool upright_step(vector<int, 2> step) {
    return step.y == 0 && (step.x == 65536 || ((step.x == 32768 || step.x == 16384) && four<Op>::defined));
}

template <int Repeat, typename Op, typename... Sources>
inline void apply_scaled_row(unsigned int* destination, const unsigned int* light_run, int n, int u,
                             Sources... sources) {
    int column = integer_part(u);
    if constexpr (Repeat == 1) {
        apply_row<Op>(destination, light_run, n, (sources + column)...);
    } else {
        // The pixels left on the first texel, then whole groups of Repeat.
        const int lead = std::min(n, Repeat - (u & 0xFFFF) / (65536 / Repeat));
        if (lead < Repeat) {
            for (int k = 0; k < lead; ++k)
                apply_row<Op>(destination + k, Op::reads == family::single ? nullptr : light_run + k, 1,
                              (sources + column)...);
            destination += lead;
            light_run = Op::reads == family::single ? nullptr : light_run + lead;
            n -= lead;
            ++column;
        }
        apply_repeated_row<Repeat, Op>(destination, light_run, n, (sources + column)...);
    }
}

// Op along a run of n pixels with an upright step (upright_step) whose texels lie apart
// from the destination: pixel 0 samples u (16.16) in the rows the sources point to.
template <typename Op, typename... Sources>
inline void apply_upright_row(unsigned int* destination, const unsigned int* light_run, int n, int step_x,
                              int u, Sources... rows) {
    if (step_x == 65536)
        apply_scaled_row<1, Op>(destination, light_run, n, u, rows...);
    else if constexpr (four<Op>::defined) {
        if (step_x == 32768)
            apply_scaled_row<2, Op>(destination, light_run, n, u, rows...);
        else
            apply_scaled_row<4, Op>(destination, light_run, n, u, rows...);
    }
}

// Applies Op along n pixels whose samples start at `start` and move by `step` (16.16), the
// texels kept inside the range. Runs along one texture row, or one texel per pixel, take
// cheaper walks with the same samples; texels that share memory with the destination are
// read pixel by pixel.
template <typename Op, typename... Sources>
inline void apply_textured_run(unsigned int* destination, const unsigned int* light_run, int n,
                               const texture_reads& reads, vector<int, 2> start, vector<int, 2> step,
                               Sources... sources) {
    const int source_pitch = reads.pitch;
    const sample_extent extent = sample_extent::of(start, step, n);
    if (!extent.inside(reads.range)) {
        apply_run<Op>(destination, light_run, n, clamped_walk(source_pitch, start, step, reads.range),
                      sources...);
        return;
    }
    if (!reads.apart_from_buffer && !(apart(destination, n, sources.at + extent.lowest_offset(source_pitch),
                                            sources.at + extent.highest_offset(source_pitch)) &&
                                      ...)) {
        apply_run<Op>(destination, light_run, n, stepped_walk(source_pitch, start, step), sources...);
        return;
    }
    if (step.y != 0) {
        apply_gathered<Op>(destination, light_run, n, stepped_walk(source_pitch, start, step), sources...);
        return;
    }
    const int row = int(extent.v_first) * source_pitch;
    if (upright_step<Op>(step))
        apply_upright_row<Op>(destination, light_run, n, step.x, wrapping_add(start.x, half(step.x)),
                              (sources.at + row)...);
    else
        apply_gathered<Op>(destination, light_run, n, row_walk(start.x, step.x), sources.shifted(row)...);
}

} // namespace corvane::brightloom::raster
