/*
 * Tests color_transform, a 3 × 4 byte matrix with one row per output channel, each row holding
 * weights for input red, green and blue followed by a constant. The tests build it from three
 * colours or from raw bytes, apply it to pixels, compose it, mix two transforms, hash it, and
 * carry it in render_style. Byte sums saturate at 255 throughout and never wrap. The pixel's top
 * byte passes through untouched.
 */
#include "util/image/color_transform.h"
#include "brightloom/render_style.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane::brightloom {
namespace {

using coefficients = std::array<unsigned char, 12>;

// Sets the twelve bytes directly, skipping the three-colour constructor, so tests can reach any
// weight or constant; from({}) value-initialises every byte to zero.
color_transform from(const coefficients& c) {
    color_transform t;
    t.coefficients = c;
    return t;
}

// The first colour adds to the diagonal weights. Each channel of the second gives that output row
// luminance weights. Each channel of the third becomes that row's constant.
struct three_colour_case {
    unsigned int a, b, c;
    coefficients expected;
};

TEST(ColorTransform, ThreeColoursBuildTheRows) {
    // Mixed case traced: the second colour's red 0x64 = 100 gives 30, 60 and 10 in the red row,
    // its green 200 gives 60, 120 and 20, its blue 10 gives 3, 6 and 1. The third colour's bytes
    // 1, 2 and 3 land in the constant slots.
    const three_colour_case cases[] = {
        three_colour_case{0xFFFFFF, 0, 0, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}},
        // Top bytes are ignored.
        three_colour_case{0xAB808080, 0, 0, {128, 0, 0, 0, 0, 128, 0, 0, 0, 0, 128, 0}},
        three_colour_case{0x00FFFF, 0, 0x400000, {0, 0, 0, 0x40, 0, 255, 0, 0, 0, 0, 255, 0}},
        // Luminance 30, 60 and 10 percent, truncated: 255 gives 76, 153, 25.
        three_colour_case{0, 0xFFFFFF, 0, {76, 153, 25, 0, 76, 153, 25, 0, 76, 153, 25, 0}},
        three_colour_case{0, 0x00FF00, 0, {0, 0, 0, 0, 76, 153, 25, 0, 0, 0, 0, 0}},
        three_colour_case{
            0x102030, 0x64C80A, 0x010203, {0x10 + 30, 60, 10, 1, 60, 0x20 + 120, 20, 2, 3, 6, 0x30 + 1, 3}},
        // The diagonal 255 + 76 saturates instead of wrapping to 75.
        three_colour_case{0xFFFFFF, 0xFFFFFF, 0, {255, 153, 25, 0, 76, 255, 25, 0, 76, 153, 255, 0}},
    };
    // Streams the inputs in hex so a failing case can be told apart from the others.
    for (const three_colour_case& k : cases)
        EXPECT_EQ(color_transform(k.a, k.b, k.c).coefficients, k.expected)
            << std::hex << k.a << ' ' << k.b << ' ' << k.c;
}

TEST(ColorTransform, DefaultIsTheIdentity) {
    // The default matrix is 255 on the diagonal and zero elsewhere, so each channel maps to
    // itself.
    EXPECT_EQ(color_transform().coefficients, (coefficients{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}));
    EXPECT_EQ(color_transform(0xFFFFFF, 0, 0), color_transform());
    // One bit off in blue makes the blue diagonal 254, enough to break equality.
    EXPECT_NE(color_transform(0xFFFFFE, 0, 0), color_transform());
}

struct transform_color_case {
    color_transform t;
    unsigned int pixel, expected;
};

TEST(ColorTransform, TransformColorKeepsTransparency) {
    // Traces: grey maps white to 76 + 153 + 25 = 254 per channel (0xFE); pure red gives 255 * 76 /
    // 255 = 76 (0x4C); the constant case sets red to 0x40 and keeps 0x12 on top.
    const transform_color_case cases[] = {
        transform_color_case{color_transform(0x808080, 0, 0), 0x00FFFFFF, 0x00808080},
        transform_color_case{color_transform(0x00FFFF, 0, 0x400000), 0x12345678, 0x12405678},
        transform_color_case{color_transform(0, 0xFFFFFF, 0), 0x00FFFFFF, 0x00FEFEFE},
        transform_color_case{color_transform(0, 0xFFFFFF, 0), 0x00FF0000, 0x004C4C4C},
        // The constant is added unscaled by the opacity.
        transform_color_case{color_transform(0, 0, 0x102030), 0xFF000000, 0xFF102030},
        // Red 255 + 1 saturates; it does not spill into the transparency byte.
        transform_color_case{from({255, 0, 0, 1, 0, 255, 0, 0, 0, 0, 255, 0}), 0x00FFFFFF, 0x00FFFFFF},
        transform_color_case{from({255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0}), 0x7F102030,
                             0x7FFFFF00},
    };
    // The last case saturates red and green at 0xFF from 0x10 + 0x20 + 0x30 + 255, while blue's
    // zero row gives 0x00 and 0x7F stays on top.
    for (const transform_color_case& k : cases)
        EXPECT_EQ(k.t.transform_color(k.pixel), k.expected) << std::hex << k.pixel;
}

