#pragma once

namespace boost::posix_time {
class ptime;
}

namespace corvane {

// The local time, moved to the calendar date that a "--date=" argument names, so that
// date-dependent behaviour can be tried on any day; the time of day stays real.
class clock {
public:
    clock() = delete;

    // Reads the raw command line and fixes the date offset. Runs once per process;
    // later calls return at once.
    static void init();

    // The local time in whole seconds plus the date offset. Throws std::runtime_error
    // when the calendar time cannot be converted to local time.
    static boost::posix_time::ptime now();
};

} // namespace corvane
