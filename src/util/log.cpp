/*
 * Builds each log line from the local time, a three-letter level tag, the indentation for that
 * level and the text. The line goes to standard error in the level's colour and, uncoloured, to
 * every registered logger. A single mutex serializes writing and registration. log_indenter
 * changes the per-level indentation counters. The explicit instantiations supply the feed_value
 * bodies that the header only declares.
 */
#include "util/log.h"

#include "util/log_indenter.h"
#include "util/logger.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <mutex>
#include <vector>

namespace corvane {

namespace {

// The tags and colours are indexed by log_level's numeric value, 0 to 5.
constexpr int level_count = 6;

constexpr std::array<const char*, level_count> level_tags = {"dbg", "nfo", "wrn", "err", "crt", "nul"};
constexpr std::array<const char*, level_count> level_colours = {"\x1b[32m",   "\x1b[36m",    "\x1b[33;1m",
                                                                 "\x1b[31;1m", "\x1b[30;41m", "\x1b[0m"};
constexpr const char* colour_reset = "\x1b[0m";

std::mutex log_mutex;
std::array<int, level_count> indentation{};

std::vector<logger*>& loggers() {
    // The list is allocated on the heap and never deleted, so loggers that unregister during
    // static destruction still find it.
    static std::vector<logger*>* const list = new std::vector<logger*>;
    return *list;
}

int index_of(log_level level) { return static_cast<int>(level); }

std::string time_text() {
    return boost::posix_time::to_simple_string(boost::posix_time::second_clock::local_time());
}

} // namespace

void log(log_level level, const std::string& text) {
    if (level == log_level::null)
        return;
    const int index = index_of(level);
    const std::lock_guard lock(log_mutex);
    // Two blanks per level of indentation, with a negative counter treated as zero. Example: a
    // counter of 2 gives four blanks.
    const std::string indent(2 * static_cast<std::size_t>(std::max(indentation[index], 0)), ' ');
    const std::string line = "[" + time_text() + " " + level_tags[index] + "] " + indent + text + "\n";
    // The colour codes wrap only the standard-error copy; sinks get the plain line.
    std::cerr << level_colours[index] << line << colour_reset << std::flush;
    for (logger* sink : loggers())
        sink->log(level, line);
}

void logger::set_ready(bool ready) {
    // This early return keeps the list free of duplicates and ensures erase only runs for a logger
    // that is in the list.
    if (ready == ready_)
        return;
    const std::lock_guard lock(log_mutex);
    ready_ = ready;
    auto& list = loggers();
    if (ready)
        list.push_back(this);
    else
        list.erase(std::find(list.begin(), list.end(), this));
}

log_indenter::log_indenter(log_level level) : level_(level) {
    // An indenter raises its own level and every lower one. Example: info (1) raises the debug and
    // info counters, so warnings are not indented.
    for (int i = 0; i <= index_of(level_); ++i)
        ++indentation[i];
}

log_indenter::~log_indenter() {
    for (int i = 0; i <= index_of(level_); ++i)
        --indentation[i];
}

namespace detail {

void feed_text(boost::format& format, const std::string& text) { format % text; }

template <typename T> void feed_value(boost::format& format, const T& value) { format % value; }

template void feed_value(boost::format&, const bool&);
template void feed_value(boost::format&, const char&);
template void feed_value(boost::format&, const signed char&);
template void feed_value(boost::format&, const unsigned char&);
template void feed_value(boost::format&, const short&);
template void feed_value(boost::format&, const unsigned short&);
template void feed_value(boost::format&, const int&);
template void feed_value(boost::format&, const unsigned int&);
template void feed_value(boost::format&, const long&);
template void feed_value(boost::format&, const unsigned long&);
template void feed_value(boost::format&, const long long&);
template void feed_value(boost::format&, const unsigned long long&);
template void feed_value(boost::format&, const float&);
template void feed_value(boost::format&, const double&);
template void feed_value(boost::format&, const long double&);
template void feed_value(boost::format&, const std::string&);
template void feed_value(boost::format&, const char* const&);
template void feed_value(boost::format&, char* const&);

std::string format_log_text(const std::string& format, const log_argument* arguments, std::size_t count) {
    boost::format formatter(format);
    // Arguments are fed in order. By default boost.format throws when their number does not match
    // the directives.
    for (std::size_t i = 0; i < count; ++i)
        arguments[i].feed(formatter);
    return formatter.str();
}

} // namespace detail

} // namespace corvane
