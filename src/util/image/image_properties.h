#pragma once

#include <boost/container/flat_map.hpp>
#include <boost/date_time/posix_time/ptime.hpp>

#include <string>

namespace corvane {

// The metadata a PNG carries: text entries (UTF-8 values, one per key) and the time
// of last change, not-a-date-time when there is none.
struct image_properties {
    using text_map = boost::container::flat_map<std::string, std::string>;

    text_map text;
    boost::posix_time::ptime time;
};

} // namespace corvane
