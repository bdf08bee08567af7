#pragma once

#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/sdl_system.h"
#include "game/world/ui_tile_drawer.h"

#include "brightloom/display.h"
#include "brightloom/opengl/x_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace corvane::test {

// The game's real window under the test command's X server, on the driver the test is
// run with, over the game's content pack and the pack's interface tiles.
class game_window_test : public x_server_test, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        x_server_test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        static const bool opened = (tessera::open_data_files(CORVANE_GAME_DIR), true);
        (void)opened;
        sdl = std::make_unique<tessera::sdl_system>();
        window = std::make_unique<brightloom::display>();
        brightloom::display_settings settings(tessera::screen_size.x, tessera::screen_size.y);
        settings.driver = GetParam();
        tessera::display::init(settings);
        tessera::install_ui_tiles();
    }

    void TearDown() override {
        if (window) {
            tessera::display::detach();
            window.reset();
            sdl.reset();
        }
        x_server_test::TearDown();
    }

    std::unique_ptr<tessera::sdl_system> sdl;
    std::unique_ptr<brightloom::display> window;
};

} // namespace corvane::test
