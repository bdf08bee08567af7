/*
 * Tests for the project data path and the process-wide data path built from it. project_path lists
 * data/<project>, then intermediate/data/<project>, then that pair of folders for each name in the
 * project's dependencies.txt, then res/<project>.lanthorn. All of these sit under the folder the
 * fixture registers as BASE. Reads take the first entry that holds a name, and writes reach the
 * data folder. Cases that call init, register_archive or register_dir run in a freshly started
 * process through EXPECT_EXIT, so a result there can fail only through the exit code.
 */
#include "util/exception.h"
#include "util/fs/cache.h"
#include "util/fs/dir_archive.h"
#include "util/fs/file_system.h"
#include "util/fs/path.h"

#include "fs_test_support.h"
#include "res_archive_writer.h"
#include "vfs_test_support.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <cstdlib>

namespace corvane::fs {
namespace {

using testing::log_capture;
using testing::scoped_root;

// Inside the child process a failed gtest expectation would not reach the parent, so each check
// prints its mismatch to stderr and returns false. The returned values are combined with && into
// the exit code.
template <typename T> bool report(const char* what, const T& got, const T& expected) {
    if (got == expected)
        return true;
    std::cerr << what << ": got '" << got << "', expected '" << expected << "'\n";
    return false;
}

class data_paths : public testing::temp_folder_test {
protected:
    // The temp folder is registered under the root name "BASE" for the life of the fixture, so the
    // path strings below begin with BASE.
    scoped_root base{"BASE", std::make_shared<dir_archive>(folder())};

