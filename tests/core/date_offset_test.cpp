/*
 * Tests date_offset_from_args, which scans an argument list for "--date=" entries, parses each as
 * a year-month-day date, and returns the whole-day duration from the local clock's date to that
 * date. When an entry fails, it logs an error and leaves the offset it was given unchanged. The
 * clock is injected as a function: at_fixed_now makes every expected offset computable, and
 * failing_local_time checks that a clock error takes the same logged path as a bad date. run wraps
 * one call in a log capture and returns the offset together with the captured lines.
 */
#include "core/date_offset.h"
#include "util/logger.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using boost::gregorian::date;
using boost::posix_time::hours;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

// The time of day is not midnight, so the tests can show that the returned offset carries the
// clock over to the target date without changing its hours, minutes or seconds.
const ptime fixed_now(date(2024, 3, 10),
                      hours(14) + boost::posix_time::minutes(5) + boost::posix_time::seconds(9));

ptime at_fixed_now() {
    return fixed_now;
}

ptime failing_local_time() {
    throw std::runtime_error("could not convert calendar time to local time");
}

// Whole days from the fixed date to the target, negative for past dates; for 2019-12-24 that is
// -1538 days, since 366 + 3 × 365 days reach 2023-12-24 and 7 + 31 + 29 + 10 more reach
// 2024-03-10.
time_duration days_until(const date& target) {
    return hours(24) * (target - fixed_now.date()).days();
}

// Three days matches no expected parse result, so a test can tell that the function handed back
// the value it was given.
const time_duration earlier_offset = hours(24 * 3);

struct outcome {
    time_duration offset;
    std::vector<std::pair<log_level, std::string>> lines;
};

// The capture is built before the call so that errors logged inside date_offset_from_args are
// collected, and its lines are copied into the result before it is destroyed.
outcome run(const std::vector<std::string>& args, local_time_source now = &at_fixed_now) {
    corvane::test::log_capture sink;
    const time_duration offset = date_offset_from_args(args, earlier_offset, now);
    return {offset, sink.lines};
}

TEST(DateOffset, EveryYearMonthDaySpellingMovesToTheDateAndKeepsTheTimeOfDay) {
    // The separators seen here are hyphen, slash, dot, blank, doubled hyphens, trailing text and
    // comma, and the month may be a number or a name in any letter case; all are expected to parse
    // without logging.
    const char* const rows[] = {"--date=2019-12-24",       "--date=2019/12/24",   "--date=2019.Dec.24",
                                "--date=2019 december 24", "--date=2019--12--24", "--date=2019-12-24-extra",
                                "--date=2019,DEC,24"};
    for (const char* arg : rows) {
        SCOPED_TRACE(arg);
        const outcome out = run({"prog", arg});
        EXPECT_TRUE(out.lines.empty());
        EXPECT_EQ(out.offset, days_until(date(2019, 12, 24)));
        EXPECT_EQ(fixed_now + out.offset, ptime(date(2019, 12, 24), fixed_now.time_of_day()));
    }
}

TEST(DateOffset, OffsetIsWholeDaysSoTheShiftedDateTurnsAtLocalMidnight) {
    const time_duration offset = run({"prog", "--date=2019-12-24"}).offset;
    // A remainder of zero ticks against one day's ticks shows the offset holds no partial day.
    EXPECT_EQ(offset.ticks() % hours(24).ticks(), 0);
    // One second before midnight still lands on the target date, and the next midnight lands on
    // the following day, so the date turns exactly when the local date does.
    EXPECT_EQ(ptime(date(2024, 3, 10), hours(23) + boost::posix_time::seconds(3599)) + offset,
              ptime(date(2019, 12, 24), hours(23) + boost::posix_time::seconds(3599)));
    EXPECT_EQ(ptime(date(2024, 3, 11)) + offset, ptime(date(2019, 12, 25)));
    // The clock's own date gives a zero offset, and a future date gives a positive one.
    EXPECT_EQ(run({"prog", "--date=2024-03-10"}).offset, time_duration());
    EXPECT_EQ(run({"prog", "--date=2030-01-01"}).offset, days_until(date(2030, 1, 1)));
}

