#include "game/shell/data_files.h"
#include "game/world/save_game_file.h"

#include "support/allocation_sweep.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

namespace seam = corvane::test::allocation_seam;

// The file form of a stream: its 32-bit little-endian length, then its bytes.
std::string framed(const std::string& stream) {
    const auto n = static_cast<unsigned int>(stream.size());
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
    return out + stream;
}

struct save_case {
    const char* name;
    old_save old;
};

void PrintTo(const save_case& c, std::ostream* out) {
    *out << c.name;
}

// A whole save, a whole backup and an older kept save in the game's user folder, written
// over with a new save while the n-th allocation of the write fails, for n = 1, 2, ...
// until a write meets no failure.
class SaveWrittenShortOfMemory : public ::testing::TestWithParam<save_case> {
protected:
    SaveWrittenShortOfMemory() : previous_user_dir_(get_user_dir()) { get_user_dir() = folder.folder(); }
    ~SaveWrittenShortOfMemory() override { get_user_dir() = previous_user_dir_; }

    void put_old_files() const {
        std::filesystem::remove_all(folder.folder());
        std::filesystem::create_directories(folder.folder());
        folder.put(file_name, old_save_bytes);
        folder.put(backup_name, old_backup_bytes);
        folder.put(kept_name, older_kept_bytes);
    }

    // Which of the files of the case a file of the folder holds.
    std::string held(const std::string& name) const {
        return corvane::test::content_name(folder.get(name), {{"the old save", old_save_bytes},
                                                              {"the old backup", old_backup_bytes},
                                                              {"the older kept save", older_kept_bytes},
                                                              {"the new save", framed(new_stream)}});
    }

    corvane::test::temp_folder folder;
    const std::string file_name = encode_save_name("Boat's log");
    const std::string backup_name = file_name + ".bak";
    const std::string kept_name = file_name + ".unloadable";
    // Sizes far apart, so that a save cut anywhere shows.
    const std::string old_save_bytes = framed(std::string(1348, 'o'));
    const std::string old_backup_bytes = framed(std::string(900, 'b'));
    const std::string older_kept_bytes = "an older save that did not load";
    const std::string new_stream = std::string(2500, 'n');

private:
    std::string previous_user_dir_;
};

TEST_P(SaveWrittenShortOfMemory, LeavesEachFileWholeAndSaysWhichItHolds) {
    const old_save old = GetParam().old;
    // Runs whose backup failed and whose save went on.
    std::size_t saved_without_backup = 0;
    const std::size_t runs = corvane::test::runs_until_nothing_fails([&](std::size_t n) {
        put_old_files();
        const std::string file = save_file_path("Boat's log");
        const corvane::test::log_capture log;
        seam::fail_nth(n);
        const bool saved = write_save_file(file, new_stream, old);
        const bool failed = seam::disarm();
        const std::string at =
            "allocation " + std::to_string(n) + ", log " + ::testing::PrintToString(log.texts());
        const bool save_error = log.has_starting(log_level::error, "Error writing savegame file") ||
                                log.has(log_level::error, "Unable to open savegame file for writing");
        const bool backup_error = log.has_starting(log_level::error, "Error backing up savegame file");
        EXPECT_EQ(save_error, !saved) << at;
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{file_name, backup_name, kept_name})) << at;
        EXPECT_EQ(held(file_name), saved ? "the new save" : "the old save") << at;
        if (old == old_save::becomes_backup) {
            const bool backed_up = saved && !backup_error;
            saved_without_backup += saved && backup_error;
            EXPECT_EQ(held(backup_name), backed_up ? "the old save" : "the old backup") << at;
            EXPECT_EQ(held(kept_name), "the older kept save") << at;
        } else {
            EXPECT_FALSE(backup_error) << at;
            EXPECT_EQ(held(backup_name), "the old backup") << at;
            EXPECT_EQ(held(kept_name), saved ? "the old save" : "the older kept save") << at;
        }
        EXPECT_TRUE(failed || saved) << "the write that met no failure";
        return failed;
    });
    // The runs went through the write's allocations, not just past its end.
    EXPECT_GT(runs, 20u);
    // A backup that cannot be made is only a backup lost.
    if (old == old_save::becomes_backup) {
        EXPECT_GT(saved_without_backup, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveFile, SaveWrittenShortOfMemory,
                         ::testing::Values(save_case{"OldSaveBecomesTheBackup", old_save::becomes_backup},
                                           save_case{"UnloadableSaveIsKept", old_save::kept_unloadable}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane::tessera
