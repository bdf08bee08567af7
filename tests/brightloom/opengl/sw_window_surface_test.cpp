#include "brightloom/sw_driver.h"

#include "brightloom/display_settings.h"

#include "brightloom/opengl/x_server.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace corvane::brightloom {
namespace {

// The software driver's window on X: SDL would put an OpenGL renderer behind the window
// surface (SDL_GetRenderer shows it); the driver asks for the plain surface instead.
class SwWindowSurfaceTest : public corvane::test::x_server_test {
protected:
    void TearDown() override {
        driver.reset();
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        corvane::test::x_server_test::TearDown();
    }

    SDL_Window* open_and_present() {
        display_settings s(vector<int, 2>(640, 480));
        s.window_size = s.dimensions;
        s.driver = "software";
        driver = std::make_unique<sw_display_impl>(s);
        driver->update();
        return driver->window;
    }

    std::unique_ptr<sw_display_impl> driver;
};

TEST_F(SwWindowSurfaceTest, PresentsWithoutAnOpenGLRenderer) {
    SDL_Window* window = open_and_present();
    ASSERT_NE(driver->get_surface(), nullptr);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
}

TEST_F(SwWindowSurfaceTest, ThePlayersOwnSettingWins) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = open_and_present();
    ASSERT_NE(driver->get_surface(), nullptr);
    EXPECT_NE(SDL_GetRenderer(window), nullptr);
}

} // namespace
} // namespace corvane::brightloom
