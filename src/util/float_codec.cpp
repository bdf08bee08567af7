/*
 * Converts between doubles, the IEEE 754 double and single bit patterns, and decomposed_float. A
 * decomposed_float holds a sign, a kind (finite, zero, infinity or NaN), an unbiased exponent and
 * a 64-bit fraction below an implied leading 1. Encoding runs from a double through
 * decomposed_float to bits. Decoding runs from bits through decomposed_float back to a double
 * built with ldexp.
 */
#include "util/float_codec.h"

#include <boost/lexical_cast.hpp>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace corvane {
namespace {

constexpr std::uint64_t double_sign = std::uint64_t{1} << 63;
constexpr std::uint32_t single_sign = std::uint32_t{1} << 31;
constexpr double two_to_64 = 18446744073709551616.0;

// The exponent and fraction of a zero or non-finite value stay 0.
decomposed_float of_kind(std::int32_t kind, bool negative) {
    decomposed_float d(negative, 0, 0);
    d.kind = kind;
    return d;
}

// m shifted right with the leading 1 restored at bit 63, for exponents below the
// normal range; shifts of 64 bits or more leave nothing.
std::uint64_t subnormal_bits(std::uint64_t mantissa, std::int64_t shift) {
    // Bit 63 of t is the implied leading 1, with the fraction moved down one place under it.
    // Exponent -1023 gives shift 0, so after the caller's shift by 12 the leading 1 lands on bit
    // 51, the highest double subnormal bit.
    const std::uint64_t t = mantissa >> 1 | double_sign;
    return shift >= 64 ? 0 : t >> shift;
}

// The mantissa of a subnormal fraction: the bits below its highest set bit, left-aligned.
decomposed_float normalised_subnormal(bool negative, std::uint64_t fraction, int lowest_exponent) {
    // For fraction 5 (binary 101), p is 2 and the value is binary 1.01 times 2^(2 + lowest). The
    // mantissa is binary 01 moved to the top.
    const int p = std::bit_width(fraction) - 1;
    return decomposed_float(negative, p + lowest_exponent, p == 0 ? 0 : fraction << (64 - p));
}

} // namespace

decomposed_float::decomposed_float(double x)
    : kind(kind_finite), negative(std::signbit(x)), exponent(0), mantissa(0) {
    if (std::isnan(x)) {
        kind = kind_nan;
    } else if (x == 0) {
        kind = kind_zero;
    } else if (x > DBL_MAX || x < -DBL_MAX) {
        kind = kind_infinity;
    } else {
        // Halving and doubling are exact, so y ends in [1, 2) with e as the binary exponent; 6.0
        // gives y 1.5 and e 2.
        double y = std::fabs(x);
        int e = 0;
        for (; y >= 2; ++e)
            y /= 2;
        for (; y < 1; --e)
            y *= 2;
        exponent = e;
        // y - 1 has at most 52 significant bits, so scaling by 2^64 is exact and fills the top of
        // the mantissa; 1.5 gives bit 63 alone.
        mantissa = static_cast<std::uint64_t>((y - 1) * two_to_64);
    }
}

decomposed_float::decomposed_float(bool negative, int exponent, unsigned long long mantissa)
    : kind(kind_finite), negative(negative), exponent(exponent), mantissa(mantissa) {}

double decomposed_float::compose() const {
    if (kind == kind_nan)
        return std::bit_cast<double>(mantissa & double_sign ? std::uint64_t{0x7FF8000000000000}
                                                            : std::uint64_t{0x7FF4000000000000});
    const double s = negative ? -1.0 : 1.0;
    if (kind == kind_zero)
        return s * 0.0;
    if (kind == kind_infinity)
        return s * std::numeric_limits<double>::infinity();
    double fraction = 0;
    for (int bit = 63; bit >= 0; --bit)
        if (mantissa >> bit & 1)
            fraction += std::ldexp(1.0, bit - 64);
    return s * std::ldexp(1 + fraction, exponent);
}

std::uint64_t decomposed_float::encode_double() const {
    const std::uint64_t sign = negative ? double_sign : 0;
    if (kind == kind_zero)
        return sign;
    if (kind == kind_infinity)
        return sign | 0x7FF0000000000000;
    if (kind == kind_nan)
        return sign | 0x7FF8000000000000;
    // Exponents past the largest finite one become infinity, and the fraction is truncated, not
    // rounded, when cut to 52 bits.
    if (exponent > 1023)
        return sign | 0x7FF0000000000000;
    if (exponent >= -1022)
        return sign | std::uint64_t(exponent + 1023) << 52 | mantissa >> 12;
    return sign | subnormal_bits(mantissa, -1023 - std::int64_t{exponent}) >> 12;
}

std::uint32_t decomposed_float::encode_single() const {
    const std::uint32_t sign = negative ? single_sign : 0;
    if (kind == kind_zero)
        return sign;
    if (kind == kind_infinity)
        return sign | 0x7F800000;
    if (kind == kind_nan)
        return sign | 0x7FC00000;
    // Same limits for single precision: bias 127, and 23 fraction bits taken from the top of the
    // mantissa.
    if (exponent > 127)
        return sign | 0x7F800000;
    if (exponent >= -126)
        return sign | std::uint32_t(exponent + 127) << 23 | static_cast<std::uint32_t>(mantissa >> 41);
    return sign | static_cast<std::uint32_t>(subnormal_bits(mantissa, -127 - std::int64_t{exponent}) >> 41);
}

decomposed_float decomposed_float::from_encoded_double(unsigned long long word) {
    const bool negative = word >> 63;
    const auto biased = static_cast<int>(word >> 52 & 0x7FF);
    const std::uint64_t fraction = word & 0xFFFFFFFFFFFFF;
    if (biased == 0x7FF)
        return of_kind(fraction == 0 ? kind_infinity : kind_nan, negative);
    if (biased == 0)
        return fraction == 0 ? of_kind(kind_zero, negative) : normalised_subnormal(negative, fraction, -1074);
    // The 52 stored bits become the top of the 64-bit mantissa; a biased exponent of 1024 gives
    // exponent 1.
    return decomposed_float(negative, biased - 1023, fraction << 12);
}

decomposed_float decomposed_float::from_encoded_single(unsigned int word) {
    const bool negative = word >> 31;
    const auto biased = static_cast<int>(word >> 23 & 0xFF);
    const std::uint64_t fraction = word & 0x7FFFFF;
    if (biased == 0xFF)
        return of_kind(fraction == 0 ? kind_infinity : kind_nan, negative);
    if (biased == 0)
        return fraction == 0 ? of_kind(kind_zero, negative) : normalised_subnormal(negative, fraction, -149);
    return decomposed_float(negative, biased - 127, fraction << 41);
}

unsigned long long encode_double(double x) {
    return decomposed_float(x).encode_double();
}

unsigned int encode_single(double x) {
    return decomposed_float(x).encode_single();
}

double decode_double(unsigned long long word) {
    return decomposed_float::from_encoded_double(word).compose();
}

double decode_single(unsigned int word) {
    return decomposed_float::from_encoded_single(word).compose();
}

std::string encode_double_as_string(double x) {
    return boost::lexical_cast<std::string>(x);
}

double decode_double(const std::string& text) {
    return boost::lexical_cast<double>(text);
}

} // namespace corvane
