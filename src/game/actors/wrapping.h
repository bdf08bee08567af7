#pragma once

#include <algorithm>
#include <cstdint>

namespace corvane::tessera {

// Counters loaded from a save may sit at either end of their range; stepping them wraps
// around as the 32-bit registers do instead of overflowing.
inline std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t wrapping_mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A box side in pixels, kept where its measure in 1/256 pixel, which drawing uses, still
// fits 32 bits, however large the saved size it grows from.
inline int box_side(std::int64_t pixels) {
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, INT32_MAX / 256));
}

} // namespace corvane::tessera
