/*
 * Checks that changing one value of a settings file stays whole when any single allocation fails.
 * Each test runs the change again and again through a sweep that makes the n-th allocation throw,
 * for n = 1, 2, ... until a run meets no failure. Each run rebuilds the folder with the old file,
 * so every run starts from the same bytes. The file left behind is named by comparing it with the
 * old text and with the text an unfailed change writes. Only the one config file may remain in the
 * folder.
 */
#include "game/shell/settings_file.h"

#include "support/allocation_sweep.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

namespace seam = corvane::test::allocation_seam;

const std::string write_failed = "Unable to open config file for writing.";
const std::string changed_section = "display";
const std::string changed_key = "key3";
// Longer than the value it replaces, "the value 3 of display" (22 characters against 39), so the
// written file must change size.
const std::string changed_value = "a value longer than the one it replaces";

// A player's settings of 30 keys in five sections, in the written form.
std::string thirty_keys() {
    // Five sections of six keys each, every section followed by a blank line: 30 keys in all.
    std::string text;
    for (const char* section : {"audio", "display", "general", "joystick", "keyboard"}) {
        text += std::string("[") + section + "]\n";
        for (int k = 0; k < 6; ++k)
            text += "key" + std::to_string(k) + "=the value " + std::to_string(k) + " of " + section + "\n";
        text += "\n";
    }
    return text;
}

// The settings file of a fresh folder, changed while the n-th allocation fails, for
// n = 1, 2, ... until a change meets no failure.
class SettingsShortOfMemory : public ::testing::Test {
protected:
    std::string config() const { return folder.at("config"); }

    void put_old_file(const std::string& text) const {
        // Removing and recreating the folder clears any stray file a failed run left beside the
        // config.
        std::filesystem::remove_all(folder.folder());
        std::filesystem::create_directories(folder.folder());
        folder.put("config", text);
    }

    // The file after the change made with nothing failing.
    std::string changed(const std::string& old_text) const {
        put_old_file(old_text);
        settings_file settings(config());
        settings.section(changed_section).set(changed_key, changed_value);
        return folder.get("config");
    }

    // Gives "the old file", "the new file" or another name for whatever the config now holds, for
    // the expectations to compare.
    std::string held(const std::string& old_text, const std::string& new_text) const {
        return corvane::test::content_name(folder.get("config"),
                                           {{"the old file", old_text}, {"the new file", new_text}});
    }

    corvane::test::temp_folder folder;
};

TEST_F(SettingsShortOfMemory, AChangeLeavesTheOldFileOrTheNewOneWholeAndLogsAFailedWrite) {
    const std::string old_text = thirty_keys();
    const std::string new_text = changed(old_text);
    ASSERT_NE(new_text, old_text);
    const std::size_t runs = corvane::test::runs_until_nothing_fails([&](std::size_t n) {
        put_old_file(old_text);
        settings_file settings(config());
        // Touching the section once before arming loads the file outside the failure window, so
        // each n lands in the set and its write.
        settings.section(changed_section);
        const corvane::test::log_capture log;
        seam::fail_nth(n);
        EXPECT_NO_THROW(settings.section(changed_section).set(changed_key, changed_value))
            << "allocation " << n;
        // Tells whether the sweep reached the n-th allocation in this run; once it did not, the
        // change ran with nothing failing.
        const bool failed = seam::disarm();
        const bool logged = log.has(log_level::error, write_failed);
        // A logged write failure must leave the old file untouched; with no error logged, the
        // complete new file must be there.
        EXPECT_EQ(held(old_text, new_text), logged ? "the old file" : "the new file") << "allocation " << n;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"config"}) << "allocation " << n;
        // The final run, which met no failure, must not log the write error.
        EXPECT_TRUE(failed || !logged) << "the change that met no failure";
        return failed;
    });
    // More than 20 runs means the change allocates more than 20 times, so the sweep covered many
    // failure points.
    EXPECT_GT(runs, 20u);
}

// Loading puts a file in its written form; a load cut short by a failed allocation must not
// leave a part of the table to be written over the player's file by a later change.
TEST_F(SettingsShortOfMemory, ALoadCutShortNeverLetsAPartOfTheSettingsBeWritten) {
    std::string old_text = thirty_keys();
    // Every '\n' becomes '\r', so the file on disk uses carriage-return line ends; new_text is
    // whatever an unfailed load and change writes from it.
    std::replace(old_text.begin(), old_text.end(), '\n', '\r');
    const std::string new_text = changed(old_text);
    const std::size_t runs = corvane::test::runs_until_nothing_fails([&](std::size_t n) {
        put_old_file(old_text);
        settings_file settings(config());
        bool failed = false;
        {
            // Scoped so the errors of a cut-short load are captured here and do not reach the
            // second capture.
            const corvane::test::log_capture log;
            seam::fail_nth(n);
            // The load itself may throw std::bad_alloc here; the test only requires that what
            // follows stays consistent.
            try {
                settings.section(changed_section);
            } catch (const std::bad_alloc&) {
            }
            failed = seam::disarm();
        }
        const corvane::test::log_capture log;
        // This change runs with nothing armed, on whatever table the interrupted load left behind.
        settings.section(changed_section).set(changed_key, changed_value);
        const std::string text = held(old_text, new_text);
        // A partial table written over the file would match neither text, and held would name it
        // differently.
        EXPECT_TRUE(text == "the old file" || text == "the new file") << "allocation " << n << ": " << text;
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"config"}) << "allocation " << n;
        return failed;
    });
    EXPECT_GT(runs, 20u);
}

} // namespace
} // namespace corvane::tessera
