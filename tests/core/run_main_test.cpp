/*
 * Runs the two test programs, frame_program and bare_program, as child processes through
 * std::system, in a fresh start folder and with XDG_DATA_HOME pointing into the test's temporary
 * folder. It then checks their exit status, captured standard output and error, and the log files
 * and queued file they leave in the per-user folder. frame_program's first argument picks the
 * scenario: a plain return, an exception from main, or a service that fails to start.
 * bare_program, and a copy of it placed in its own folder, shows where the base folder, data path
 * and user folder are found.
 */
#include "res_archive_writer.h"
#include "util/fs/fs_test_support.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace corvane {
namespace {

namespace bfs = boost::filesystem;

struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the frame's test programs with the per-user folder below a fresh folder.
class frame : public fs::testing::temp_folder_test {
protected:
    frame() {
        bfs::create_directories(at("start"));
        bfs::create_directories(at("data"));
    }

    run_result run(const std::string& program, const std::string& argument,
                   const std::string& data_home = "") const {
        // The program runs with the start folder as its working directory and its output and error
        // streams sent to files; an empty data_home means the test's own data folder, and argument
        // is passed unquoted, so an empty one leaves argc at 1.
        const std::string command = "cd '" + at("start") + "' && XDG_DATA_HOME='" +
                                    (data_home.empty() ? at("data") : data_home) + "' '" + program + "' " +
                                    argument + " >'" + at("out.txt") + "' 2>'" + at("err.txt") + "'";
        const int status = std::system(command.c_str());
        run_result result;
        // std::system returns a wait status: the exit code when the child exited normally,
        // otherwise -1 here.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = get("out.txt");
        result.err = get("err.txt");
        return result;
    }

    // The per-user folder the programs settle on below the data folder, as a path relative to the
    // temporary folder.
    std::string user_file(const std::string& name) const { return "data/Corvane/Ilsea's Quest/" + name; }

    // Each line as its level tag and text, without the time stamp; a line that carries
    // no stamp (an empty line, a continued report) as it is.
    std::vector<std::string> lines_of(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(get(name));
        for (std::string line; std::getline(in, line);) {
            // A stamped line looks like "[<stamp> wrn] text": the three characters before "] " are
            // the level tag, so it becomes "wrn text".
            const std::size_t end = line.find("] ");
            if (line.empty() || line.front() != '[' || end == std::string::npos)
                lines.push_back(line);
            else
                lines.push_back(line.substr(end - 3, 3) + " " + line.substr(end + 2));
        }
        return lines;
    }

    // Texts of the lines carrying tag, with the tag and its space removed; tag "err" turns "err
    // error from main" into "error from main".
    std::vector<std::string> level_lines(const std::string& name, const std::string& tag) const {
        std::vector<std::string> picked;
        for (const std::string& line : lines_of(name))
            if (line.compare(0, tag.size() + 1, tag + " ") == 0)
                picked.push_back(line.substr(tag.size() + 1));
        return picked;
    }

