#pragma once

#include <boost/rational.hpp>

#include <array>
#include <cstddef>

namespace corvane::brightloom {

// A fixed-point colour matrix: per output channel red, green and blue, the weights of
// input red, green and blue (255 stands for 1.0) and a constant. Every result that
// would exceed 255 saturates at 255, so a channel never spills into its neighbour.
class color_transform {
public:
    // Column of a row's constant; columns 0 to 2 weigh input red, green and blue.
    static constexpr int constant = 3;

    // The identity.
    color_transform();
    // output = a * input + b * luminance(input) + c per channel, from three 0x..RRGGBB
    // colours; the luminance weighs red, green and blue 30, 60 and 10 percent.
    color_transform(unsigned int a, unsigned int b, unsigned int c);

    // The pixel's colour transformed (constants added unscaled); transparency kept.
    unsigned int transform_color(unsigned int pixel) const;

    // Applies t after this transform.
    color_transform& operator*=(const color_transform& t);

    friend bool operator==(const color_transform&, const color_transform&) = default;

    std::array<unsigned char, 12> coefficients;
};

// The transform that applies `first`, then `then`.
color_transform operator*(const color_transform& first, const color_transform& then);

// Per coefficient r * a + (1 - r) * b, truncated toward zero and kept within 0..255.
color_transform mix_colors(const color_transform& a, const color_transform& b, boost::rational<int> r);

std::size_t hash_value(const color_transform& t);

} // namespace corvane::brightloom
