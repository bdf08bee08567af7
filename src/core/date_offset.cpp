/*
 * Turns "--date=" arguments into a duration to add to the local clock, reading the current time
 * from the source passed in.
 */
#include "core/date_offset.h"

#include "util/log.h"

#include <boost/date_time/gregorian/parsers.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <exception>

namespace corvane {

namespace {

const std::string date_prefix = "--date=";

bool is_date_argument(const std::string& arg) {
    // A prefix test; the text after the prefix is the date.
    return arg.compare(0, date_prefix.size(), date_prefix) == 0;
}

boost::posix_time::time_duration offset_to(const std::string& text, local_time_source local_now) {
    const boost::posix_time::ptime now = local_now();
    const boost::gregorian::date date = boost::gregorian::from_string(text);
    // Both times share one reading of now and its time of day, so the difference is whole days. A
    // date three days ahead gives 72 hours.
    return boost::posix_time::ptime(date, now.time_of_day()) - now;
}

} // namespace

boost::posix_time::time_duration date_offset_from_args(const std::vector<std::string>& args,
                                                       const boost::posix_time::time_duration& offset,
                                                       local_time_source local_now) {
    boost::posix_time::time_duration result = offset;
    for (const std::string& arg : args) {
        if (!is_date_argument(arg))
            continue;
        try {
            // A later valid argument replaces the earlier result; a failed parse leaves the result
            // as it was.
            result = offset_to(arg.substr(date_prefix.size()), local_now);
        } catch (const std::exception& e) {
            log_error("Invalid date: '%s'", e.what());
        }
    }
    return result;
}

} // namespace corvane