    bool holds(const std::string& name, const std::string& text) const {
        return get(name).find(text) != std::string::npos;
    }
};

// The start order the framework must log: beta (priority 1) before gamma and alpha (both 2), then
// the nameless service, which logs only its own line; the last entry carries the newline
// info_texts adds from the empty line after the summary.
const std::vector<std::string> started = {"Initializing beta...",
                                          "b up",
                                          "Initializing gamma...",
                                          "c up",
                                          "Initializing alpha...",
                                          "a up",
                                          "n up",
                                          "All systems initialized.\n"};

// The stop order is the start order reversed; queued is "written" or "absent" as the services find
// the 8 MiB file from main.
std::vector<std::string> stopped(const char* queued) {
    const std::string state = std::string(" down, queued file ") + queued;
    return {"n" + state, "Uninitializing alpha...", "a" + state, "Uninitializing gamma...",
            "c" + state, "Uninitializing beta...",  "b" + state, "All systems shut down.\n"};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The nfo lines of a log file, a summary line joined with the empty line it leaves.
std::vector<std::string> info_texts(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    // For lines {"nfo a", "", "wrn b"} this yields {"a\n"}: only nfo lines are kept, and a
    // following empty line adds a newline.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 4, "nfo ") != 0)
            continue;
        texts.push_back(lines[i].substr(4));
        if (i + 1 < lines.size() && lines[i + 1].empty())
            texts.back() += "\n";
    }
    return texts;
}

TEST_F(frame, services_start_and_stop_around_main_and_its_result_is_the_exit_status) {
    // return3 matches no scenario the program checks, so main runs to its end and its 3 becomes
    // the exit status.
    const run_result result = run(FRAME_PROGRAM, "return3");
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_EQ(info_texts(lines_of(user_file("log.txt"))),
              joined(joined(started, {"main with 2 arguments, first return3"}), stopped("written")));
    EXPECT_EQ(level_lines(user_file("log.txt"), "wrn"), (std::vector<std::string>{"warning from main"}));
    EXPECT_EQ(lines_of(user_file("error_log.txt")), (std::vector<std::string>{"err error from main"}));
    EXPECT_EQ(get(user_file("queued.txt")), std::string(8 << 20, 'q'));
    EXPECT_TRUE(holds("err.txt", "Initializing project path: ilseas_quest"));
    EXPECT_FALSE(holds(user_file("log.txt"), "Initializing project path"));
}

TEST_F(frame, an_error_from_main_is_logged_in_both_files_and_ends_with_status_1) {
    const struct {
        const char* scenario;
        const char* report;
    } cases[] = {{"throw_data_error", "broken data"}, {"throw_runtime_error", "plain failure"}};
    // Both a data_error and a plain std::runtime_error leaving main give status 1, yet the
    // services still stop normally and the queued write completes.
    for (const auto& c : cases) {
        const run_result result = run(FRAME_PROGRAM, c.scenario);
        EXPECT_EQ(result.status, 1) << c.scenario;
        EXPECT_EQ(info_texts(lines_of(user_file("log.txt"))),
                  joined(joined(started, {std::string("main with 2 arguments, first ") + c.scenario}),
                         stopped("written")));
        const std::vector<std::string> errors = level_lines(user_file("error_log.txt"), "err");
        // One error is main's own log_error, the other the report of the exception.
        ASSERT_EQ(errors.size(), 2u) << c.scenario;
        EXPECT_EQ(errors[0], "error from main");
        EXPECT_TRUE(holds(user_file("error_log.txt"), c.report)) << c.scenario;
        EXPECT_TRUE(holds(user_file("log.txt"), c.report)) << c.scenario;
        EXPECT_TRUE(holds("err.txt", c.report)) << c.scenario;
        // The report follows the teardown.
        EXPECT_GT(get(user_file("log.txt")).find(c.report),
                  get(user_file("log.txt")).find("All systems shut down."));
        EXPECT_EQ(get(user_file("queued.txt")).size(), std::size_t{8} << 20);
    }
}

TEST_F(frame, a_request_to_quit_is_a_normal_end) {
    const run_result result = run(FRAME_PROGRAM, "throw_quit");
    // A quit_exception from main ends with status 0 and no error report beyond main's own error
    // line.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(info_texts(lines_of(user_file("log.txt"))),
              joined(joined(started, {"main with 2 arguments, first throw_quit"}), stopped("written")));
    EXPECT_EQ(lines_of(user_file("error_log.txt")), (std::vector<std::string>{"err error from main"}));
}

TEST_F(frame, a_service_that_fails_to_start_stops_those_before_it_and_main_does_not_run) {
    // fail_start_c makes gamma, labelled c, throw in initialize after its announcement; only beta,
    // already up, is stopped, alpha and the nameless service never start, and main never writes
    // the queued file, hence absent.
    const run_result result = run(FRAME_PROGRAM, "fail_start_c");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(info_texts(lines_of(user_file("log.txt"))),
              (std::vector<std::string>{"Initializing beta...", "b up", "Initializing gamma...",
                                        "Uninitializing beta...", "b down, queued file absent",
                                        "All systems shut down.\n"}));
    EXPECT_TRUE(holds(user_file("error_log.txt"), "service c cannot start"));
    EXPECT_FALSE(holds(user_file("log.txt"), "main with"));
}

