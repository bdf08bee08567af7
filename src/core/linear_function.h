#pragma once

#include <boost/rational.hpp>

#include <cstdint>

namespace corvane {

// slope * x + offset.
struct linear_function {
    boost::rational<std::int64_t> slope;
    boost::rational<std::int64_t> offset;
};

} // namespace corvane
