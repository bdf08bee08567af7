#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace corvane::test {

// Tests that open real windows on an X server. scripts/test runs the suite inside one and
// sets CORVANE_REQUIRE_DISPLAY, so there a missing server fails; run by hand without a
// display they skip.
class x_server_test : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            video = true;
            return;
        }
        if (std::getenv("CORVANE_REQUIRE_DISPLAY"))
            FAIL() << "no X display: " << SDL_GetError();
        GTEST_SKIP() << "no X display: " << SDL_GetError();
    }
    void TearDown() override {
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool video = false;
};

} // namespace corvane::test
