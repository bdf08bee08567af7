#include "driver_process.h"

#include "game/programs/save_steps.h"
#include "game/shell/data_files.h"
#include "game/world/game.h"
#include "game/world/game_state.h"
#include "game/world/save_game_file.h"
#include "support/log_capture.h"
#include "support/pack_game.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace corvane::test {
namespace {

using tessera::game;

const std::string full_disk_save = "Full disk";
const std::string open_error = "Unable to open savegame file for writing";
const std::string write_error = "Error writing savegame file";
// Names the small file system that the full-tmpfs case runs in, in the copy of this
// program started inside it.
const char* const tmpfs_variable = "SAVE_TRIAL_TMPFS";

const char* tmpfs_folder() {
    return std::getenv(tmpfs_variable);
}

// A file-size limit for this process while it lives, with the signal of going past it
// ignored, so that a write beyond it fails as on a full disk.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~file_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, signal_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit previous_{};
    void (*signal_)(int) = nullptr;
};

// A new game of the pack saving to a fresh folder (or to the small file system this copy
// runs in), whose saves are starved of disk space.
class FullDisk : public ::testing::Test {
protected:
    FullDisk()
        : folder_(tmpfs_folder() ? tmpfs_folder() : own_folder_.folder()), pack_(CORVANE_GAME_DIR, folder_),
          started_(pack_game::begin(full_disk_save)) {}
    ~FullDisk() override { tessera::set_save_file_hook(nullptr); }

    static void save_with_counter(int k) {
        game::var("counter") = k;
        game::auto_save();
    }
    std::string save_file() const { return tessera::save_file_path(full_disk_save); }
    std::string saved_bytes() const {
        return std::filesystem::exists(save_file()) ? read(save_file()) : std::string();
    }
    static std::string read(const std::string& file) {
        std::string bytes;
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in)
            return bytes;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        std::fclose(in);
        return bytes;
    }

    // A save that cannot complete while starve's effect lasts (relieve ends it) keeps the
    // previous save whole, logs the error, leaves no partial file and the game running;
    // the next save succeeds and loads.
    void expect_a_starved_save_ends_as_decided(const std::function<void()>& starve,
                                               const std::function<void()>& relieve, const std::string& error) {
        ASSERT_TRUE(started_);
        save_with_counter(1);
        const std::string previous = saved_bytes();
        ASSERT_FALSE(previous.empty());
        {
            const log_capture log;
            starve();
            save_with_counter(2);
            relieve();
            EXPECT_TRUE(log.has(log_level::error, error));
        }
        EXPECT_EQ(saved_bytes(), previous);
        EXPECT_EQ(strays(folder_, tessera::encode_save_name(full_disk_save)), std::vector<std::string>());
        ASSERT_TRUE(game::is_running());
        for (int step = 0; step < 50; ++step)
            game::update();
        ASSERT_TRUE(game::is_running());
        save_with_counter(3);
        EXPECT_NE(saved_bytes(), previous);
        EXPECT_EQ(strays(folder_, tessera::encode_save_name(full_disk_save)), std::vector<std::string>());
        ASSERT_TRUE(tessera::try_load_saved_game(full_disk_save));
        EXPECT_TRUE(game::is_running());
        EXPECT_EQ(game::var("counter"), 3);
    }

    // The size of the next save: the counter's values take the same room.
    std::size_t next_save_size() {
        save_with_counter(1);
        return saved_bytes().size();
    }

    temp_folder own_folder_;
    std::string folder_;
    pack_game pack_;
    bool started_;
};

struct limit_case {
    const char* name;
    std::function<rlim_t(std::size_t)> bytes;
};

void PrintTo(const limit_case& c, std::ostream* out) {
    *out << c.name;
}

class FileSizeLimit : public FullDisk, public ::testing::WithParamInterface<limit_case> {};

TEST_P(FileSizeLimit, StopsTheSaveAndKeepsThePreviousOne) {
    const std::size_t size = next_save_size();
    ASSERT_GT(size, 4u);
    std::unique_ptr<file_size_limit> limit;
    expect_a_starved_save_ends_as_decided([&] { limit = std::make_unique<file_size_limit>(GetParam().bytes(size)); },
                                          [&] { limit.reset(); }, write_error);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimit,
    ::testing::Values(limit_case{"Zero", [](std::size_t) { return rlim_t(0); }},
                      limit_case{"HalfTheSave", [](std::size_t size) { return rlim_t(size / 2); }},
                      limit_case{"OneByteShort", [](std::size_t size) { return rlim_t(size - 1); }}),
    [](const ::testing::TestParamInfo<limit_case>& info) { return std::string(info.param.name); });

struct failed_step {
    fs::file_step step;
    const std::string* error;
};

void PrintTo(const failed_step& c, std::ostream* out) {
    *out << save_step_name(c.step);
}

class FailedStep : public FullDisk, public ::testing::WithParamInterface<failed_step> {};

TEST_P(FailedStep, StopsTheSaveAndKeepsThePreviousOne) {
    const failed_step c = GetParam();
    expect_a_starved_save_ends_as_decided(
        [&] { tessera::set_save_file_hook([c](fs::file_step step) { return step != c.step; }); },
        [] { tessera::set_save_file_hook(nullptr); }, *c.error);
}

INSTANTIATE_TEST_SUITE_P(OpenWriteFlushCloseRename, FailedStep,
                         ::testing::Values(failed_step{fs::file_step::opened, &open_error},
                                           failed_step{fs::file_step::half_written, &write_error},
                                           failed_step{fs::file_step::synced, &write_error},
                                           failed_step{fs::file_step::closed, &write_error},
                                           failed_step{fs::file_step::renaming, &write_error}),
                         [](const ::testing::TestParamInfo<failed_step>& info) {
                             return std::string(save_step_name(info.param.step));
                         });

// Fills the file system of a folder to the last byte.
void fill(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) == 1) {
    }
    ::close(fd);
}

// Runs in a 64 KiB tmpfs mounted in a user and mount namespace of its own, where the
// system lets one be made: this program starts a copy of itself there for this test.
TEST_F(FullDisk, AFullTmpfsStopsTheSaveAndKeepsThePreviousOne) {
    if (tmpfs_folder()) {
        const std::string filler = folder_ + "/filler";
        expect_a_starved_save_ends_as_decided([&] { fill(filler); }, [&] { std::filesystem::remove(filler); },
                                              write_error);
        return;
    }
    const temp_folder mount_point;
    const temp_folder output;
    const std::string mount = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\"";
    const std::string at = "' '" + mount_point.folder() + "'";
    if (std::system((mount + at + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (unshare -rm and mount are not allowed)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").native();
    const std::string command = mount + " && exec env " + tmpfs_variable + "=\"$0\" \"$1\" " +
                                "--gtest_filter=FullDisk.AFullTmpfsStopsTheSaveAndKeepsThePreviousOne" + at + " '" +
                                self + "' >" + output.quoted("out") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << output.get("out");
    EXPECT_NE(output.get("out").find("[  PASSED  ] 1 test"), std::string::npos) << output.get("out");
}

} // namespace
} // namespace corvane::test
