/*
 * Checks the float codec against the machine's own memory. Random words of each IEEE class are
 * built field by field, reinterpreted with memcpy, and checked to round-trip through
 * encode_double/encode_single, decode_double/decode_single and both decomposed_float constructors.
 * NaNs are the exception: they encode to a quiet NaN that keeps only the sign, and they decode to
 * the one word decoded_nan. Further tests check that singles truncate toward zero, matching the
 * hardware under FE_TOWARDZERO, and pin fixed words, decomposed_float fields and encodings beyond
 * the double range. Text must match printf's 17 significant digits and must parse the way
 * boost::lexical_cast does.
 */
#include "util/float_codec.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

// The reference: the value's own memory.
std::uint64_t bits_of(double x) {
    // memcpy rather than a pointer cast reads the bits without breaking the aliasing rules.
    std::uint64_t w;
    std::memcpy(&w, &x, sizeof w);
    return w;
}

double double_of(std::uint64_t w) {
    double x;
    std::memcpy(&x, &w, sizeof x);
    return x;
}

std::uint32_t bits_of(float x) {
    std::uint32_t w;
    std::memcpy(&w, &x, sizeof w);
    return w;
}

float float_of(std::uint32_t w) {
    float x;
    std::memcpy(&x, &w, sizeof x);
    return x;
}

// Every NaN decodes to this one word, whatever its sign or payload, in both round-trip tests and
// in KnownWords.
constexpr std::uint64_t decoded_nan = 0x7FF4000000000000;

// Random words of one class: sign, biased exponent and fraction chosen per class.
enum class word_class { zero, subnormal, normal, infinity, nan };

// Builds 400 words of class c for a format with the given field widths. The sign alternates with
// i, so even indices are positive and odd ones negative.
template <typename Word, int exponent_bits, int fraction_bits>
std::vector<Word> words_of(word_class c, std::mt19937_64& rng) {
    const Word fraction_mask = (Word{1} << fraction_bits) - 1;
    const Word top_exponent = (Word{1} << exponent_bits) - 1;
    std::vector<Word> words;
    for (int i = 0; i < 400; ++i) {
        // The sign sits above the exponent and fraction: bit 63 for doubles, bit 31 for singles.
        const Word sign = static_cast<Word>(i % 2) << (exponent_bits + fraction_bits);
        Word fraction = static_cast<Word>(rng()) & fraction_mask;
        // Indices 0 to 3 pin the fraction extremes for every class that keeps a fraction; the zero
        // and infinity cases overwrite them below.
        if (i < 2)
            fraction = 1; // smallest fraction
        else if (i < 4)
            fraction = fraction_mask;
        Word exponent = 0;
        switch (c) {
        case word_class::zero:
            fraction = 0;
            break;
        case word_class::subnormal:
            // A subnormal or NaN needs a nonzero fraction, or the word would be a zero or an
            // infinity, so a random zero fraction is bumped to 1.
            fraction = fraction ? fraction : 1;
            break;
        case word_class::normal:
            // rng() % (top_exponent - 1) lies in [0, top_exponent - 2], so adding 1 gives [1,
            // top_exponent - 1]. That is never 0 (subnormal) and never all ones (infinity or NaN);
            // for doubles it is [1, 2046].
            exponent = 1 + static_cast<Word>(rng() % (top_exponent - 1));
            // Indices 0 to 5 get the smallest normal exponent and 6 to 7 the largest finite one.
            if (i < 8)
                exponent = i < 6 ? 1 : top_exponent - 1;
            break;
        case word_class::infinity:
            exponent = top_exponent;
            fraction = 0;
            break;
        case word_class::nan:
            exponent = top_exponent;
            fraction = fraction ? fraction : 1;
            break;
        }
        // << binds tighter than |, so the exponent is shifted into place before the disjoint
        // fields are ORed together.
        words.push_back(sign | exponent << fraction_bits | fraction);
    }
    return words;
}

// Each test walks the classes in this order with one generator, so the words of later classes
// depend on the draws made for earlier ones.
constexpr word_class all_classes[] = {word_class::zero, word_class::subnormal, word_class::normal,
                                      word_class::infinity, word_class::nan};

