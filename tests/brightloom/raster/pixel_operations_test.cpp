#include "brightloom/raster/rect_rasterizer.h"
#include "brightloom/raster/variant_table.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using namespace testing_support;

const vector<int, 2> one(1, 1);

unsigned int grey(unsigned int t, unsigned int c) {
    return t << 24 | c * 0x010101u;
}

// One pixel drawn by a textured kernel of the variant from the sources s0 and s1.
struct pixel_case {
    raster::variant variant;
    unsigned int destination, light, s0, s1, expected;
};

// Draws the pixel with both kernels; the other buffer must stay as it was.
void expect_drawn(const pixel_case& k) {
    const variant_entry& v = entry_of(k.variant);
    const bool into_light = v.target == writes::light;
    const unsigned int untouched = 0x5A5A5A5A;
    for (const bool textured : {true, false}) {
        unsigned int color = into_light ? untouched : k.destination;
        unsigned int light = into_light ? k.destination : k.light;
        if (textured)
            v.textured_rect(&color, &light, 1, &k.s0, &k.s1, 1, one);
        else
            v.untextured_rect(&color, &light, 1, k.s0, k.s1, one);
        EXPECT_EQ(into_light ? light : color, k.expected)
            << std::hex << (textured ? "textured " : "untextured ") << v.name << " d " << k.destination
            << " l " << k.light << " s " << k.s0 << ' ' << k.s1;
        EXPECT_EQ(into_light ? color : light, into_light ? untouched : k.light) << v.name;
    }
}

using raster::variant;

TEST(PixelOperations, WorkedExamples) {
    const pixel_case cases[] = {
        // A source with T 128 and R, G, B 64, 32, 16 over opaque white, and over T 64 grey 128.
        {variant::normal_translucent, 0x00FFFFFF, 0, 0x80402010, 0, 0x00C0A090},
        {variant::normal_translucent, 0x40808080, 0, 0x80402010, 0, 0x20806050},
        {variant::set_light_translucent, 0x40808080, 0, 0x80402010, 0, 0x20806050},
        // The light mix of (16, 32, 48) and (240, 224, 208) at light 128 in every channel.
        {variant::dual_opaque, 0xAB123456, 0x00808080, 0x00102030, 0x00F0E0D0, 0x00808080},
        // One division over the three products: 200 * 128 + 0 + 64 * 127 = 33728 gives 132.
        {variant::dual_translucent, grey(0, 200), 0x00808080, grey(128, 64), grey(128, 0), grey(0, 132)},
        // The lit translucent blend with a black unlit source keeps D.c * t / 255 where unlit.
        {variant::dual0_translucent, grey(0, 200), 0, 0, grey(128, 100), grey(0, 100)},
        {variant::dual0_opaque, 0x00FFFFFF, 0, 0, 0x00123456, 0x00000000},
        {variant::dual0_transparent, 0x00FFFFFF, 0, 0, 0x00123456, 0x00000000},
    };
    for (const pixel_case& k : cases)
        expect_drawn(k);
}

TEST(PixelOperations, TransparencyRules) {
    const unsigned int d = 0x20405060;
    const pixel_case cases[] = {
        // A fully transparent source leaves the destination in every translucent variant,
        // whatever its colour bits.
        {variant::normal_translucent, d, 0, 0xFF123456, 0, d},
        {variant::set_light_translucent, d, 0, 0xFF123456, 0, d},
        {variant::dual_translucent, d, 0x00808080, 0xFF123456, 0xFF000000, d},
        {variant::dual0_translucent, d, 0x00808080, 0, 0xFF123456, d},
        // The masked copies skip exactly 0xFF000000.
        {variant::normal_transparent, d, 0, 0xFF000000, 0, d},
        {variant::normal_transparent, d, 0, 0xFF000001, 0, 0xFF000001},
        {variant::set_light_transparent, d, 0, 0xFF000000, 0, d},
        {variant::set_light_transparent, d, 0, 0xFF000001, 0, 0x00000001},
        {variant::dual_transparent, d, 0x00FFFFFF, 0xFF000000, 0x00112233, d},
        {variant::dual_transparent, d, 0x00FFFFFF, 0xFF000001, 0xFF000000, 0xFF000000},
        {variant::dual0_transparent, d, 0x00FFFFFF, 0, 0xFF000000, d},
        // Opaque sources are copied; set_light clears the top byte.
        {variant::normal_translucent, d, 0, 0x00ABCDEF, 0, 0x00ABCDEF},
        {variant::set_light_opaque, d, 0, 0x7F102030, 0, 0x00102030},
        // Add, subtract and maximum ignore the source's T and clear the destination's.
        {variant::additive, 0x40F01020, 0, 0xFF203040, 0, 0x00FF4060},
        {variant::subtractive, 0x40F01020, 0, 0xFF203040, 0, 0x00D00000},
        {variant::light, 0x40F01020, 0, 0xFF203040, 0, 0x00FF4060},
        {variant::shadow, 0x40F01020, 0, 0xFF203040, 0, 0x00D00000},
        {variant::weak_light, 0x40F01020, 0, 0xFF203040, 0, 0x00F03040},
        {variant::additive, 0x40F01020, 0, 0xFF000000, 0, 0x00F01020},
    };
    for (const pixel_case& k : cases)
        expect_drawn(k);
}

TEST(PixelOperations, LightWordShortcuts) {
    const unsigned int unlit = 0x00102030, lit = 0x00C0B0A0;
    const unsigned int d = 0x00505050;
    const pixel_case cases[] = {
        // A full light word copies the lit source whole, 0 the unlit one, top bytes included.
        {variant::dual_opaque, d, 0x00FFFFFF, 0x7F102030, 0x7F605040, 0x7F605040},
        {variant::dual_opaque, d, 0, 0x7F102030, 0x7F605040, 0x7F102030},
        {variant::dual_transparent, d, 0x00FFFFFF, 0x7F102030, 0x7F605040, 0x7F605040},
        {variant::dual0_opaque, d, 0x00FFFFFF, 0, 0x7F605040, 0x7F605040},
        {variant::dual_translucent, d, 0x00FFFFFF, unlit, lit, lit},
        {variant::dual_translucent, d, 0, unlit, lit, unlit},
        // All channels 255 or 0 under a set top byte take the general mix: same channels, T 0.
        {variant::dual_opaque, d, 0x01FFFFFF, 0x7F102030, 0x7F605040, 0x00605040},
        {variant::dual_opaque, d, 0xFF000000, 0x7F102030, 0x7F605040, 0x00102030},
        {variant::dual0_opaque, d, 0x80000000, 0, 0x7F605040, 0x00000000},
        // Light words with different channels mix each channel by its own level.
        {variant::dual_opaque, d, 0x0000FF80, 0x00FF0000, 0x0000FF80, 0x00FFFF40},
        // Unlit pixels of the black mix add nothing and clear T.
        {variant::dual0_additive, 0x30405060, 0, 0, 0x00FFFFFF, 0x00405060},
        {variant::dual0_subtractive, 0x30405060, 0, 0, 0x00FFFFFF, 0x00405060},
        {variant::dual0_additive, 0x00F01020, 0x00FFFFFF, 0, 0x00203040, 0x00FF4060},
        {variant::dual_additive, 0x00F01020, 0, 0x00203040, 0x00FFFFFF, 0x00FF4060},
        {variant::dual_subtractive, 0x00F01020, 0x00FFFFFF, 0x00FFFFFF, 0x00203040, 0x00D00000},
    };
    for (const pixel_case& k : cases)
        expect_drawn(k);
}

} // namespace
} // namespace corvane::brightloom
