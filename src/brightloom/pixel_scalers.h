#pragma once

#include "util/multi_array.h"

namespace corvane::brightloom {

// Integer up-scalers of pixel (or light) arrays. Each result lies over (0, 0); an
// array with no elements comes back unchanged.

// Scale2x (AdvMAME2x): each pixel becomes a 2 x 2 block that follows the edges of its
// neighbourhood; neighbours outside the array repeat the nearest edge pixel.
multi_array<unsigned int, 2> scale2x(const multi_array<unsigned int, 2>& pixels);

// Scale3x (AdvMAME3x): the same idea with 3 x 3 blocks.
multi_array<unsigned int, 2> scale3x(const multi_array<unsigned int, 2>& pixels);

// Every pixel becomes an n x n block of itself.
multi_array<unsigned int, 2> replicate_pixels(const multi_array<unsigned int, 2>& pixels, int n);

} // namespace corvane::brightloom
