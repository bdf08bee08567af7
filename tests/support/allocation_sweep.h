#pragma once

#include "support/allocation_seam.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// Runs a piece of work again and again with one allocation failing, the first, then the
// second and so on, until a run meets no failure. run(n) sets up, arms
// allocation_seam::fail_nth(n) around the work, checks what the work left and returns
// allocation_seam::disarm(). Returns the number of runs; the first run that fails a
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

// Runs build() with each of its allocations in turn failing, as above: each run hands back
// the bytes a run without failure gives, or raises std::bad_alloc when its allocation failed,
// never anything between. Returns the number of runs.
template <typename Build> std::size_t runs_of_a_whole_or_raising_build(Build build) {
    const std::string whole = build();
    return runs_until_nothing_fails([&](std::size_t n) {
        std::string bytes;
        allocation_seam::fail_nth(n);
        try {
            bytes = build();
        } catch (const std::bad_alloc&) {
            bytes = "raised";
        }
        const bool failed = allocation_seam::disarm();
        EXPECT_EQ(content_name(bytes, {{"whole", whole}, {"raised", "raised"}}), failed ? "raised" : "whole")
            << "allocation " << n;
        return failed;
    });
}

} // namespace corvane::test