// a * b applies a first and b second, as the two nested calls check. Keeping red first gives 76
// grey; grey first gives 254 and then keeps only red.
TEST(ColorTransform, CompositionAppliesFirstThenThen) {
    const color_transform keep_red(0xFF0000, 0, 0);
    const color_transform grey(0, 0xFFFFFF, 0);
    EXPECT_EQ((keep_red * grey).transform_color(0x00FFFFFF), 0x004C4C4Cu);
    EXPECT_EQ((grey * keep_red).transform_color(0x00FFFFFF), 0x00FE0000u);
    EXPECT_EQ((keep_red * grey).transform_color(0x00FFFFFF),
              grey.transform_color(keep_red.transform_color(0x00FFFFFF)));
    EXPECT_EQ((grey * keep_red).transform_color(0x00FFFFFF),
              keep_red.transform_color(grey.transform_color(0x00FFFFFF)));

    // The compound assignment must give the same matrix as the binary operator.
    color_transform t = keep_red;
    t *= grey;
    EXPECT_EQ(t, keep_red * grey);
}

TEST(ColorTransform, CompositionCarriesConstantsThroughTheWeights) {
    const color_transform first = from({255, 0, 0, 100, 0, 255, 0, 50, 0, 0, 255, 0});
    // The second transform halves red with 128 and adds 10, and it swaps the green and blue rows.
    // The composite's green and blue rows are therefore the first transform's blue and green rows.
    const color_transform then = from({128, 0, 0, 10, 0, 0, 255, 0, 0, 255, 0, 0});
    // Red constant 128 * 100 / 255 + 10 = 60; green takes blue's constant 0, blue takes green's 50.
    EXPECT_EQ((first * then).coefficients, (coefficients{128, 0, 0, 60, 0, 0, 255, 0, 0, 255, 0, 50}));
}

// 255 is exact on both sides because 255 * x / 255 returns x with no rounding loss.
TEST(ColorTransform, IdentityIsExactOnBothSides) {
    const color_transform t = from({1, 2, 3, 4, 250, 251, 252, 253, 17, 0, 99, 255});
    EXPECT_EQ(color_transform() * t, t);
    EXPECT_EQ(t * color_transform(), t);
}

// Each product term and sum clamps at 255, so composing the all-255 matrix with itself stays all
// 255.
TEST(ColorTransform, CompositionSaturates) {
    const color_transform full = from({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255});
    coefficients all_255;
    all_255.fill(255);
    EXPECT_EQ((full * full).coefficients, all_255);
}

// A ratio of 1 returns the first argument and 0 the second. Half of identity against zero is 255 /
// 2, truncated to 127.
TEST(ColorTransform, MixColors) {
    const color_transform a = from({1, 2, 3, 4, 250, 251, 252, 253, 17, 0, 99, 255});
    const color_transform b = from({9, 9, 9, 9, 0, 0, 0, 0, 255, 255, 255, 255});
    EXPECT_EQ(mix_colors(a, b, 1), a);
    EXPECT_EQ(mix_colors(a, b, 0), b);
    const color_transform zero = from({});
    EXPECT_EQ(mix_colors(color_transform(), zero, boost::rational<int>(1, 2)).coefficients,
              (coefficients{127, 0, 0, 0, 0, 127, 0, 0, 0, 0, 127, 0}));
    // Outside 0..1 the mix is kept within 0..255 rather than wrapped.
    EXPECT_EQ(mix_colors(color_transform(), zero, 2), color_transform());
    // With -1, identity weighs -255 and zero weighs twice 0, so every byte clamps to 0.
    EXPECT_EQ(mix_colors(color_transform(), zero, -1), zero);
    // Ratio 2 against identity gives 2 * 0 - 255 for the diagonal, which clamps to 0.
    EXPECT_EQ(mix_colors(zero, color_transform(), 2).coefficients, zero.coefficients);
}

TEST(ColorTransform, HashCombinesTheCoefficientsInOrder) {
    // Pins the identity's hash to a fixed value, so any change in how the twelve bytes are
    // combined shows up here.
    EXPECT_EQ(hash_value(color_transform()), std::size_t(0x3af60dfebcf39818ull));
    EXPECT_EQ(hash_value(color_transform(0xFFFFFF, 0, 0)), hash_value(color_transform()));
    // Swapping the first two bytes changes the hash, so combining depends on position.
    EXPECT_NE(hash_value(from({0, 255})), hash_value(from({255, 0})));
}

// A default style is fully opaque, in normal mode, with identity in both transform slots and no
// flips. The single-argument setter fills both slots, the two-argument setter fills one, and the
// getter returns a reference that can be assigned through.
TEST(RenderStyle, DefaultsAndTransformSetters) {
    render_style style;
    EXPECT_EQ(style.alpha, 255);
    EXPECT_EQ(style.mode, render_modes::normal);
    EXPECT_EQ(style.get_color_transform(0), color_transform());
    EXPECT_EQ(style.get_color_transform(1), color_transform());
    EXPECT_FALSE(style.flip_x || style.flip_y || style.swap_axes);

    const color_transform grey(0, 0xFFFFFF, 0);
    style.set_color_transform(grey);
    EXPECT_EQ(style.get_color_transform(0), grey);
    EXPECT_EQ(style.get_color_transform(1), grey);
    style.set_color_transform(1, color_transform());
    EXPECT_EQ(style.get_color_transform(0), grey);
    EXPECT_EQ(style.get_color_transform(1), color_transform());
    style.get_color_transform(0) = color_transform();
    EXPECT_EQ(style, render_style());

    // Pins numeric values. With the 5 for colour plus light map in the display tests, the colour,
    // stencil and light-map bits are 1, 2 and 4.
    EXPECT_EQ(int(render_modes::set_light), 6);
    EXPECT_EQ(buffer_bits::color_buffer | buffer_bits::stencil_buffer | buffer_bits::light_map, 7);
}

} // namespace
} // namespace corvane::brightloom
