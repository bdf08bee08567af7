#include "driver_process.h"

#include "game/world/save_game_file.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

// The driver saves under this name.
const std::string quit_save = "Save loop";

// How a case makes the game's quit save fail, once its room is loaded.
enum class save_blocker { none, saves_folder_is_a_file, save_is_a_pipe, file_size_limit };

// The built game started on a save of the driver's, in a home of its own, on SDL's dummy
// video driver, ended by a signal once its room is loaded.
class QuitSave : public ::testing::Test {
protected:
    explicit QuitSave(const std::string& program = GAME_PROGRAM) : game(program) {
        driver_process maker(saves.folder(), {"--saves", "0"}, logs.at("driver.log"));
        while (maker.next_line()) {
        }
        EXPECT_EQ(maker.wait(), 0) << logs.get("driver.log");
        saves.put("config", "[display]\ndriver=software\ntarget=window\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    std::string save_name() const { return tessera::encode_save_name(quit_save); }
    std::string save_file() const { return saves.at(save_name()); }
    std::string user_log(const char* name) const {
        return game.home().get(std::string("data/Corvane/Ilsea's Quest/") + name);
    }

    // Whether the game's log has shown the text, looked for about a minute at most.
    bool logged(const std::string& text) const {
        for (int look = 0; look < 1200; ++look) {
            if (user_log("log.txt").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Whether the game has loaded the save's room.
    bool room_loaded() const { return logged("Loading tile map "); }

    // Sends the signal and waits for the game's end; a game still running about a minute
    // later is killed, and the case fails.
    game_process::outcome end_with(int process, int signal) const {
        ::kill(process, signal);
        for (int look = 0; look < 1200 && !game_process::has_ended(process); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!game_process::has_ended(process)) {
            ::kill(process, SIGKILL);
            ADD_FAILURE() << "the game did not end at its quit signal";
        }
        return game.wait(process);
    }

    // Runs the game on the save and ends it with the signal, its saves failing as asked.
    game_process::outcome ended_by(int signal, save_blocker blocker = save_blocker::none) {
        const int process = game.start({save_file()});
        if (!room_loaded()) {
            ::kill(process, SIGKILL);
            ADD_FAILURE() << "the game never loaded its room";
        }
        block(blocker, process);
        const game_process::outcome outcome = end_with(process, signal);
        unblock(blocker);
        return outcome;
    }

    temp_folder saves;
    temp_folder logs;
    game_process game;

private:
    std::string moved_saves() const { return saves.folder() + ".moved"; }
    std::string moved_save() const { return saves.folder() + ".save"; }

    void block(save_blocker blocker, int process) const {
        switch (blocker) {
        case save_blocker::none:
            break;
        case save_blocker::saves_folder_is_a_file:
            std::filesystem::rename(saves.folder(), moved_saves());
            std::ofstream(saves.folder()) << "not a folder";
            break;
        case save_blocker::save_is_a_pipe:
            std::filesystem::rename(save_file(), moved_save());
            ASSERT_EQ(::mkfifo(save_file().c_str(), 0644), 0);
            break;
        case save_blocker::file_size_limit: {
            // Half the save: the quit save cannot fit, the few lines of the fresh error log can.
            rlimit limit{};
            ASSERT_EQ(::prlimit(process, RLIMIT_FSIZE, nullptr, &limit), 0);
            limit.rlim_cur = std::filesystem::file_size(save_file()) / 2;
            ASSERT_EQ(::prlimit(process, RLIMIT_FSIZE, &limit, nullptr), 0);
            break;
        }
        }
    }

    // Puts the saves folder back, to be looked at as after any other case.
    void unblock(save_blocker blocker) const {
        if (blocker == save_blocker::save_is_a_pipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(save_file()));
            std::filesystem::rename(moved_save(), save_file());
        }
        if (blocker != save_blocker::saves_folder_is_a_file)
            return;
        std::filesystem::remove(saves.folder());
        std::filesystem::rename(moved_saves(), saves.folder());
    }
};

struct quit_signal {
    const char* name;
    int signal;
};

void PrintTo(const quit_signal& c, std::ostream* out) {
    *out << c.name;
}

class QuitSignal : public QuitSave, public ::testing::WithParamInterface<quit_signal> {};

TEST_P(QuitSignal, SavesTheGameAndEndsWithZero) {
    const game_process::outcome outcome = ended_by(GetParam().signal);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The save made at the quit backed up the driver's.
    EXPECT_NO_THROW(tessera::read_save_file(tessera::backup_path(save_file())));
}

INSTANTIATE_TEST_SUITE_P(QuitSave, QuitSignal,
                         ::testing::Values(quit_signal{"Termination", SIGTERM}, quit_signal{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

struct failed_save {
    const char* name;
    save_blocker blocker;
    const char* error;
};

void PrintTo(const failed_save& c, std::ostream* out) {
    *out << c.name;
}

class FailedQuitSave : public QuitSave, public ::testing::WithParamInterface<failed_save> {};

TEST_P(FailedQuitSave, SaysSoAndEndsWithOneKeepingTheSave) {
    const std::string before = saves.get(save_name());
    const game_process::outcome outcome = ended_by(SIGTERM, GetParam().blocker);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string errors = user_log("error_log.txt");
    EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
    EXPECT_NE(errors.find("The game was left without its last save."), std::string::npos) << errors;
    EXPECT_EQ(saves.get(save_name()), before);
    EXPECT_EQ(strays(saves.folder(), save_name()), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    QuitSave, FailedQuitSave,
    ::testing::Values(failed_save{"SavesFolderIsAFile", save_blocker::saves_folder_is_a_file,
                                  "Unable to open savegame file for writing"},
                      failed_save{"SaveIsAPipe", save_blocker::save_is_a_pipe,
                                  "Unable to open savegame file for writing"},
                      failed_save{"FileSizeLimitBelowTheSave", save_blocker::file_size_limit,
                                  "Error writing savegame file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game with memory running short as it quits: from the moment its quit save names its
// fresh file, the first allocation big enough for half the save fails.
class QuitSaveShortOfMemory : public QuitSave {
protected:
    QuitSaveShortOfMemory() : QuitSave(FAILING_ALLOCATION_GAME) {
        // In the written form, so that loading the settings writes nothing before the quit.
        saves.put("config", "[display]\ndriver=software\ntarget=window\n\n");
    }
    ~QuitSaveShortOfMemory() override { unsetenv("CORVANE_FAIL_ALLOCATION_AT_LEAST"); }
};

TEST_F(QuitSaveShortOfMemory, SaysSoAndEndsWithOneKeepingTheSaveAndItsBackup) {
    // A second save, so that the backup holds the first one.
    driver_process second(saves.folder(), {"--resume", "--saves", "1"}, logs.at("second.log"));
    while (second.next_line()) {
    }
    ASSERT_EQ(second.wait(), 0) << logs.get("second.log");
    const std::string before = saves.get(save_name());
    const std::string backup = tessera::backup_path(save_name());
    const std::string backup_before = saves.get(backup);
    ASSERT_NE(backup_before, before);
    setenv("CORVANE_FAIL_ALLOCATION_AT_LEAST", std::to_string(before.size() / 2).c_str(), 1);
    const game_process::outcome outcome = ended_by(SIGTERM);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string errors = user_log("error_log.txt");
    EXPECT_NE(errors.find("Error writing savegame file"), std::string::npos) << errors;
    EXPECT_NE(errors.find("The game was left without its last save."), std::string::npos) << errors;
    EXPECT_EQ(saves.get(save_name()), before);
    EXPECT_EQ(saves.get(backup), backup_before);
    EXPECT_EQ(strays(saves.folder(), save_name()), std::vector<std::string>());
}

// Closing the window or a quit signal while the room she walks into plays its scene: the
// game ends with 0 and its save is the one made as she left the room before, where
// loading it puts her, a chapter short, so that the way on plays the scene again.
TEST_F(QuitSave, AQuitDuringARoomsSceneKeepsTheSaveFromBeforeTheRoom) {
    driver_process maker(saves.folder(), {"--saves", "0", "--room", "forest/glade:1"}, logs.at("glade.log"));
    while (maker.next_line()) {
    }
    ASSERT_EQ(maker.wait(), 0) << logs.get("glade.log");
    // The game steps only while its window has the focus, which a window of the X server
    // gets and one of the dummy driver never does.
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("CORVANE_REQUIRE_DISPLAY"))
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    unsetenv("SDL_VIDEODRIVER");
    // She walks right, out of the glade into the den, whose scene waits for a key.
    game.script("20 down Right\n");
    const int process = game.start({save_file()});
    if (!logged("Loading tile map den...")) {
        ::kill(process, SIGKILL);
        FAIL() << "the game never entered the den";
    }
    const game_process::outcome outcome = end_with(process, SIGTERM);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(user_log("error_log.txt").find("Exception"), std::string::npos) << user_log("error_log.txt");
    driver_process check(saves.folder(), {"--resume", "--where", "--saves", "0"}, logs.at("check.log"));
    EXPECT_EQ(check.next_line().value_or(""), "loaded 0") << logs.get("check.log");
    EXPECT_EQ(check.next_line().value_or(""), "room forest/glade chapter 1") << logs.get("check.log");
    EXPECT_EQ(check.wait(), 0);
}

// Starts the game with a file-size limit it holds from its first instruction: the limit is
// lowered here while the game is spawned, and the child inherits it. SIGXFSZ keeps its
// default action here, as in a player's shell, so the child inherits that too.
int start_under_file_size_limit(const game_process& game, const std::vector<std::string>& args, rlim_t bytes) {
    rlimit own{};
    if (::getrlimit(RLIMIT_FSIZE, &own) != 0)
        throw std::runtime_error("cannot read the file-size limit");
    rlimit lowered = own;
    lowered.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0)
        throw std::runtime_error("cannot lower the file-size limit");
    const int process = game.start(args);
    ::setrlimit(RLIMIT_FSIZE, &own);
    return process;
}

// Whether the process, still running, holds the pack open: its media library is started, so
// a quit signal now reaches its first look at input. Looked for about a minute at most, and
// no longer once the process has ended (left unreaped for its owner to wait for).
bool holds_the_pack_open(int process) {
    const std::filesystem::path pack = std::string(CORVANE_GAME_DIR) + "res/res00";
    const std::filesystem::path descriptors = "/proc/" + std::to_string(process) + "/fd";
    for (int look = 0; look < 1200; ++look) {
        if (game_process::has_ended(process))
            return false;
        std::error_code e;
        for (std::filesystem::directory_iterator fd(descriptors, e); !e && fd != std::filesystem::directory_iterator();
             fd.increment(e))
            if (std::filesystem::equivalent(std::filesystem::read_symlink(fd->path(), e), pack, e))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// With no file writable at all, standard error a regular file among them, the game still runs:
// a log line it cannot write costs nothing, and the quit save fails without harm to the save.
TEST_F(QuitSave, UnderAFileSizeLimitOfNothingRunsAndEndsWithOneKeepingTheSave) {
    const std::string before = saves.get(save_name());
    const int process = start_under_file_size_limit(game, {save_file()}, 0);
    const bool running = holds_the_pack_open(process);
    if (!running)
        ::kill(process, SIGKILL);
    const game_process::outcome outcome = running ? end_with(process, SIGTERM) : game.wait(process);
    EXPECT_TRUE(running) << "the game ended or stalled before it opened its pack";
    EXPECT_EQ(outcome.status, 1) << "-1: ended by a signal";
    EXPECT_EQ(saves.get(save_name()), before);
    EXPECT_EQ(strays(saves.folder(), save_name()), std::vector<std::string>());
}

} // namespace
} // namespace corvane::test
