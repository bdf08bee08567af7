/*
 * Implements the fixed-point colour matrix as three rows of four bytes: weights for input red,
 * green and blue, then a constant, for each output channel. weight, row_offset and weighted index
 * and apply one row. transform_color applies the rows to a pixel, and operator* composes two
 * matrices by running the second over the columns of the first. mix_colors blends two matrices
 * coefficient by coefficient, and hash_value folds the 12 bytes into one seed. Computed
 * coefficients pass through clamp_byte, so out-of-range sums are cut to 0..255.
 */
#include "util/image/color_transform.h"

#include "util/image/pixel.h"

#include <algorithm>
#include <cstdint>

namespace corvane::brightloom {

namespace {

// Clamping in 64 bits lets mix_colors pass negative or large intermediate values.
unsigned char clamp_byte(std::int64_t v) {
    return static_cast<unsigned char>(std::clamp<std::int64_t>(v, 0, 255));
}

unsigned int weight(const color_transform& t, int row, int column) {
    // Row-major, with four coefficients per row.
    return t.coefficients[row * 4 + column];
}

unsigned int row_offset(int row) {
    return row * 4;
}

// A row's weighted sum of the three channels, divided by 255.
unsigned int weighted(const color_transform& t, int row, unsigned int r, unsigned int g, unsigned int b) {
    return div255(weight(t, row, 0) * r + weight(t, row, 1) * g + weight(t, row, 2) * b);
}

} // namespace

static_assert(sizeof(color_transform) == 12, "a plain 12-byte value");

color_transform::color_transform() : coefficients{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0} {}

color_transform::color_transform(unsigned int a, unsigned int b, unsigned int c) {
    const unsigned int diagonal[3] = {red(a), green(a), blue(a)};
    const unsigned int grey[3] = {red(b), green(b), blue(b)};
    const unsigned int add[3] = {red(c), green(c), blue(c)};
    for (int row = 0; row < 3; ++row) {
        // Grey 255 gives 76, 153 and 25, each truncated.
        const unsigned int luminance[3] = {grey[row] * 30 / 100, grey[row] * 60 / 100, grey[row] / 10};
        for (int column = 0; column < 3; ++column)
            coefficients[row_offset(row) + column] =
                clamp_byte(luminance[column] + (row == column ? diagonal[row] : 0));
        coefficients[row_offset(row) + constant] = clamp_byte(add[row]);
    }
}

unsigned int color_transform::transform_color(unsigned int pixel) const {
    const unsigned int r = red(pixel), g = green(pixel), b = blue(pixel);
    unsigned int out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = saturate255(weighted(*this, row, r, g, b) + weight(*this, row, constant));
    return make_pixel(transparency(pixel), out[0], out[1], out[2]);
}

color_transform& color_transform::operator*=(const color_transform& t) {
    return *this = *this * t;
}

color_transform operator*(const color_transform& first, const color_transform& then) {
    color_transform result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each column of first is fed to then as an input colour. For the constant column,
            // then's own constant is added too. If first's constants are (10, 0, 0) and then's red
            // row is (128, 0, 0, 5), the red constant becomes 10 × 128 / 255 + 5 = 5 + 5 = 10.
            const unsigned int r = weight(first, 0, column), g = weight(first, 1, column),
                               b = weight(first, 2, column);
            unsigned int v = weighted(then, row, r, g, b);
            if (column == color_transform::constant)
                v += weight(then, row, color_transform::constant);
            result.coefficients[row_offset(row) + column] = clamp_byte(v);
        }
    }
    return result;
}

color_transform mix_colors(const color_transform& a, const color_transform& b, boost::rational<int> r) {
    const std::int64_t n = r.numerator(), d = r.denominator();
    color_transform result;
    for (std::size_t k = 0; k < result.coefficients.size(); ++k)
        result.coefficients[k] = clamp_byte((n * a.coefficients[k] + (d - n) * b.coefficients[k]) / d);
    return result;
}

std::size_t hash_value(const color_transform& t) {
    std::uint64_t seed = 0;
    for (unsigned char c : t.coefficients)
        seed ^= c + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    return static_cast<std::size_t>(seed);
}

} // namespace corvane::brightloom
