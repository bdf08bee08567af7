/*
 * Tests how the game's resource archives are opened. Files placed under in/ are packed with the
 * res_pack tool, and open_data_files then reads game/res/res00p ahead of game/res/res00. The tests
 * check which archive a read is served from and how the version string is trimmed and cached. They
 * also check that an absent or damaged patch archive is left out, while a main archive that is
 * absent or does not open makes opening fail with a message naming its path.
 */
#include "game/shell/data_files.h"

#include "util/exception.h"

#include "support/log_capture.h"
#include "support/user_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace corvane::tessera {
namespace {

// The version string is read once per process, so each check runs in a fresh copy.
class DataFiles : public corvane::test::user_folder_test {
protected:
    // Packs the files of in/<folder> into the archive at the path.
    void pack(const std::string& folder, const std::string& archive) const {
        std::filesystem::create_directories(std::filesystem::path(at(archive)).parent_path());
        const std::string command =
            std::string(CORVANE_TOOLS_DIR) + "/res_pack --xz " + quoted("in/" + folder) + " " + quoted(archive);
        ASSERT_TRUE(corvane::test::run(command)) << command;
    }

    void pack_game(const std::string& patch_version, const std::string& main_version) {
        // Both archives hold patched.txt with different texts, and only main holds only_main.txt,
        // so reads show which archive wins and that main is still consulted.
        put("in/patch/version.txt", patch_version);
        put("in/patch/patched.txt", "new");
        put("in/main/version.txt", main_version);
        put("in/main/patched.txt", "old");
        put("in/main/only_main.txt", "main");
        pack("patch", "game/res/res00p");
        pack("main", "game/res/res00");
    }
};

TEST_F(DataFiles, ThePatchArchiveIsReadBeforeTheMainOne) {
    pack_game("1.2\r\n", "0.9\n");
    in_fresh_process([&] {
        open_data_files(at("game/"));
        EXPECT_EQ(data_files.read("patched.txt"), "new");
        EXPECT_EQ(data_files.read("only_main.txt"), "main");
        // "1.2\r\n" loses only its final line feed, leaving "1.2\r", and the main archive's
        // version is never used.
        EXPECT_EQ(get_version_string(), "1.2\r");
        EXPECT_THROW(data_files.read("nothing.txt"), file_not_found);
    });
}

TEST_F(DataFiles, OnlyOneTrailingLineFeedIsRemoved) {
    // Only the last line feed goes: "1.2\n\n" keeps one, and "\n" becomes empty.
    const std::pair<const char*, const char*> cases[] = {{"1.2\n\n", "1.2\n"}, {"1.2", "1.2"}, {"\n", ""}};
    for (const auto& [text, version] : cases) {
        SCOPED_TRACE(text);
        pack_game(text, "0.9\n");
        in_fresh_process([&] {
            open_data_files(at("game/"));
            EXPECT_EQ(get_version_string(), version);
        });
    }
}

TEST_F(DataFiles, TheVersionIsReadOnce) {
    pack_game("1.2\n", "0.9\n");
    put("in/other/version.txt", "7.7.7\n");
    pack("other", "other");
    in_fresh_process([&] {
        open_data_files(at("game/"));
        EXPECT_EQ(get_version_string(), "1.2");
        // Overwrite the open archive in place: a second read would see other bytes.
        put("game/res/res00p", get("other"));
        // Overwriting the open patch with an archive whose version is 7.7.7 would change any
        // second read, so an unchanged "1.2" shows the string was kept.
        EXPECT_EQ(get_version_string(), "1.2");
    });
}

TEST_F(DataFiles, AMissingArchiveIsLeftOutAndAMissingVersionIsAnError) {
    put("in/main/only_main.txt", "main");
    pack("main", "game/res/res00");
    in_fresh_process([&] {
        open_data_files(at("game/"));
        EXPECT_EQ(data_files.read("only_main.txt"), "main");
        // With only the main archive, which holds no version.txt, opening and reads succeed and
        // the version read throws.
        EXPECT_THROW(get_version_string(), file_not_found);
    });
}

TEST_F(DataFiles, AnAbsentPatchArchiveIsLeftOutSilentlyAndADamagedOneIsLogged) {
    put("in/main/version.txt", "0.9\n");
    pack("main", "game/res/res00");
    in_fresh_process([&] {
        const corvane::test::log_capture log;
        open_data_files(at("game/"));
        EXPECT_EQ(get_version_string(), "0.9");
        EXPECT_TRUE(log.texts(log_level::error).empty()) << ::testing::PrintToString(log.texts());
    });
    // A patch file that is no archive is logged as an error, yet the main archive still supplies
    // the version.
    put("game/res/res00p", "not an archive at all");
    in_fresh_process([&] {
        const corvane::test::log_capture log;
        open_data_files(at("game/"));
        EXPECT_EQ(get_version_string(), "0.9");
        EXPECT_TRUE(log.has(log_level::error, "Not a valid achive."));
    });
}

TEST_F(DataFiles, APackThatIsAbsentOrDoesNotOpenIsAnErrorNamingIt) {
    put("in/main/version.txt", "0.9\n");
    pack("main", "packed");
    const std::string whole = get("packed");
    struct pack_case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    const pack_case cases[] = {
        {"absent", [] {}, "missing"},
        {"a folder", [&] { std::filesystem::create_directories(at("game/res/res00")); }, "damaged or unreadable"},
        {"truncated", [&] { put("game/res/res00", whole.substr(0, whole.size() / 2)); }, "damaged or unreadable"},
        {"cut in its header", [&] { put("game/res/res00", whole.substr(0, 10)); }, "damaged or unreadable"},
    };
    for (const pack_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty game/res before make puts in an absent, folder,
        // half-length or 10-byte main archive.
        std::filesystem::remove_all(at("game"));
        std::filesystem::create_directories(at("game/res"));
        c.make();
        in_fresh_process([&] {
            try {
                open_data_files(at("game/"));
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                // The message ends with the quoted full path of the main archive.
                EXPECT_EQ(std::string(e.what()),
                          std::string("The game's resource archive is ") + c.says + ": '" + at("game/res/res00") + "'");
            }
        });
    }
}

} // namespace
} // namespace corvane::tessera
