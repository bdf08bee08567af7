#include "core/clock.h"

#include "core/date_offset.h"
#include "util/command_line.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace corvane {

namespace {

bool initialised = false;
boost::posix_time::time_duration date_offset;

} // namespace

void clock::init() {
    if (initialised)
        return;
    // Set first, so that a second call does nothing even after the first one logged errors.
    initialised = true;
    date_offset = date_offset_from_args(get_command_line_args(), date_offset,
                                        &boost::posix_time::second_clock::local_time);
}

boost::posix_time::ptime clock::now() {
    return boost::posix_time::second_clock::local_time() + date_offset;
}

} // namespace corvane
