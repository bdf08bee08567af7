/*
 * Axis-aligned boxes in N dimensions with size, emptiness, half-open containment, overlap,
 * translation and printing; width, height and make_box serve the 2D case. A box whose min is not
 * below its max on some axis counts as empty, so results such as an intersection need no separate
 * flag.
 */
#pragma once

#include "util/vector.h"

#include <algorithm>
#include <ostream>

namespace corvane {

// An axis-aligned box from its minimum corner to its maximum corner; for integer
// boxes the maximum is exclusive.
template <typename T, std::size_t N> struct box {
    vector<T, N> min{};
    vector<T, N> max{};

    constexpr box() = default;
    constexpr box(const vector<T, N>& min, const vector<T, N>& max) : min(min), max(max) {}
    template <typename U>
    constexpr explicit box(const box<U, N>& other) : min(vector<T, N>(other.min)), max(vector<T, N>(other.max)) {}

    constexpr vector<T, N> size() const { return max - min; }
    // Uses !(min < max) so only operator< is needed, and a NaN coordinate makes the box empty.
    constexpr bool empty() const {
        for (std::size_t i = 0; i < N; ++i)
            if (!(min[i] < max[i]))
                return true;
        return false;
    }
    // Half-open: on the x axis, a box from 2 to 5 contains 2, 3 and 4 but not 5.
    constexpr bool contains(const vector<T, N>& p) const {
        for (std::size_t i = 0; i < N; ++i)
            if (p[i] < min[i] || !(p[i] < max[i]))
                return false;
        return true;
    }
    friend constexpr bool operator==(const box&, const box&) = default;
};

template <typename T> constexpr box<T, 2> make_box(T min_x, T min_y, T max_x, T max_y) {
    return box<T, 2>(vector<T, 2>(min_x, min_y), vector<T, 2>(max_x, max_y));
}

template <typename T> constexpr T width(const box<T, 2>& b) { return b.max.x - b.min.x; }
template <typename T> constexpr T height(const box<T, 2>& b) { return b.max.y - b.min.y; }

// The overlap of two boxes; empty when they do not overlap.
template <typename T, std::size_t N> constexpr box<T, N> intersection(const box<T, N>& a, const box<T, N>& b) {
    // Not clamped: boxes (0,0)-(2,2) and (5,5)-(6,6) give (5,5)-(2,2), which empty() reports as
    // empty.
    box<T, N> r;
    for (std::size_t i = 0; i < N; ++i) {
        r.min[i] = std::max(a.min[i], b.min[i]);
        r.max[i] = std::min(a.max[i], b.max[i]);
    }
    return r;
}

template <typename T, std::size_t N> constexpr box<T, N> operator+(const box<T, N>& b, const vector<T, N>& offset) {
    return box<T, N>(b.min + offset, b.max + offset);
}

// Printed as "(min x:max x, min y:max y)".
template <typename T, std::size_t N> std::ostream& operator<<(std::ostream& out, const box<T, N>& b) {
    out << '(';
    for (std::size_t i = 0; i < N; ++i)
        out << (i ? ", " : "") << b.min[i] << ':' << b.max[i];
    return out << ')';
}

} // namespace corvane
