#pragma once

#include "brightloom/raster/pixel_run.h"

#include <algorithm>
#include <climits>
#include <cstddef>

// A row of a scaled or polygon shape: its run of pixels, cut to the columns a draw may
// touch, with the texture walked from the run's left end as if it were not cut.

namespace corvane::brightloom::raster {

// Columns first to first + width - 1 of a row, with the 16.16 texture positions at the left
// edge of the first pixel (start) and of the pixel after the last (end).
struct span {
    int row, first, width;
    vector<int, 2> start, end;
};

// The columns a draw may write, first to end - 1.
struct column_range {
    int first, end;
};

// Columns left of the buffer are never written; its width is the caller's to keep.
constexpr column_range buffer_columns{0, INT_MAX};

// Draws the pixels of the span inside the columns. The texture step is (end - start) / width
// over the uncut width, rounded by Divide, and a start cut off on the left is advanced by
// one multiplication, so every drawn pixel takes the texel it has in the whole span.
// Untextured sources compute no texture positions.
template <typename Op, int (*Divide)(int, int), typename... Sources>
void draw_span(unsigned int* destination, const unsigned int* light, int pitch, int source_pitch,
               const span& s, column_range columns, const texel_range& range, Sources... sources) {
    const int first = std::max(s.first, columns.first);
    const int count = std::min(s.first + s.width, columns.end) - first;
    if (count <= 0)
        return;
    const std::ptrdiff_t at = std::ptrdiff_t(s.row) * pitch + first;
    const unsigned int* light_run = Op::reads == family::single ? nullptr : light + at;
    if constexpr ((Sources::textured && ...)) {
        const vector<int, 2> step(Divide(wrapping_sub(s.end.x, s.start.x), s.width),
                                  Divide(wrapping_sub(s.end.y, s.start.y), s.width));
        const int cut = first - s.first;
        const vector<int, 2> start(wrapping_add(s.start.x, wrapping_mul(cut, step.x)),
                                   wrapping_add(s.start.y, wrapping_mul(cut, step.y)));
        apply_textured_run<Op>(destination + at, light_run, count, source_pitch, start, step, range,
                               sources...);
    } else {
        apply_run<Op>(destination + at, light_run, count, unit_walk{}, sources...);
    }
}

} // namespace corvane::brightloom::raster
