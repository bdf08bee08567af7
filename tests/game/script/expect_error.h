#pragma once

#include <gtest/gtest.h>

#include <string>

namespace corvane::test {

// Runs f and checks that it throws E with exactly this text.
template <typename E, typename F> void expect_error(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "nothing thrown; expected: " << text;
    } catch (const E& e) {
        EXPECT_EQ(e.what(), text);
    }
}

} // namespace corvane::test
