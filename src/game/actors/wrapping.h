#pragma once

#include <cstdint>

namespace corvane::tessera {

// Counters loaded from a save may sit at either end of their range; stepping them wraps
// around as the 32-bit registers do instead of overflowing.
inline std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace corvane::tessera
