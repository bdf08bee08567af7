#pragma once

#include "util/vector.h"

#include <cstddef>
#include <ostream>

namespace corvane {

// A directed segment from its start point to its end point.
template <typename T, std::size_t N> struct edge {
    vector<T, N> start{};
    vector<T, N> end{};

    constexpr edge() = default;
    constexpr edge(const vector<T, N>& start, const vector<T, N>& end) : start(start), end(end) {}

    constexpr vector<T, N> direction() const { return end - start; }
    friend constexpr bool operator==(const edge&, const edge&) = default;
};

// The direction turned a quarter turn: (dy, -dx) for direction (dx, dy).
template <typename T> constexpr vector<T, 2> normal(const edge<T, 2>& e) {
    const vector<T, 2> d = e.direction();
    return vector<T, 2>(d.y, T(-d.x));
}

// Printed as "start->end".
template <typename T, std::size_t N> std::ostream& operator<<(std::ostream& out, const edge<T, N>& e) {
    return out << e.start << "->" << e.end;
}

} // namespace corvane
