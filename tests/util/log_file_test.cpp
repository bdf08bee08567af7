/*
 * Tests log_file, a logger that writes each log line at or above its threshold to a file. Each
 * test opens files in the temp_folder_test folder, logs through the global log function and reads
 * the file back. log_capture receives the same lines, so they can be counted.
 */
#include "util/fs/path.h"
#include "util/log_file.h"

#include "util/fs/fs_test_support.h"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <sstream>

namespace corvane {
namespace {

using fs::testing::log_capture;

class log_files : public fs::testing::temp_folder_test {
protected:
    // The texts of a file's lines, without their time stamps and level tags.
    std::vector<std::string> texts(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(get(name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }
};

TEST_F(log_files, each_file_takes_the_lines_from_its_threshold_up) {
    ::testing::internal::CaptureStderr();
    {
        const log_file info(at("log.txt"), log_level::info);
        // This file is opened through fs::path_from_native. Other tests pass a boost path and a C
        // string, so each path form the constructor accepts is exercised.
        const log_file errors(fs::path_from_native(at("error_log.txt")), log_level::error);
        log(log_level::warning, "a warning");
        log(log_level::error, "an error");
        log(log_level::debug, "a debug line");
        log(log_level::critical, "a critical line");
        // The null level reaches neither file.
        log(log_level::null, "nothing");
    }
    // The inner scope closed both files before they are read. Standard error also got the debug
    // line, which neither file's threshold admits.
    const std::string standard_error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts("log.txt"), (std::vector<std::string>{"a warning", "an error", "a critical line"}));
    EXPECT_EQ(texts("error_log.txt"), (std::vector<std::string>{"an error", "a critical line"}));
    for (const char* text : {"a warning", "an error", "a debug line"})
        EXPECT_NE(standard_error.find(text), std::string::npos) << text;
}

TEST_F(log_files, lines_are_written_as_formatted_and_at_once) {
    log_capture quiet;
    const log_file file(boost::filesystem::path(at("log.txt")), log_level::debug);
    log(log_level::info, "first");
    // The file is read while still open, so the line must already be written out.
    const std::string written = get("log.txt");
    ASSERT_EQ(quiet.lines.size(), 1u);
    EXPECT_EQ(written.front(), '[');
    EXPECT_NE(written.find(" nfo] first\n"), std::string::npos);
    EXPECT_EQ(written.back(), '\n');
    // There is no escape character: files get the line without console colours.
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
}

TEST_F(log_files, a_file_from_an_earlier_run_holds_only_the_new_lines) {
    put("log.txt", "[old line]\n[another old line]\n");
    log_capture quiet;
    {
        const log_file file(at("log.txt").c_str(), log_level::info);
        log(log_level::info, "new");
    }
    // Opening truncates the file, so the two old lines are gone and are not followed by the new
    // one.
    EXPECT_EQ(texts("log.txt"), (std::vector<std::string>{"new"}));
}

TEST_F(log_files, other_loggers_go_on_after_one_file_closes) {
    log_capture capture;
    auto first = std::make_unique<log_file>(at("one.txt"), log_level::info);
    const log_file second(at("two.txt"), log_level::info);
    log(log_level::info, "both");
    // Destroying the first file takes it out of the loggers. The second file keeps logging, and
    // capture still sees both lines.
    first.reset();
    log(log_level::info, "second only");
    EXPECT_EQ(texts("one.txt"), (std::vector<std::string>{"both"}));
    EXPECT_EQ(texts("two.txt"), (std::vector<std::string>{"both", "second only"}));
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST_F(log_files, a_file_that_cannot_be_opened_logs_once_and_drops_its_lines) {
    // Writing taken/inside.txt makes "taken" a folder, so a log file cannot be opened there.
    put("taken/inside.txt", "a folder stands where the log file would be");
    log_capture capture;
    {
        const log_file file(at("taken"), log_level::debug);
        // The failed open is reported once, as a warning, at construction.
        EXPECT_EQ(capture.count(log_level::warning), 1u);
        log(log_level::error, "dropped");
    }
    EXPECT_EQ(capture.count(log_level::warning), 1u);
    // Writing and closing add no further warning, and the error line still reaches the other
    // loggers.
    EXPECT_TRUE(capture.has(log_level::error, "dropped"));
}

} // namespace
} // namespace corvane