TEST(FloatCodec, DoubleWordsRoundTripForEveryClass) {
    // A fixed seed makes every failure repeatable, and the hex word printed with it identifies the
    // case.
    std::mt19937_64 rng(42);
    for (const word_class c : all_classes) {
        for (const std::uint64_t w : words_of<std::uint64_t, 11, 52>(c, rng)) {
            const double x = double_of(w);
            const bool negative = w >> 63;
            // NaNs are checked apart. Encoding keeps only the sign and gives the quiet NaN with
            // the top fraction bit set; decoding drops even the sign.
            if (c == word_class::nan) {
                EXPECT_EQ(encode_double(x), negative ? 0xFFF8000000000000 : 0x7FF8000000000000)
                    << std::hex << w;
                EXPECT_EQ(bits_of(decode_double(w)), decoded_nan) << std::hex << w;
                continue;
            }
            // Every other word must survive both directions bit for bit, which covers signed zeros
            // and subnormals too.
            EXPECT_EQ(encode_double(x), w) << std::hex << w;
            EXPECT_EQ(bits_of(decode_double(w)), w) << std::hex << w;
            // The arithmetic decomposition and the word decomposition agree field by field.
            const decomposed_float by_value(x);
            const decomposed_float by_word = decomposed_float::from_encoded_double(w);
            EXPECT_EQ(by_value.kind, by_word.kind);
            EXPECT_EQ(by_value.negative, by_word.negative);
            EXPECT_EQ(by_value.exponent, by_word.exponent);
            EXPECT_EQ(by_value.mantissa, by_word.mantissa);
            // mantissa is a 64-bit fraction with the leading 1 implied. A double's 52 fraction
            // bits fill its top, so the low 12 bits stay zero; 0.75 gives 0x8000000000000000.
            EXPECT_EQ(by_value.mantissa & 0xFFF, 0u);
        }
    }
}

TEST(FloatCodec, SingleWordsRoundTripForEveryClass) {
    std::mt19937_64 rng(43);
    for (const word_class c : all_classes) {
        for (const std::uint32_t w : words_of<std::uint32_t, 8, 23>(c, rng)) {
            // Widening a float to double is exact, so encode_single sees exactly the value the
            // word holds.
            const double x = float_of(w);
            const bool negative = w >> 31;
            if (c == word_class::nan) {
                EXPECT_EQ(encode_single(x), negative ? 0xFFC00000u : 0x7FC00000u) << std::hex << w;
                EXPECT_EQ(bits_of(decode_single(w)), decoded_nan) << std::hex << w;
                continue;
            }
            EXPECT_EQ(encode_single(x), w) << std::hex << w;
            // decode_single yields a double, so its bits are compared with the widened float
            // rather than with w.
            EXPECT_EQ(bits_of(decode_single(w)), bits_of(x)) << std::hex << w;
            const decomposed_float by_word = decomposed_float::from_encoded_single(w);
            const decomposed_float by_value(x);
            EXPECT_EQ(by_value.exponent, by_word.exponent);
            EXPECT_EQ(by_value.mantissa, by_word.mantissa);
        }
    }
}

// Volatile keeps the conversion at run time, under the rounding mode set around it.
float truncated_to_float(double x) {
    volatile double in = x;
    // The caller's rounding mode is saved and restored around the one conversion, so later code
    // runs under the mode it started with.
    const int mode = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    volatile float out = static_cast<float>(in);
    std::fesetround(mode);
    return out;
}

TEST(FloatCodec, SinglesTruncateTowardZero) {
    std::mt19937_64 rng(44);
    // Exponents from -160 to 127 cover normals up to the largest finite single, subnormals below
    // -126, and values below -149 that truncate to zero.
    std::uniform_int_distribution<int> exponent(-160, 127);
    for (int i = 0; i < 3000; ++i) {
        // rng() >> 12 leaves 52 random bits, which the divisor scales into [0, 1). The significand
        // therefore lies in [1, 2), and ldexp applies the power of two exactly.
        const double x =
            std::ldexp(1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0, exponent(rng)) *
            (i % 2 ? -1 : 1);
        // Narrowing a double to a single drops 29 fraction bits. A codec that rounded to nearest
        // would differ from this reference whenever those bits reach half a unit.
        EXPECT_EQ(encode_single(x), bits_of(truncated_to_float(x))) << x;
    }
}

