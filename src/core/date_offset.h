#pragma once

#include <string>
#include <vector>

namespace boost::posix_time {
class ptime;
class time_duration;
} // namespace boost::posix_time

namespace corvane {

using local_time_source = boost::posix_time::ptime (*)();

// The whole days from today's local date (read from local_now) to the date of the last
// valid "--date=" argument; `offset` when no argument is valid. Each invalid one is
// logged at err and changes nothing.
boost::posix_time::time_duration date_offset_from_args(const std::vector<std::string>& args,
                                                       const boost::posix_time::time_duration& offset,
                                                       local_time_source local_now);

} // namespace corvane
