/*
 * Checks `clock::init` and `clock::now`. Without a --date argument, now() follows the local time
 * in whole seconds. With one, it moves the date and keeps the real time of day. init reads the
 * command line only on its first call. The clock and the command line keep process-wide state, so
 * each check runs in a child process through EXPECT_EXIT and reports success by its exit code.
 */
#include "core/clock.h"
#include "util/command_line.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace corvane {
namespace {

using boost::gregorian::date;
using boost::posix_time::ptime;
using boost::posix_time::second_clock;

// The clock and the stored command line are process-wide and fixed once set, so each
// case runs in a freshly started copy of this program.
template <typename Check> void in_fresh_process(Check check) {
    // The threadsafe style re-runs the test binary for the child, so the child starts with clock
    // and command line unset.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only when the check returns true; any other exit fails the test.
    EXPECT_EXIT(std::exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

void store_command_line(std::vector<char*> args) {
    // Static, so the pointer array handed to init_command_line outlives this call.
    static std::vector<char*> stored;
    stored = std::move(args);
    init_command_line(static_cast<int>(stored.size()), stored.data());
}

// now() must fall between two readings of the local time, shifted by `days`.
bool now_between_local_readings(long days) {
    // now() is bracketed by two readings of the real local time, so a pass doesn't depend on when
    // the second ticks over.
    const ptime before = second_clock::local_time();
    const ptime now = clock::now();
    const ptime after = second_clock::local_time();
    // A shift of 0 checks the plain clock; a non-zero shift expects the same instant moved by
    // whole days.
    const boost::posix_time::time_duration shift = boost::posix_time::hours(24 * days);
    const bool ok = before + shift <= now && now <= after + shift;
    if (!ok)
        std::cerr << "before " << before << ", now " << now << ", after " << after << ", days " << days
                  << "\n";
    return ok;
}

TEST(Clock, WithoutDateArgumentGivesLocalTimeInWholeSeconds) {
    in_fresh_process([] {
        char prog[] = "prog", file[] = "file.sav";
        store_command_line({prog, file});
        clock::init();
        // Whole seconds only: the fractional part of now() must be exactly 0.
        return now_between_local_readings(0) && clock::now().time_of_day().fractional_seconds() == 0;
    });
}

TEST(Clock, DateArgumentMovesTheDateAndKeepsTheRealTimeOfDay) {
    in_fresh_process([] {
        // The impossible date comes after the valid one; the expected shift is the valid date's,
        // so it must be the one that takes effect.
        char prog[] = "prog", bad[] = "--date=2019-02-30", good[] = "--date=2019-12-24";
        store_command_line({prog, good, bad});
        clock::init();
        // The day difference between the argument's date and today; the time of day must stay the
        // real one.
        const long days = (date(2019, 12, 24) - second_clock::local_time().date()).days();
        return now_between_local_readings(days);
    });
}

TEST(Clock, InitReadsTheCommandLineOnlyOnce) {
    in_fresh_process([] {
        // The first init runs before any command line is stored.
        clock::init();
        char prog[] = "prog", good[] = "--date=2019-12-24";
        store_command_line({prog, good});
        // A later --date must not be read by a second init, so no shift is expected; the size
        // check confirms the command line really was stored.
        clock::init();
        return get_command_line_args().size() == 2 && now_between_local_readings(0);
    });
}

} // namespace
} // namespace corvane