TEST_F(frame, log_files_start_empty_each_run) {
    bfs::create_directories(at(user_file("")));
    put(user_file("log.txt"), "[an old line]\n");
    put(user_file("error_log.txt"), "[an old error]\n");
    // The second run must replace what the first wrote, so the log files are emptied at each start
    // rather than appended to.
    run(FRAME_PROGRAM, "return3");
    run(FRAME_PROGRAM, "throw_quit");
    EXPECT_FALSE(holds(user_file("log.txt"), "old"));
    EXPECT_FALSE(holds(user_file("log.txt"), "return3"));
    EXPECT_TRUE(holds(user_file("log.txt"), "throw_quit"));
    EXPECT_EQ(lines_of(user_file("error_log.txt")), (std::vector<std::string>{"err error from main"}));
}

TEST_F(frame, without_services_only_the_summary_lines_are_logged) {
    const run_result result = run(BARE_PROGRAM, "");
    EXPECT_EQ(result.status, 0) << result.err;
    // With no services only the two summary lines are logged, each followed by an empty line.
    EXPECT_EQ(lines_of(user_file("log.txt")), (std::vector<std::string>{"nfo All systems initialized.", "",
                                                                        "nfo All systems shut down.", ""}));
    EXPECT_EQ(get(user_file("error_log.txt")), "");
    EXPECT_TRUE(holds("out.txt", "user " + at(user_file("")) + "\n"));
}

TEST_F(frame, the_start_folder_holds_the_log_files_when_there_is_no_preference_folder) {
    // XDG_DATA_HOME names a file, so no per-user folder can be made there and the program falls
    // back to its working directory.
    put("not_a_folder", "a file where the data folder should be");
    const run_result result = run(BARE_PROGRAM, "", at("not_a_folder"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(holds("out.txt", "user " + at("start") + "\n"));
    EXPECT_TRUE(holds("start/log.txt", "All systems shut down."));
    EXPECT_TRUE(on_disk("start/error_log.txt"));
}

class copied_program : public frame {
protected:
    // Copies bare_program into a folder of its own so the base folder search starts there, and
    // makes it executable for the owner.
    copied_program() {
        bfs::create_directories(at("bin"));
        bfs::copy_file(BARE_PROGRAM, at("bin/program"));
        bfs::permissions(at("bin/program"), bfs::owner_all);
    }
};

TEST_F(copied_program, the_base_folder_is_the_programs_folder) {
    put("bin/data/ilseas_quest/probe.txt", "beside the program\r\n");
    const run_result result = run(at("bin/program"), "");
    EXPECT_EQ(result.status, 0) << result.err;
    // The probe file's CR LF ending comes back as one newline, and the printed line adds the
    // second.
    EXPECT_EQ(result.out, "base " + at("bin/x") + "\n" +
                              "data BASE/data/ilseas_quest|BASE/intermediate/data/ilseas_quest|"
                              "BASE/res/ilseas_quest.lanthorn\n" +
                              "user " + at(user_file("")) + "\n" + "probe beside the program\n\n");
    EXPECT_TRUE(holds("err.txt", "No dependencies.txt."));
}

TEST_F(copied_program, base_dir_txt_moves_the_base_folder_and_dependencies_extend_the_data_path) {
    // base_dir.txt points the base folder at game; dependencies.txt under the intermediate data
    // folder adds common's two folders ahead of the archive, where probe.txt is first found.
    put("bin/base_dir.txt", at("game") + "\n");
    put("game/intermediate/data/ilseas_quest/dependencies.txt", "common\n");
    put("game/res/ilseas_quest.lanthorn",
        tools::write_res_archive({{"probe.txt", "packed", true}}, tools::res_write_options{}).bytes);
    const run_result result = run(at("bin/program"), "");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "base " + at("game/x") + "\n" +
                  "data BASE/data/ilseas_quest|BASE/intermediate/data/ilseas_quest|BASE/data/common|"
                  "BASE/intermediate/data/common|BASE/res/ilseas_quest.lanthorn\n" +
                  "user " + at(user_file("")) + "\n" + "probe packed\n");
    EXPECT_TRUE(holds("err.txt", "Adding to project path: common"));

    // A probe.txt in data/common now wins over the archive's copy, since common comes earlier in
    // the data path.
    put("game/data/common/probe.txt", "from the dependency");
    EXPECT_NE(run(at("bin/program"), "").out.find("probe from the dependency\n"), std::string::npos);
}

} // namespace
} // namespace corvane
