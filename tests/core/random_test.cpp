/*
 * Checks rand against a reference: it finds the boost mt11213b seed and position that reproduce
 * four raw draws, then expects each later rand(n) to equal that reference's next draw reduced
 * modulo n, and checks ranges and the sign spread.
 */
#include "core/random.h"

#include <boost/random/mersenne_twister.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <vector>

namespace corvane {
namespace {

// A generator seeded like the engine's within the last few minutes, advanced to just
// after `drawn`; none when no such seed and position exist.
std::optional<boost::random::mt11213b> matching_generator(const std::vector<std::uint32_t>& drawn) {
    const std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
    // Tries seeds from the current second back 299 seconds, each for up to 20000 draws, keeping a
    // sliding window as long as drawn; the returned generator has consumed exactly the matched
    // draws.
    for (std::uint32_t seed = now; seed != now - 300; --seed) {
        boost::random::mt11213b probe(seed);
        std::vector<std::uint32_t> window;
        for (int i = 0; i < 20000; ++i) {
            window.push_back(probe());
            if (window.size() > drawn.size())
                window.erase(window.begin());
            if (window == drawn)
                return probe;
        }
    }
    return std::nullopt;
}

TEST(Random, DrawsComeFromAnMt11213bSeededWithTheStartSecond) {
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.push_back(static_cast<std::uint32_t>(rand(0)));
    std::optional<boost::random::mt11213b> reference = matching_generator(drawn);
    ASSERT_TRUE(reference);

    // Each rand call must use one draw in step with the reference; negative n is reduced as
    // unsigned, so -256 becomes 4294967040 and a draw below that comes back unchanged before the
    // cast to int.
    for (const int n : {0, 1, 2, 256, 7, 1000003, INT_MAX, -1, -256, INT_MIN}) {
        SCOPED_TRACE(n);
        const std::uint32_t x = (*reference)();
        const int expected =
            n == 0 ? static_cast<int>(x) : static_cast<int>(x % static_cast<std::uint32_t>(n));
        EXPECT_EQ(rand(n), expected);
    }
}

TEST(Random, ReducedDrawsCoverTheRange) {
    const struct {
        int n;
        int draws;
    } rows[] = {{1, 100}, {2, 200}, {256, 8192}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        std::set<int> seen;
        for (int i = 0; i < r.draws; ++i) {
            const int value = rand(r.n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, r.n);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(r.n));
    }
}

TEST(Random, RawDrawsAreAboutHalfNegative) {
    int negative = 0;
    for (int i = 0; i < 1000; ++i)
        negative += rand(0) < 0;
    EXPECT_GT(negative, 400);
    EXPECT_LT(negative, 600);
}

} // namespace
} // namespace corvane
