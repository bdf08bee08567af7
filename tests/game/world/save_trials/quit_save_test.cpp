#include "driver_process.h"

#include "game/world/save_game_file.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace corvane::test {
namespace {

// The driver saves under this name.
const std::string quit_save = "Save loop";

// The built game started on a save of the driver's, in a home of its own, on SDL's dummy
// video driver, ended by a termination signal once its room is loaded.
class QuitSave : public ::testing::Test {
protected:
    QuitSave() {
        driver_process maker(saves.folder(), {"--saves", "0"}, logs.at("driver.log"));
        while (maker.next_line()) {
        }
        EXPECT_EQ(maker.wait(), 0) << logs.get("driver.log");
        saves.put("config", "[display]\ndriver=software\ntarget=window\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    std::string save_file() const { return saves.at(tessera::encode_save_name(quit_save)); }
    std::string user_log(const char* name) const {
        return game.home().get(std::string("data/Corvane/Ilsea's Quest/") + name);
    }

    // Whether the game has loaded the save's room, looked for about a minute at most.
    bool room_loaded() const {
        for (int look = 0; look < 1200; ++look) {
            if (user_log("log.txt").find("Loading tile map ") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Runs the game on the save; block_saves makes its saves fail before the signal.
    game_process::outcome terminated(bool block_saves) {
        const int process = game.start({save_file()});
        if (!room_loaded()) {
            ::kill(process, SIGKILL);
            ADD_FAILURE() << "the game never loaded its room";
        }
        // A folder where the game's fresh save file goes: the save cannot be opened.
        if (block_saves)
            std::filesystem::create_directory(tessera::fresh_path(save_file(), process));
        ::kill(process, SIGTERM);
        return game.wait(process);
    }

    temp_folder saves;
    temp_folder logs;
    game_process game{GAME_PROGRAM};
};

TEST_F(QuitSave, ATerminationSavesTheGameAndEndsWithZero) {
    const game_process::outcome outcome = terminated(false);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NO_THROW(tessera::read_save_file(tessera::backup_path(save_file())));
}

TEST_F(QuitSave, ATerminationWhoseSaveFailsSaysSoAndEndsWithOne) {
    const std::string before = saves.get(tessera::encode_save_name(quit_save));
    const game_process::outcome outcome = terminated(true);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string errors = user_log("error_log.txt");
    EXPECT_NE(errors.find("Unable to open savegame file for writing"), std::string::npos) << errors;
    EXPECT_NE(errors.find("The game was left without its last save."), std::string::npos) << errors;
    EXPECT_EQ(saves.get(tessera::encode_save_name(quit_save)), before);
}

} // namespace
} // namespace corvane::test