    // The data path is process-wide and built once, so cases that build it run in a
    // freshly started copy of this program, which leaves by exit and so cleans up first.
    template <typename Check> void in_fresh_process(Check check) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(std::exit(clean_up_after(check) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }

    template <typename Check> bool clean_up_after(Check check) {
        const bool ok = check();
        // sync runs before the folder is removed and before the result turns into the exit code.
        sync();
        boost::filesystem::remove_all(folder());
        return ok;
    }

    void put_archive(const std::string& name, const std::vector<tools::res_member>& members) {
        put(name, tools::write_res_archive(members, tools::res_write_options{}).bytes);
    }
};

TEST_F(data_paths, a_project_reads_its_data_folders_then_its_archive) {
    log_capture log;
    const path p = project_path("p");
    EXPECT_EQ(p.str(), "BASE/data/p|BASE/intermediate/data/p|BASE/res/p.lanthorn");
    // With no dependencies.txt in either project folder, building the path logs one warning and
    // keeps just the three project entries.
    EXPECT_EQ(log.lines, (std::vector<std::pair<log_level, std::string>>{
                             {log_level::info, "Initializing project path: p"},
                             {log_level::warning, "No dependencies.txt."}}));
}

TEST_F(data_paths, dependencies_add_their_data_folders_before_the_archive) {
    const struct {
        const char* list;
        const char* data_path;
    } cases[] = {
        {"common\r\n", "BASE/data/p|BASE/intermediate/data/p|BASE/data/common|BASE/intermediate/data/"
                       "common|BASE/res/p.lanthorn"},
        {"common \n", "BASE/data/p|BASE/intermediate/data/p|BASE/data/common |BASE/intermediate/data/common "
                      "|BASE/res/p.lanthorn"},
        {"a\n\nb", "BASE/data/p|BASE/intermediate/data/p|BASE/data/a|BASE/intermediate/data/a|BASE/data/b|"
                   "BASE/intermediate/data/b|BASE/res/p.lanthorn"},
    };
    for (const auto& c : cases) {
        put("intermediate/data/p/dependencies.txt", c.list);
        log_capture log;
        EXPECT_EQ(project_path("p").str(), c.data_path) << c.list;
        EXPECT_EQ(log.count(log_level::warning), 0u);
    }
}

TEST_F(data_paths, only_the_projects_own_dependency_list_is_read) {
    put("data/p/dependencies.txt", "a\nb\n");
    put("data/a/dependencies.txt", "c\n");
    log_capture log;
    // Dependencies are not followed further: the c listed by a's own file never appears.
    EXPECT_EQ(project_path("p").str(), "BASE/data/p|BASE/intermediate/data/p|BASE/data/a|"
                                       "BASE/intermediate/data/a|BASE/data/b|BASE/intermediate/data/b|"
                                       "BASE/res/p.lanthorn");
    EXPECT_TRUE(log.has(log_level::info, "Adding to project path: a"));
    EXPECT_TRUE(log.has(log_level::info, "Adding to project path: b"));
    // The three info lines are the project's "Initializing" line and one "Adding" line for each of
    // a and b.
    EXPECT_EQ(log.count(log_level::info), 3u);
}

TEST_F(data_paths, a_data_folder_shadows_the_projects_archive) {
    put("data/p/shared.txt", "from the folder");
    put("intermediate/data/p/middle.txt", "from the intermediate folder");
    put_archive("res/p.lanthorn", {{"shared.txt", "from the archive", false},
                                   {"middle.txt", "archived middle", true},
                                   {"packed.txt", "only packed\r\n", true}});
    log_capture log;
    const path data = project_path("p");
    EXPECT_EQ(read_file(data, "shared.txt"), "from the folder");
    EXPECT_EQ(read_file(data, "middle.txt"), "from the intermediate folder");
    EXPECT_EQ(read_file(data, "packed.txt"), "only packed\r\n");
    // read_text_file turns the archived "\r\n" into "\n", while read_file returns the bytes
    // unchanged.
    EXPECT_EQ(read_text_file(data, "packed.txt"), "only packed\n");
    EXPECT_TRUE(file_exists(data, "packed.txt"));
    EXPECT_FALSE(file_exists(data, "none.txt"));
    try {
        read_file(data, "none.txt");
        FAIL() << "no exception";
    } catch (const file_not_found& e) {
        // The error carries every location that was tried, in path order, joined with '|'.
        EXPECT_EQ(*boost::get_error_info<file_name_info>(e),
                  "BASE/data/p/none.txt|BASE/intermediate/data/p/none.txt|BASE/res/p.lanthorn/none.txt");
    }
    EXPECT_EQ(data.list_files(), (std::vector<std::string>{"middle.txt", "packed.txt", "shared.txt"}));
}

TEST_F(data_paths, writes_go_to_the_data_folder) {
    log_capture log;
    const path data = project_path("p");
    write_file(data, "saved.txt", "kept");
    EXPECT_EQ(read_file(data, "saved.txt"), "kept");
    // sync runs before the file is checked on disk.
    sync();
    EXPECT_EQ(get("data/p/saved.txt"), "kept");
}

TEST_F(data_paths, init_builds_the_data_path_once) {
    put("data/ilseas_quest/a.txt", "from the data folder");
    in_fresh_process([&] {
        log_capture log;
        std::string out;
        bool ok = true;
        try {
            read("a.txt", out);
            ok = false;
        } catch (const file_not_found& e) {
            // Before init the data path is empty, so the error names no file.
            ok = report("file before init", *boost::get_error_info<file_name_info>(e), std::string());
        }
        ok = report("exists before init", exists("a.txt"), false) && ok;
        init("");
        init("program");
        ok = report("data path", get_data_path().str(),
                    std::string("BASE/data/ilseas_quest|BASE/intermediate/data/ilseas_quest|"
                                "BASE/res/ilseas_quest.lanthorn")) &&
             ok;
        // Only the empty call and the first real one built it.
        ok = report("builds", log.count(log_level::warning), std::size_t{2}) && ok;
        init("again");
        // init("again") does not build the path again, so no new warning appears.
        ok = report("builds after", log.count(log_level::warning), std::size_t{2}) && ok;
        read_text("a.txt", out);
        ok = report("read", out, std::string("from the data folder")) && ok;
        return ok;
    });
}

TEST_F(data_paths, registered_folders_and_archives_extend_the_data_path) {
    put("extra/e.txt", "extra");
    put_archive("more.lanthorn", {{"m.txt", "in more", false}});
    in_fresh_process([&] {
        log_capture log;
        init("program");
        const std::string before = get_data_path().str();
        // An archive that does not open returns false and leaves the data path as it was.
        bool ok = report("missing archive", register_archive(at("none.lanthorn")), false);
        ok = report("unchanged", get_data_path().str(), before) && ok;
        ok = report("archive", register_archive(at("more.lanthorn")), true) && ok;
        // A folder is appended even when it does not exist.
        register_dir(at("no_such_folder"));
        register_dir(at("extra"));
        // Registered entries go after the project entries, in the order they were registered.
        ok = report("data path", get_data_path().str(),
                    before + "|" + path_from_native(at("more.lanthorn")).str() + "|" +
                        path_from_native(at("no_such_folder")).str() + "|" +
                        path_from_native(at("extra")).str()) &&
             ok;
        ok = report("logged", log.has(log_level::info, "Registering resource file: " + at("more.lanthorn")),
                    true) &&
             ok;
        ok = report("logged dir", log.has(log_level::info, "Registering directory: " + at("extra")), true) &&
             ok;
        std::string out;
        read("m.txt", out);
        ok = report("archive member", out, std::string("in more")) && ok;
        read("e.txt", out);
        ok = report("folder file", out, std::string("extra")) && ok;
        write("w.txt", "written");
        ok = report("exists", exists("w.txt"), true) && ok;
        return ok;
    });
}

} // namespace
} // namespace corvane::fs
