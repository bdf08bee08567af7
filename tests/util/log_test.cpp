/*
 * Tests the global log function. It writes a coloured line to standard error, passes uncoloured
 * lines to each logger registered with set_ready(true), skips the null level, indents through
 * log_indenter and formats extra arguments with boost::format. recording_logger stores every line
 * it gets together with its level. without_time removes the time stamp so lines can be compared
 * exactly.
 */
#include "util/log.h"
#include "util/log_indenter.h"
#include "util/logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

class recording_logger : public logger {
public:
    // This unregisters in the derived destructor, while lines still exists, so a later log call
    // cannot reach a half-destroyed object.
    ~recording_logger() override { set_ready(false); }
    void log(log_level level, const std::string& line) override { lines.emplace_back(level, line); }
    std::vector<std::pair<log_level, std::string>> lines;
};

// Logs one line and returns exactly what went to standard error.
std::string captured(log_level level, const std::string& text) {
    testing::internal::CaptureStderr();
    log(level, text);
    return testing::internal::GetCapturedStderr();
}

// Strips "[<time> " so lines can be compared exactly.
std::string without_time(const std::string& line) {
    static const std::regex stamp(R"(\[\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2} )");
    return std::regex_replace(line, stamp, "[");
}

TEST(Log, WritesColourTimeTagTextAndReset) {
    struct row {
        log_level level;
        const char* colour;
        const char* tag;
    };
    // For each level the line must be colour escape, "[" and time, tag, "] ", text, newline, then
    // the reset escape after the newline.
    const row rows[] = {{log_level::debug, "\x1b[32m", "dbg"},
                        {log_level::info, "\x1b[36m", "nfo"},
                        {log_level::warning, "\x1b[33;1m", "wrn"},
                        {log_level::error, "\x1b[31;1m", "err"},
                        {log_level::critical, "\x1b[30;41m", "crt"}};
    const std::regex stamp(R"(\[\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{2} \d{2}:\d{2}:\d{2} )");
    for (const row& r : rows) {
        const std::string out = captured(r.level, "hello");
        SCOPED_TRACE(r.tag);
        EXPECT_EQ(out.substr(0, std::string(r.colour).size()), r.colour);
        const std::string line = out.substr(std::string(r.colour).size());
        // match_continuous anchors the stamp right after the colour, with English month
        // abbreviations.
        EXPECT_TRUE(std::regex_search(line, stamp, std::regex_constants::match_continuous)) << line;
        EXPECT_EQ(without_time(line), std::string("[") + r.tag + "] hello\n\x1b[0m");
    }
}

TEST(Log, NullLevelWritesNothingAndFormatsNothing) {
    recording_logger sink;
    sink.set_ready(true);
    EXPECT_EQ(captured(log_level::null, "x"), "");
    testing::internal::CaptureStderr();
    // The argument count does not match the format, yet nothing throws: at the null level the
    // arguments are never formatted. At info level the same mismatch throws, as
    // MismatchedFormatThrowsAndLogsNothing shows.
    EXPECT_NO_THROW(log_null("%s %s %s", 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sink.lines.empty());
}

TEST(Log, LoggersGetUncolouredLinesInRegistrationOrder) {
    recording_logger first, second;
    first.set_ready(true);
    // Registering twice and unregistering twice must not double anything: first gets one line, not
    // two, and nothing after it is unregistered.
    first.set_ready(true);
    second.set_ready(true);
    captured(log_level::warning, "one");
    first.set_ready(false);
    first.set_ready(false);
    // An embedded newline stays inside one entry, and only a final newline is added.
    captured(log_level::error, "two\nnext");
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(without_time(first.lines[0].second), "[wrn] one\n");
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_EQ(second.lines[1].first, log_level::error);
    EXPECT_EQ(without_time(second.lines[1].second), "[err] two\nnext\n");
}

TEST(Log, IndentersIndentTheirLevelAndBelow) {
    recording_logger sink;
    sink.set_ready(true);
    auto indent_of = [&](log_level level) {
        sink.lines.clear();
        captured(level, "x");
        const std::string line = without_time(sink.lines.at(0).second);
        // Skips "[tag] ", which is six characters, so the result counts the spaces before the
        // text.
        return line.substr(6).find('x');
    };
    {
        const log_indenter outer(log_level::error);
        // Each indenter adds two spaces to its own level and every lower one. Debug and info get 2
        // + 2 from both indenters, warning and error get 2 from the outer one only, and critical
        // gets none.
        const log_indenter inner(log_level::info);
        EXPECT_EQ(indent_of(log_level::debug), 4u);
        EXPECT_EQ(indent_of(log_level::info), 4u);
        EXPECT_EQ(indent_of(log_level::warning), 2u);
        EXPECT_EQ(indent_of(log_level::error), 2u);
        EXPECT_EQ(indent_of(log_level::critical), 0u);
    }
    // Both indenters are gone, so indentation is back to zero.
    EXPECT_EQ(indent_of(log_level::debug), 0u);
}

TEST(Log, FormattedCallsFillBoostFormat) {
    recording_logger sink;
    sink.set_ready(true);
    testing::internal::CaptureStderr();
    // This uses boost::format syntax: %02x turns 10 into "0a", and %% is a literal percent sign.
    log(log_level::info, "%s=%d %02x %%", std::string("a"), 7, 10u);
    log_error("%s-%s-%c", "lit", 3UL, 'z');
    // Positional %2% and %1% put the second argument first, giving "ab".
    log(log_level::warning, "%2%%1%", "b", 'a');
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(without_time(sink.lines[0].second), "[nfo] a=7 0a %\n");
    EXPECT_EQ(without_time(sink.lines[1].second), "[err] lit-3-z\n");
    EXPECT_EQ(without_time(sink.lines[2].second), "[wrn] ab\n");
}

TEST(Log, MismatchedFormatThrowsAndLogsNothing) {
    recording_logger sink;
    sink.set_ready(true);
    // Too few arguments, and then too many, each make formatting throw before any logger is
    // called.
    EXPECT_ANY_THROW(log(log_level::info, "%s %s", 1));
    EXPECT_ANY_THROW(log(log_level::info, "%s", 1, 2));
    EXPECT_TRUE(sink.lines.empty());
}

} // namespace
} // namespace corvane
