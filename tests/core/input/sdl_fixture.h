#pragma once

#include "core/input/raw_input_channel.h"
#include "core/input/sdl_system.h"
#include "support/dummy_video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace corvane {

// Failed comparisons show channels by their fields.
inline void PrintTo(const raw_input_channel& c, std::ostream* out) {
    *out << "(" << c.kind() << ", " << c.device() << ", " << c.index() << ", " << c.detail() << ")";
}

} // namespace corvane

namespace corvane::test {

// SDL started through the engine's guard with dummy video (key names need the keymap that
// video start-up sets) and joysticks; stopped again after each test.
class SdlTest : public testing::Test {
protected:
    void SetUp() override {
        use_dummy_video();
        guard_.emplace(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    }
    void TearDown() override {
        guard_.reset();
        EXPECT_EQ(sdl_system::live_guards(), 0);
    }

private:
    std::optional<sdl_system> guard_;
};

} // namespace corvane::test
