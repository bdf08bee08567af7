#pragma once

#include <cstdint>

// The arithmetic of the shape walks: signed 32-bit 16.16 values whose sums, differences and
// products wrap around, integer parts taken toward minus infinity.

namespace corvane::brightloom::raster {

constexpr int wrap(std::int64_t v) {
    return int(std::uint32_t(v));
}
constexpr int wrapping_add(int a, int b) {
    return int(std::uint32_t(a) + std::uint32_t(b));
}
constexpr int wrapping_sub(int a, int b) {
    return int(std::uint32_t(a) - std::uint32_t(b));
}
constexpr int wrapping_mul(int a, int b) {
    return int(std::uint32_t(a) * std::uint32_t(b));
}

// s / 2 rounded toward minus infinity.
constexpr int half(int s) {
    return s >> 1;
}

constexpr int integer_part(int fixed) {
    return fixed >> 16;
}

// a / b rounded toward zero, and toward minus infinity; b is not 0. Only INT_MIN / -1
// leaves the range, and wraps.
constexpr int trunc_div(int a, int b) {
    // Edges and spans often keep a coordinate; their change of 0 needs no division.
    if (a == 0)
        return 0;
    return b == -1 ? wrapping_sub(0, a) : a / b;
}
constexpr int floor_div(int a, int b) {
    const int q = trunc_div(a, b);
    return b != -1 && q * b != a && (a < 0) != (b < 0) ? q - 1 : q;
}

} // namespace corvane::brightloom::raster
