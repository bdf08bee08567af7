#include "util/image/pixel.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The packed division is exact over every product of two bytes, in every byte of the
// word, whatever the neighbouring bytes hold.
TEST(Pixel, ScaleBytesIsExactOverEveryProductOfTwoBytes) {
    const unsigned int neighbours[] = {0x00, 0xFF, 0x5A};
    for (unsigned int a = 0; a < 256; ++a)
        for (unsigned int b = 0; b < 256; ++b)
            for (const unsigned int n : neighbours)
                for (int k = 0; k < 4; ++k) {
                    const unsigned int word = (n * 0x01010101u & ~(0xFFu << 8 * k)) | b << 8 * k;
                    const unsigned int scaled = scale_bytes(word, a);
                    ASSERT_EQ((scaled >> 8 * k) & 0xFF, b * a / 255)
                        << "byte " << k << ' ' << b << " * " << a;
                    ASSERT_EQ(scaled & ~(0xFFu << 8 * k), scale_bytes(word & ~(0xFFu << 8 * k), a));
                }
}

TEST(Pixel, BlendsAndScaling) {
    // 0x80402010 through its own transparency over opaque white and over T 64 grey 128.
    EXPECT_EQ(blend_through(0x80402010, 0x00FFFFFF, 128), 0x00C0A090u);
    EXPECT_EQ(blend_through(0x80402010, 0x40808080, 128), 0x20806050u);
    // The image blend keeps its own transparency: 128 - 191 * 128 / 255 = 33.
    EXPECT_EQ(blend_over(0x80402010, 0x40808080), 0x21806050u);
    EXPECT_EQ(blend_over(0xFF000000, 0x12345678), 0x12345678u);
    EXPECT_EQ(scale_opacity(0x00FFFFFF, 128), 0x7F808080u);
    EXPECT_EQ(scale_opacity(0x00FFFFFF, 0), 0xFF000000u);
    EXPECT_EQ(scale_opacity(0x40302010, 255), 0x40302010u);
    EXPECT_EQ(mix_channel(16, 240, 128), 128u);
    EXPECT_EQ(mix_channel(16, 240, 0), 16u);
    EXPECT_EQ(mix_channel(16, 240, 255), 240u);
}

TEST(Pixel, StraightColourUndoesThePremultiplication) {
    const struct {
        unsigned int premultiplied, straight;
    } cases[] = {
        {0x00FF8040, 0xFFFF8040}, // opaque: the bytes as they are
        {0xFF123456, 0x00123456}, // clear: no opacity to divide by
        {0x7F804020, 0x80FF7F3F}, // opacity 128: 128 * 255 / 128 = 255
        {0xC0201008, 0x3F814020}, // opacity 63, quotients truncated
        {0xF0200F0F, 0x0FFFFFFF}, // a byte above its opacity saturates
    };
    for (const auto& k : cases)
        EXPECT_EQ(straight_argb(k.premultiplied), k.straight) << std::hex << k.premultiplied;
}

} // namespace
} // namespace corvane
