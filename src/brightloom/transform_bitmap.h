#pragma once

#include "brightloom/bitmap_transformation_key.h"
#include "util/multi_array.h"

namespace corvane::brightloom {

// A copy of the pixels with, in this order, the key's flips, its axis swap (a
// transpose: new (x, y) = old (y, x)), its colour transform and its alpha applied.
// The colour constants are scaled by each pixel's opacity so results stay premultiplied;
// a channel that would exceed 255 saturates.
multi_array<unsigned int, 2> transform_bitmap(const multi_array<unsigned int, 2>& pixels,
                                              const bitmap_transformation_key& key);

// Mirrors the array in place along axis 0 (x) or 1 (y); with an odd extent the middle
// line stays.
void flip_axis(multi_array<unsigned int, 2>& pixels, int axis);

} // namespace corvane::brightloom
