#pragma once

#include "util/multi_array.h"

#include <vector>

namespace corvane::brightloom::testing_support {

// A w x h pixel array over (0, 0) from values in storage order (rows top to bottom).
inline multi_array<unsigned int, 2> pixel_array(int w, int h, const std::vector<unsigned int>& values) {
    multi_array<unsigned int, 2> a(vector<int, 2>(w, h));
    a.elements() = values;
    return a;
}

} // namespace corvane::brightloom::testing_support
