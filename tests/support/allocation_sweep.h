#pragma once

#include "support/failing_allocation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Runs a piece of work again and again with one allocation failing, the first, then the
// second and so on, until a run meets no failure. run(n) sets up, arms
// failing_allocation::fail_nth(n) around the work, checks what the work left and returns
// failing_allocation::disarm(). Returns the number of runs; the first run that fails a
// check ends them, so that its failures are the ones shown.
template <typename Run> std::size_t runs_until_nothing_fails(Run run) {
    // Far more than any of the writes tried makes.
    constexpr std::size_t most_runs = 100000;
    for (std::size_t n = 1; n <= most_runs; ++n)
        if (!run(n) || ::testing::Test::HasFailure())
            return n;
    ADD_FAILURE() << "still allocating after " << most_runs << " allocations";
    return most_runs;
}

// Which of the named contents the bytes are, or how many bytes of something else: short
// enough to show in a failure.
inline std::string content_name(const std::string& bytes,
                                const std::vector<std::pair<std::string, std::string>>& named) {
    for (const auto& [name, content] : named)
        if (bytes == content)
            return name;
    return std::to_string(bytes.size()) + " bytes of something else";
}

} // namespace corvane::test
