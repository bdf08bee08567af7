/*
 * Checks that an auto-save of the running game in the hall never throws when an allocation fails.
 * Two saves are made first to capture the bytes of an old save and of a new one. Each run then
 * puts back the old save and the old backup and makes the n-th allocation fail. It checks that the
 * game still runs, that the write-error line appears exactly when the save reports failure, and
 * that each file holds one whole known version. The sweep must take more than 20 runs.
 */
#include "game/world/game.h"

#include "game/world/session/session_fixture.h"
#include "support/allocation_sweep.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace corvane::tessera::test {
namespace {

namespace seam = corvane::test::allocation_seam;

// The running game in the pack's town hall, saved over a save and its backup while the
// n-th allocation of the save fails, for n = 1, 2, ... until a save meets no failure.
class AutoSaveShortOfMemory : public session_fixture {
protected:
    // Names which known version a file holds by matching its bytes against the old save, the old
    // backup and the new save.
    std::string held(const std::string& name, const std::string& old_save,
                     const std::string& new_save) const {
        return corvane::test::content_name(
            get(name),
            {{"the old save", old_save}, {"the old backup", old_backup}, {"the new save", new_save}});
    }

    const std::string save_name = encode_save_name("Boat's log");
    const std::string backup_name = save_name + ".bak";
    const std::string old_backup = "the backup before";
};

TEST_F(AutoSaveShortOfMemory, NeverRaisesAndLeavesTheSaveAndItsBackupWhole) {
    enter_hall();
    game::var("gold") = 1;
    ASSERT_TRUE(game::auto_save());
    const std::string old_save = saved_bytes();
    game::var("gold") = 2;
    ASSERT_TRUE(game::auto_save());
    const std::string new_save = saved_bytes();
    const std::size_t runs = corvane::test::runs_until_nothing_fails([&](std::size_t n) {
        put(save_name, old_save);
        put(backup_name, old_backup);
        const corvane::test::log_capture log;
        bool saved = false;
        seam::fail_nth(n);
        EXPECT_NO_THROW(saved = game::auto_save()) << "allocation " << n;
        const bool failed = seam::disarm();
        const std::string at =
            "allocation " + std::to_string(n) + ", log " + ::testing::PrintToString(log.texts());
        EXPECT_TRUE(game::is_running()) << at;
        // A write-error line must appear exactly when auto_save returns false, not on a save that
        // went through.
        EXPECT_EQ(log.has_starting(log_level::error, "Error writing savegame file"), !saved) << at;
        EXPECT_EQ(held(save_name, old_save, new_save), saved ? "the new save" : "the old save") << at;
        // The old save becomes the backup only if the save itself succeeded and no backup error
        // was logged; otherwise the old backup must be left untouched.
        const bool backed_up = saved && !log.has_starting(log_level::error, "Error backing up savegame file");
        EXPECT_EQ(held(backup_name, old_save, new_save), backed_up ? "the old save" : "the old backup") << at;
        // Returning whether the armed failure actually fired lets the sweep stop at the first run
        // that met no failure.
        return failed;
    });
    EXPECT_GT(runs, 20u);
}

} // namespace
} // namespace corvane::tessera::test
