#pragma once

#include "util/image/color_transform.h"

#include <boost/rational.hpp>

#include <cstddef>

namespace corvane::brightloom {

// What get_transformed applies to a bitmap's pixels. The scales take part in equality
// and hashing only; transform_bitmap does not scale.
struct bitmap_transformation_key {
    friend bool operator==(const bitmap_transformation_key&, const bitmap_transformation_key&) = default;

    color_transform transform;
    unsigned char alpha = 255;
    bool flip_x = false;
    bool flip_y = false;
    // Destination x follows source y (a transpose), applied after the flips.
    bool swap_axes = false;
    boost::rational<int> scale_x{1};
    boost::rational<int> scale_y{1};
};

std::size_t hash_value(const bitmap_transformation_key& key);

struct bitmap_transformation_key_hash {
    std::size_t operator()(const bitmap_transformation_key& key) const { return hash_value(key); }
};

} // namespace corvane::brightloom