TEST(DateOffset, InvalidDatesLogTheParserMessageAndKeepTheOffset) {
    const struct {
        const char* arg;
        const char* message;
    } rows[] = {
        {"--date=2019-02-30", "Day of month is not valid for year"},
        {"--date=1399-12-24", "Year is out of valid range: 1400..9999"},
        {"--date=2019-13-01", "Month number is out of range 1..12"},
        {"--date=2019-12-32", "Day of month value is out of range 1..31"},
        {"--date=abc-12-01", "bad lexical cast: source type value could not be interpreted as target"},
        {"--date=2019-12-x", "bad lexical cast: source type value could not be interpreted as target"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arg);
        const outcome out = run({"prog", r.arg});
        // A rejected date returns earlier_offset unchanged and logs exactly one error, which wraps
        // the parser's exception text in "Invalid date: '...'".
        EXPECT_EQ(out.offset, earlier_offset);
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_EQ(out.lines[0].first, log_level::error);
        EXPECT_EQ(out.lines[0].second, std::string("Invalid date: '") + r.message + "'");
    }
}

// Which range check fails first for these is the date library's choice.
TEST(DateOffset, EmptyAndDayFirstDatesAreRejected) {
    // An empty value and a day-first layout both fail a range check, so the pattern only requires
    // "range" in the message.
    for (const char* arg : {"--date=", "--date=24.12.2019"}) {
        SCOPED_TRACE(arg);
        const outcome out = run({"prog", arg});
        EXPECT_EQ(out.offset, earlier_offset);
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_TRUE(
            std::regex_match(out.lines[0].second, std::regex("Invalid date: '.+ range.+'")))
            << out.lines[0].second;
    }
}

TEST(DateOffset, OnlyExactLowerCaseDateArgumentsTakePart) {
    for (const char* arg : {"--DATE=2019-12-24", "-date=2019-12-24", "--date", "--dat", "",
                            "x--date=2019-12-24", "--date:2019-12-24"}) {
        SCOPED_TRACE(arg);
        // The clock throws here, so any argument that was accepted would log an error; an empty
        // log shows that none of these spellings was taken up as a date argument.
        const outcome out = run({"prog", arg}, &failing_local_time);
        EXPECT_EQ(out.offset, earlier_offset);
        EXPECT_TRUE(out.lines.empty());
    }
}

TEST(DateOffset, LastValidArgumentWinsAndTheProgramPathCounts) {
    const struct {
        std::vector<std::string> args;
        date expected;
        std::size_t errors;
    } rows[] = {
        {{"prog", "--date=2019-12-24", "--date=2020-01-01"}, date(2020, 1, 1), 0},
        {{"prog", "--date=2019-12-24", "--date=bad"}, date(2019, 12, 24), 1},
        {{"prog", "--date=bad", "file.sav", "--date=2019-12-24"}, date(2019, 12, 24), 1},
        {{"--date=2019-12-24"}, date(2019, 12, 24), 0},
    };
    // In the last row the list holds no program name, and its first element is still read as an
    // argument. The third row shows that a bad date still logs once while a later valid date
    // replaces it.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.back());
        const outcome out = run(r.args);
        EXPECT_EQ(out.offset, days_until(r.expected));
        EXPECT_EQ(out.lines.size(), r.errors);
    }
}

TEST(DateOffset, FailedLocalTimeIsLoggedLikeABadDate) {
    // The clock is asked once for each accepted argument, so each logs its own error, and the
    // offset stays at earlier_offset.
    const outcome out = run({"prog", "--date=2019-12-24", "--date=2020-01-01"}, &failing_local_time);
    EXPECT_EQ(out.offset, earlier_offset);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[1].second, "Invalid date: 'could not convert calendar time to local time'");
}

TEST(DateOffset, NoArgumentsKeepTheOffset) {
    // Both an empty list and a list without any date argument return the given offset.
    EXPECT_EQ(run({}).offset, earlier_offset);
    EXPECT_EQ(run({"prog", "file.sav"}).offset, earlier_offset);
}

} // namespace
} // namespace corvane
