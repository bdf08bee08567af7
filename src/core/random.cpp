/*
 * Keeps one process-wide 32-bit Mersenne Twister engine, seeded with the current time in seconds,
 * and draws every rand result from it.
 */
#include "core/random.h"

#include <boost/random/mersenne_twister.hpp>

#include <cstdint>
#include <ctime>

namespace corvane {

namespace {

boost::random::mt11213b& engine() {
    static boost::random::mt11213b instance(static_cast<std::uint32_t>(std::time(nullptr)));
    return instance;
}

// Seeds during static initialisation, before any thread exists.
[[maybe_unused]] const boost::random::mt11213b& seeded_engine = engine();

} // namespace

int rand(int n) {
    const std::uint32_t x = engine()();
    if (n == 0)
        return static_cast<int>(x);
    // For n = 6 and a draw of 20 this gives 2.
    return static_cast<int>(x % static_cast<std::uint32_t>(n));
}

} // namespace corvane
