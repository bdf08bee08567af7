/*
 * Checks the SSE2 row helpers against plain arithmetic: `div255` over every 16-bit value, each
 * four-pixel operation lane by lane against its per-pixel operation, and repeated rows at scales 2
 * and 4. The SSE2 tests are compiled only when `__SSE2__` is defined, while the repeated-row test
 * runs in every build. One seeded `pixel_source` is passed from operation to operation, so the
 * order of the `four_matches_one` calls fixes which random inputs each operation gets.
 */
#include "brightloom/raster/pixel_rows.h"
#include "brightloom/raster/reference_pixels.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane::brightloom {
namespace {

using namespace raster;
using testing_support::pixel_source;

#if defined(__SSE2__)

// Integer division `(x + k) / 255` is the reference, so 509 must give 1 and 510 must give 2.
TEST(PixelRows, DivisionBy255IsExactOverSixteenBits) {
    // Eight lanes per pass from `x` to `x + 7`; as 65536 is a multiple of 8, the last pass, 65528
    // to 65535, ends exactly on the largest unsigned short.
    for (unsigned int x = 0; x < 65536; x += 8) {
        // `_mm_load_si128` and `_mm_store_si128` need 16-byte aligned addresses, hence the
        // `alignas`.
        alignas(16) std::array<unsigned short, 8> in, out;
        for (unsigned int k = 0; k < 8; ++k)
            in[k] = static_cast<unsigned short>(x + k);
        _mm_store_si128(reinterpret_cast<__m128i*>(out.data()),
                        sse2::div255(_mm_load_si128(reinterpret_cast<const __m128i*>(in.data()))));
        for (unsigned int k = 0; k < 8; ++k)
            ASSERT_EQ(out[k], (x + k) / 255) << x + k;
    }
}

// Each four-pixel form against its per-pixel operation, lane by lane, on premultiplied
// sources of equal transparency (a texture pair), clear words with colour bits, and light
// words with any top byte.
template <typename Op> void four_matches_one(pixel_source& rng) {
    for (int trial = 0; trial < 20000; ++trial) {
        std::array<unsigned int, 4> d, l, u, li;
        for (int k = 0; k < 4; ++k) {
            d[k] = rng.pixel();
            l[k] = rng.light();
            u[k] = rng.pixel();
            li[k] = rng.partner(u[k]);
        }
        // The per-pixel operations change their destination in place, so `expected` starts as a
        // copy of the destination words.
        std::array<unsigned int, 4> expected = d, got;
        const __m128i dv = sse2::load(d.data()), lv = sse2::load(l.data());
        const __m128i uv = sse2::load(u.data()), liv = sse2::load(li.data());
        for (int k = 0; k < 4; ++k) {
            // `Op::reads` picks the argument list: single takes only the source, dual takes light,
            // unlit and lit source, and the third family takes light and lit source.
            if constexpr (Op::reads == family::single)
                Op::apply(expected[k], u[k]);
            else if constexpr (Op::reads == family::dual)
                Op::apply(expected[k], l[k], u[k], li[k]);
            else
                Op::apply(expected[k], l[k], li[k]);
        }
        if constexpr (Op::reads == family::single)
            sse2::store(got.data(), four<Op>::apply(dv, uv));
        else if constexpr (Op::reads == family::dual)
            sse2::store(got.data(), four<Op>::apply(dv, lv, uv, liv));
        else
            sse2::store(got.data(), four<Op>::apply(dv, lv, liv));
        // `ASSERT_EQ` ends the helper at the first trial whose four lanes differ.
        ASSERT_EQ(got, expected) << "trial " << trial;
    }
}

TEST(PixelRows, FourPixelFormsMatchThePerPixelOperations) {
    // A fixed seed makes every run draw the same inputs.
    pixel_source rng(51);
    four_matches_one<normal_opaque>(rng);
    four_matches_one<normal_transparent>(rng);
    four_matches_one<normal_translucent>(rng);
    four_matches_one<additive>(rng);
    four_matches_one<subtractive>(rng);
    four_matches_one<light>(rng);
    four_matches_one<weak_light>(rng);
    four_matches_one<shadow>(rng);
    four_matches_one<set_light_opaque>(rng);
    four_matches_one<set_light_transparent>(rng);
    four_matches_one<set_light_translucent>(rng);
    four_matches_one<dual_translucent>(rng);
    four_matches_one<dual0_translucent>(rng);
}

#endif

// Rows at scale 2 and 4 take texel k / scale under pixel k, also for lengths that are not a
// multiple of four.
TEST(PixelRows, RepeatedRowsTakeEachTexelScaleTimes) {
    const std::array<unsigned int, 8> texels = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int n = 0; n <= 13; ++n) {
        // Each buffer is one pixel longer than the row and filled with 99; the spare last word
        // must still be 99 afterwards. For example, n = 5 at scale 2 must give 1, 1, 2, 2, 3.
        std::vector<unsigned int> twice(std::size_t(n) + 1, 99), four_times(std::size_t(n) + 1, 99);
        apply_repeated_row<2, normal_opaque>(twice.data(), nullptr, n, texels.data());
        apply_repeated_row<4, normal_opaque>(four_times.data(), nullptr, n, texels.data());
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(twice[std::size_t(k)], texels[std::size_t(k / 2)]) << n << ' ' << k;
            EXPECT_EQ(four_times[std::size_t(k)], texels[std::size_t(k / 4)]) << n << ' ' << k;
        }
        EXPECT_EQ(twice.back(), 99u);
        EXPECT_EQ(four_times.back(), 99u);
    }
}

} // namespace
} // namespace corvane::brightloom
