#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// A double split by arithmetic into the fields of an IEEE 754 word:
// |x| = (1 + mantissa / 2^64) * 2^exponent for finite values.
struct decomposed_float {
    static constexpr std::int32_t kind_nan = 1;
    static constexpr std::int32_t kind_infinity = 2;
    static constexpr std::int32_t kind_zero = 3;
    static constexpr std::int32_t kind_finite = 4;

    std::int32_t kind;
    bool negative;
    std::int32_t exponent;
    std::uint64_t mantissa;

    explicit decomposed_float(double x);
    decomposed_float(bool negative, int exponent, unsigned long long mantissa);

    double compose() const;
    // IEEE 754 binary64 and binary32 words; extra mantissa bits are truncated and
    // NaN payloads are not kept.
    std::uint64_t encode_double() const;
    std::uint32_t encode_single() const;

    static decomposed_float from_encoded_double(unsigned long long word);
    static decomposed_float from_encoded_single(unsigned int word);
};

unsigned long long encode_double(double x);
unsigned int encode_single(double x);
double decode_double(unsigned long long word);
double decode_single(unsigned int word);

// 17 significant digits, "nan", "-nan", "inf", "-inf"; both throw boost::bad_lexical_cast.
std::string encode_double_as_string(double x);
double decode_double(const std::string& text);

} // namespace corvane
