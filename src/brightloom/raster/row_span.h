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

// The texture reads of a shape with these vertices drawn in rows first_row to end_row - 1
// and within the columns: the texels its vertices span, and whether they lie apart from
// the pixels it may draw (its vertices' columns, widened for edges rounded past them).
template <typename Vertex, typename... Sources>
texture_reads shape_reads(const unsigned int* destination, int pitch, const Vertex* vertices, int n,
                          int first_row, int end_row, column_range columns, int source_pitch,
                          Sources... sources) {
    if constexpr (!(Sources::textured && ...)) {
        return texture_reads{};
    } else {
        int x_min = vertices[0].x, x_max = x_min;
        for (int k = 1; k < n; ++k) {
            x_min = std::min(x_min, vertices[k].x);
            x_max = std::max(x_max, vertices[k].x);
        }
        const int first_column = std::max(integer_part(x_min) - 2, columns.first);
        const int end_column = std::min(std::int64_t(integer_part(x_max)) + 1, std::int64_t(columns.end));
        return reads_for(destination, pitch, make_box(first_column, first_row, int(end_column), end_row),
                         source_pitch, spanned_texels(vertices, n), sources.at...);
    }
}

// The texture step of the last span, which the next rows of a shape often share: the
// division is made only when the change of u or v or the width differs.
template <int (*Divide)(int, int)> class span_step {
public:
    vector<int, 2> of(const span& s) {
        const vector<int, 2> change(wrapping_sub(s.end.x, s.start.x), wrapping_sub(s.end.y, s.start.y));
        if (s.width != width || !(change == last_change)) {
            width = s.width;
            last_change = change;
            step = vector<int, 2>(Divide(change.x, width), Divide(change.y, width));
        }
        return step;
    }

private:
    int width = 0;
    vector<int, 2> last_change, step;
};

// Draws `rows` rows from the span's row down, each the span's columns inside `columns`,
// the texture positions of each row moved by `row_step` from the row above (the rows
// between two edges that do not lean and keep their texture difference). The texture step
// is (end - start) / width over the uncut width, rounded by Divide, and a start cut off on
// the left is advanced by one multiplication, so every drawn pixel takes the texel it has
// in the whole span. Untextured sources compute no texture positions.
template <typename Op, int (*Divide)(int, int), typename... Sources>
void draw_spans(unsigned int* destination, const unsigned int* light, int pitch, const span& s, int rows,
                vector<int, 2> row_step, column_range columns, const texture_reads& reads,
                span_step<Divide>& steps, Sources... sources) {
    const int first = std::max(s.first, columns.first);
    const int count = std::min(s.first + s.width, columns.end) - first;
    if (count <= 0)
        return;
    const auto row_at = [&](int r) { return (std::ptrdiff_t(s.row) + r) * pitch + first; };
    const auto light_at = [&](int r) { return Op::reads == family::single ? nullptr : light + row_at(r); };
    if (rows > 1)
        for (int r = 0; r < rows; ++r) {
            prefetch_row(destination + row_at(r), count);
            if constexpr (Op::reads != family::single)
                prefetch_row(light_at(r), count);
        }
    if constexpr ((Sources::textured && ...)) {
        const vector<int, 2> step = steps.of(s);
        const int cut = first - s.first;
        const vector<int, 2> start(wrapping_add(s.start.x, wrapping_mul(cut, step.x)),
                                   wrapping_add(s.start.y, wrapping_mul(cut, step.y)));
        const auto start_of = [&](int r) {
            return vector<int, 2>(wrapping_add(start.x, wrapping_mul(r, row_step.x)),
                                  wrapping_add(start.y, wrapping_mul(r, row_step.y)));
        };
        // Rows along one texture row at scale 1, 2 or 4 whose samples all lie in the range
        // (they lie on a plane, so its corners decide) and apart from the buffer go straight
        // to their row operation.
        const bool direct = reads.apart_from_buffer && upright_step<Op>(step) &&
                            sample_extent::of(start, step, count).inside(reads.range) &&
                            sample_extent::of(start_of(rows - 1), step, count).inside(reads.range);
        for (int r = 0; r < rows; ++r) {
            const vector<int, 2> at = start_of(r);
            if (direct)
                apply_upright_row<Op>(destination + row_at(r), light_at(r), count, step.x,
                                      wrapping_add(at.x, half(step.x)),
                                      (sources.at + integer_part(at.y) * reads.pitch)...);
            else
                apply_textured_run<Op>(destination + row_at(r), light_at(r), count, reads, at, step,
                                       sources...);
        }
    } else {
        for (int r = 0; r < rows; ++r)
            apply_unit_row<Op>(destination + row_at(r), light_at(r), count, sources...);
    }
}

} // namespace corvane::brightloom::raster
