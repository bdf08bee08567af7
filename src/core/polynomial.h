#pragma once

#include <boost/container/vector.hpp>
#include <boost/rational.hpp>

#include <cstdint>

namespace corvane {

// A sum of coefficient * x^power terms; no terms is the zero polynomial.
struct polynomial {
    struct term {
        boost::rational<std::int64_t> coefficient;
        int power = 0;
    };

    boost::container::vector<term> terms;
};

} // namespace corvane
