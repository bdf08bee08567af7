/*
 * Checks where the game's per-user folder lands and when it becomes fixed. calculate_user_dir and
 * get_user_path_for_game build "Corvane/<title>" below the fixture's folder and create it on disk.
 * get_user_dir, get_user_path and get_online_user_path keep their first answer, so the cases that
 * depend on which call comes first run inside in_fresh_process. Those cases gather their checks
 * through report into one boolean that the lambda returns, instead of using gtest assertions.
 */
#include "core/user_dir.h"
#include "util/fs/path.h"
#include "util/project_config.h"

#include "support/user_folder.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <iostream>

namespace corvane {
namespace {

namespace bfs = boost::filesystem;

// Prints a mismatch to standard error and returns whether the two values are equal. Callers write
// `ok = report(...) && ok` with report on the left, so every later check still runs and prints
// after an earlier one has failed.
template <typename T> bool report(const char* what, const T& got, const T& expected) {
    if (got == expected)
        return true;
    std::cerr << what << ": got '" << got << "', expected '" << expected << "'\n";
    return false;
}

using user_folders = corvane::test::user_folder_test;

TEST_F(user_folders, the_preference_folder_is_made_below_the_organisation) {
    const std::string made = calculate_user_dir("Some Game");
    EXPECT_EQ(made, at("Corvane/Some Game/"));
    EXPECT_TRUE(bfs::is_directory(made));
}

TEST_F(user_folders, another_applications_folder_is_worked_out_once) {
    const fs::path& first = get_user_path_for_game("Other Game");
    EXPECT_EQ(first.str(), fs::path_from_native(at("Corvane/Other Game")).str());
    EXPECT_TRUE(bfs::is_directory(at("Corvane/Other Game")));
    bfs::remove_all(at("Corvane"));
    // The same reference comes back even after the folder was deleted, and the folder is not made
    // again, so the path worked out on the first call is kept.
    EXPECT_EQ(&get_user_path_for_game("Other Game"), &first);
    EXPECT_FALSE(bfs::exists(at("Corvane")));
}

TEST_F(user_folders, the_first_run_makes_the_games_preference_folder) {
    in_fresh_process([&] {
        const std::string expected = at("Corvane/Ilsea's Quest/");
        bool ok = report("user dir", get_user_dir(), expected);
        ok = report("made", bfs::is_directory(expected), true) && ok;
        ok = report("same folder", get_user_path_for_game(project_config::project_title).str(),
                    get_user_path().str()) &&
             ok;
        // Changing the data home after the first call must not move the folder already worked out.
        setenv("XDG_DATA_HOME", at("elsewhere").c_str(), 1);
        ok = report("fixed", get_user_dir(), expected) && ok;
        // The path form puts a "ROOT" prefix before the native folder, and unlike the dir it has
        // no trailing slash.
        ok = report("user path", get_user_path().str(), "ROOT" + at("Corvane/Ilsea's Quest")) && ok;
        ok = report("online path", get_online_user_path().str(),
                    "ROOT" + at("Corvane/Ilsea's Quest/shared")) &&
             ok;
        ok = report("same entry", &get_user_path(), &get_user_path()) && ok;
        return ok;
    });
}

TEST_F(user_folders, the_start_folder_serves_when_there_is_no_preference_folder) {
    // A plain file where the data home would be means the preference folder cannot be made, so the
    // start-up folder is used instead.
    put("not_a_folder", "a file where the data folder should be");
    setenv("XDG_DATA_HOME", at("not_a_folder").c_str(), 1);
    in_fresh_process([&] {
        const std::string start = bfs::initial_path().native();
        bool ok = report("user dir", get_user_dir(), start);
        ok = report("user path", get_user_path().str(), "ROOT" + start) && ok;
        return ok;
    });
}

TEST_F(user_folders, the_user_path_asked_for_first_stays_the_start_folder) {
    in_fresh_process([&] {
        const std::string start = bfs::initial_path().native();
        bool ok = report("user path", get_user_path().str(), "ROOT" + start);
        // Working out the user dir after the path was already taken does not replace the path.
        get_user_dir();
        ok = report("kept", get_user_path().str(), "ROOT" + start) && ok;
        return ok;
    });
}

} // namespace
} // namespace corvane
