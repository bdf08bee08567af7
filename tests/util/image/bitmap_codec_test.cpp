/*
 * Tests encode_bitmap and decode_bitmap on a format made of a 28-byte header and little-endian
 * pixels. The header holds a 16-byte magic, then version, width and height as little-endian 32-bit
 * words, and each pixel follows as a little-endian word in row order. Damaged input is decoded
 * through parse_failure_of, which captures the failure's message and byte position for comparison.
 */
#include "util/image/bitmap_codec.h"

#include "util/image/codec_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

using corvane::test::le32;
using corvane::test::parse_failure_of;
using corvane::test::pixels;

const std::string magic("Lanthorn bitmap\0", 16);

std::string header(unsigned int version, unsigned int width, unsigned int height) {
    return magic + le32(version) + le32(width) + le32(height);
}

TEST(BitmapCodec, WritesHeaderAndLittleEndianPixelsAndReadsThemBack) {
    const multi_array<unsigned int, 2> image =
        pixels(3, 2, {0x01020304, 0xFF000000, 0x00FFFFFF, 0x80402010, 0, 0xDEADBEEF});
    const std::string data = encode_bitmap(image);
    // 28 header bytes plus 4 bytes for each of the 6 pixels.
    EXPECT_EQ(data.size(), 28u + 4 * 6);
    EXPECT_EQ(data.substr(0, 28), header(0, 3, 2));
    // Each pixel's bytes are stored lowest first: 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(data.substr(28, 8), std::string("\x04\x03\x02\x01\x00\x00\x00\xFF", 8));
    EXPECT_EQ(decode_bitmap(data), image);
}

TEST(BitmapCodec, EmptyImageIsTheBareHeader) {
    const std::string data = encode_bitmap(multi_array<unsigned int, 2>());
    EXPECT_EQ(data, header(0, 0, 0));
    const multi_array<unsigned int, 2> image = decode_bitmap(data);
    // An empty encoded image decodes to bounds of all zeros.
    EXPECT_EQ(image.bounds(), make_box(0, 0, 0, 0));
    EXPECT_TRUE(image.empty());
}

// One side may reach 131071 when the other is zero.
TEST(BitmapCodec, SidesUpTo131071Pass) {
    EXPECT_EQ(decode_bitmap(header(0, 131071, 0)).bounds(), make_box(0, 0, 131071, 0));
    EXPECT_EQ(decode_bitmap(header(0, 0, 131071)).bounds(), make_box(0, 0, 0, 131071));
}

TEST(BitmapCodec, DamagedFilesFailWithTheirMessageAndPosition) {
    const std::string one_pixel = header(0, 1, 1) + le32(7);
    struct row {
        std::string data;
        std::string message;
        int position;
    };
    const row rows[] = {
        {"", "Not a lanthorn bitmap.", 0},
        {"Lanthorn bitmaq" + std::string(13, '\0'), "Not a lanthorn bitmap.", 15},
        {"Lanthorn bitmap!" + le32(0) + le32(0) + le32(0), "Not a lanthorn bitmap.", 16},
        {header(1, 0, 0), "Unsupported bitmap version.", 20},
        {header(0, 131072, 0), "Unreasonably large bitmap.", 28},
        {header(0, 0xFFFFFFFF, 1), "Unreasonably large bitmap.", 28},
        {header(0, 1, 0x20000), "Unreasonably large bitmap.", 28},
        // Both sides within the limits, but more pixels than an image can hold.
        {header(0, 131071, 131071), "Unreasonably large bitmap.", 28},
        {one_pixel + "x", "Extra data past end of bitmap.", 32},
        {header(0, 3, 2).substr(0, 26), "Truncated lanthorn bitmap.", 26},
        {magic + le32(0), "Truncated lanthorn bitmap.", 20},
        // Sizes are checked against the bytes present before the image is made.
        {header(0, 100000, 20000) + le32(1), "Truncated lanthorn bitmap.", 28},
        {one_pixel.substr(0, 30), "Truncated lanthorn bitmap.", 28},
    };
    // The positions show how far reading got. A bad version is reported at 20, after its word, and
    // size errors at 28, after the header. Extra data is reported at 32, after one pixel, and a
    // cut header where the bytes ran out. Pixel data that is too short is reported at 28, because
    // the sizes are checked against the bytes present before any image is allocated.
    for (const row& r : rows) {
        SCOPED_TRACE(r.message + " at " + std::to_string(r.position));
        const corvane::test::parse_failure f = parse_failure_of([&] { decode_bitmap(r.data); });
        EXPECT_EQ(f.message, r.message);
        EXPECT_EQ(f.position, r.position);
    }
}

} // namespace
} // namespace corvane