TEST(FloatCodec, KnownWords) {
    EXPECT_EQ(encode_double(1.0), 0x3FF0000000000000u);
    EXPECT_EQ(encode_double(-0.0), 0x8000000000000000u);
    EXPECT_EQ(encode_double(std::ldexp(1.0, -1074)), 1u);
    EXPECT_EQ(encode_double(-std::numeric_limits<double>::quiet_NaN()), 0xFFF8000000000000u);
    EXPECT_EQ(encode_single(1.0), 0x3F800000u);
    // Truncation gives the trailing C, where rounding to nearest would end in D.
    EXPECT_EQ(encode_single(0.1), 0x3DCCCCCCu);
    EXPECT_EQ(encode_single(1e39), 0x7F800000u);
    // This double lies just above the largest finite single, yet truncation keeps it finite; 1e39
    // and 2^128 still become infinity.
    EXPECT_EQ(encode_single(3.4028235677973366e38), 0x7F7FFFFFu);
    EXPECT_EQ(encode_single(std::ldexp(1.0, 128)), 0x7F800000u);
    // 1e-46 is below the smallest subnormal single, 2^-149, so it truncates to zero and only the
    // sign survives.
    EXPECT_EQ(encode_single(1e-46), 0u);
    EXPECT_EQ(encode_single(-1e-46), 0x80000000u);
    EXPECT_EQ(decode_double(0xFFF0000000000000), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(bits_of(decode_double(0x7FF0000000000001)), decoded_nan);
    EXPECT_EQ(decode_single(1), 1.401298464324817e-45);
    EXPECT_EQ(decode_single(1), std::ldexp(1.0, -149));
}

TEST(FloatCodec, DecomposesByFields) {
    // 0.75 is 1.5 × 2^-1, so the exponent is -1 and the mantissa's top bit holds the .5 fraction.
    const decomposed_float three_quarters(0.75);
    EXPECT_EQ(three_quarters.kind, decomposed_float::kind_finite);
    EXPECT_FALSE(three_quarters.negative);
    EXPECT_EQ(three_quarters.exponent, -1);
    EXPECT_EQ(three_quarters.mantissa, 0x8000000000000000u);

    const decomposed_float minus_zero(-0.0);
    EXPECT_EQ(minus_zero.kind, decomposed_float::kind_zero);
    EXPECT_TRUE(minus_zero.negative);

    const decomposed_float minus_nan(-std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(minus_nan.kind, decomposed_float::kind_nan);
    EXPECT_TRUE(minus_nan.negative);
    EXPECT_EQ(decomposed_float(-std::numeric_limits<double>::infinity()).kind,
              decomposed_float::kind_infinity);

    // The arguments are (negative, exponent, mantissa) and compose gives (1 + mantissa / 2^64) ×
    // 2^exponent; here that is -1 × 2^0.
    EXPECT_EQ(decomposed_float(true, 0, 0).compose(), -1.0);
    // 2^-1075 lies exactly halfway between zero and the smallest subnormal; compose rounds the tie
    // to even, which is zero. 2^1024 overflows to infinity.
    EXPECT_EQ(decomposed_float(false, -1075, 0).compose(), 0.0);
    EXPECT_EQ(decomposed_float(false, 1024, 0).compose(), std::numeric_limits<double>::infinity());
    // Bits beyond a double's precision round: 1 + (1 - 2^-64) is 2.
    EXPECT_EQ(decomposed_float(false, 0, ~0ull).compose(), 2.0);
}

TEST(FloatCodec, EncodesFieldsOutsideTheDoubleRange) {
    struct row {
        decomposed_float value;
        std::uint64_t double_word;
        std::uint32_t single_word;
    };
    // Unlike compose, the encoders truncate. (-1075, ~0) lies just under 2^-1074 and gives double
    // 0. (-150, ~0) keeps 52 fraction bits as a double but is under 2^-149, so it gives single 0.
    // Exponents far outside the range saturate to infinity or to a signed zero, and the 0xFFF
    // mantissa lies below double precision and is dropped.
    const row rows[] = {
        {decomposed_float(false, 0, 0xFFF), 0x3FF0000000000000, 0x3F800000},
        {decomposed_float(true, 1024, 0), 0xFFF0000000000000, 0xFF800000},
        {decomposed_float(false, std::numeric_limits<int>::max(), 0), 0x7FF0000000000000, 0x7F800000},
        {decomposed_float(true, std::numeric_limits<int>::min(), ~0ull), 0x8000000000000000, 0x80000000},
        {decomposed_float(false, -1023, 0), 0x0008000000000000, 0},
        {decomposed_float(false, -1074, 0), 1, 0},
        {decomposed_float(false, -1075, ~0ull), 0, 0},
        {decomposed_float(false, -127, 0), 0x3800000000000000, 0x00400000},
        {decomposed_float(false, -149, 0), 0x36A0000000000000, 1},
        {decomposed_float(false, -150, ~0ull), 0x369FFFFFFFFFFFFF, 0},
    };
    for (const row& r : rows) {
        // The exponent is printed on failure because it tells the rows apart.
        EXPECT_EQ(r.value.encode_double(), r.double_word) << r.value.exponent;
        EXPECT_EQ(r.value.encode_single(), r.single_word) << r.value.exponent;
    }
}

TEST(FloatCodec, TextMatchesSeventeenDigitsAndRoundTrips) {
    // The text is printf's %.17g: 17 significant digits, trailing zeros dropped, and exponent form
    // for large values such as "1e+20".
    EXPECT_EQ(encode_double_as_string(0.1), "0.10000000000000001");
    EXPECT_EQ(encode_double_as_string(1.0), "1");
    EXPECT_EQ(encode_double_as_string(1e20), "1e+20");
    EXPECT_EQ(encode_double_as_string(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(encode_double_as_string(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(encode_double_as_string(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(encode_double_as_string(-std::numeric_limits<double>::quiet_NaN()), "-nan");
    EXPECT_EQ(encode_double_as_string(-0.0), "-0");

    std::mt19937_64 rng(45);
    for (int i = 0; i < 3000; ++i) {
        const double x = double_of(rng());
        // printf's NaN text carries no payload, so the bit comparison below could not hold for a
        // NaN.
        if (std::isnan(x))
            continue;
        char expected[40];
        std::snprintf(expected, sizeof expected, "%.*g", 17, x);
        const std::string text = encode_double_as_string(x);
        EXPECT_EQ(text, expected);
        // Seventeen significant digits always parse back to the same double, so the round trip is
        // checked bit for bit.
        EXPECT_EQ(bits_of(decode_double(text)), bits_of(x)) << text;
    }
}

TEST(FloatCodec, ParsesTextLikeLexicalCast) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct row {
        const char* text;
        double value;
    };
    // The parser accepts inf or infinity in any case, an optional leading + or -, a leading
    // decimal point, and a signed exponent.
    const row rows[] = {
        {"-INF", -inf}, {"Infinity", inf}, {"+inf", inf}, {"1", 1.0},   {"-2.5e-3", -2.5e-3},
        {"+7", 7.0},    {".5", 0.5},       {"1e5", 1e5},  {"-0", -0.0},
    };
    for (const row& r : rows)
        EXPECT_EQ(bits_of(decode_double(r.text)), bits_of(r.value)) << r.text;
    // NaN text may be in any case and carry a parenthesised payload; only a leading minus sets the
    // sign bit.
    for (const char* text : {"nan", "NaN", "nan(123)", "+nAn()"}) {
        EXPECT_TRUE(std::isnan(decode_double(text))) << text;
        EXPECT_FALSE(std::signbit(decode_double(text))) << text;
    }
    EXPECT_TRUE(std::signbit(decode_double("-nan")));
    // The whole string must parse. Surrounding spaces, a dangling exponent, an unclosed payload,
    // empty text and repeated signs or points all throw bad_lexical_cast.
    for (const char* text :
         {"1e", "infin", " 1", "1 ", "", "1+", "1-", "1E", "nan(", "nan(1", "x", "1.2.3", "--1"})
        EXPECT_THROW(decode_double(std::string(text)), boost::bad_lexical_cast) << '"' << text << '"';
}

} // namespace
} // namespace corvane
