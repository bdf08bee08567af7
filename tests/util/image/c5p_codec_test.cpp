/*
 * Tests decode_c5p on files built with header() and c5p(). Each file has the magic "c5p\0", two
 * little-endian 32-bit fields, a big-endian 16-bit width and height, and then one little-endian
 * 16-bit word per pixel, row by row. The word tests map words to 0xTTRRGGBB pixels. The stream
 * test reads two images back to back from one bin_istream, and the damage tests check each
 * parse_error's message and its stream position.
 */
#include "util/image/c5p_codec.h"

#include "util/bin_istream.h"

#include "util/image/codec_test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

using corvane::test::le16;
using corvane::test::le32;
using corvane::test::parse_failure_of;
using corvane::test::pixels;

std::string header(unsigned int width, unsigned int height) {
    // Each side is sent high byte first. Bits above 16 are dropped.
    const char size[] = {static_cast<char>(width >> 8), static_cast<char>(width & 0xFF),
                         static_cast<char>(height >> 8), static_cast<char>(height & 0xFF)};
    // 4 + 4 + 4 + 4 = 16 header bytes, the first 32-bit field zero as the reader requires.
    return std::string("c5p\0", 4) + le32(0) + le32(0) + std::string(size, 4);
}

std::string c5p(unsigned int width, unsigned int height, const std::vector<unsigned int>& words) {
    std::string data = header(width, height);
    for (const unsigned int w : words)
        data += le16(w);
    return data;
}

TEST(C5pCodec, PixelWordsBecomeOpaqueColoursOrTransparentBlack) {
    struct row {
        unsigned int word;
        unsigned int pixel;
    };
    // Bit 15 gives 0xFF000000 whatever the other bits hold. Otherwise the bits from high to low
    // are red, green and blue, 5 bits each, scaled by 255/31 and rounded down: 16 becomes 0x83, 1
    // becomes 8, and 31 becomes 0xFF.
    const row rows[] = {
        {0x8000, 0xFF000000}, {0xFFFF, 0xFF000000},   {0x7FFF, 0x00FFFFFF},  {0x0421, 0x00080808},
        {0x0000, 0x00000000}, {16 << 10, 0x00830000}, {31 << 5, 0x0000FF00}, {1, 0x00000008},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.word);
        EXPECT_EQ(decode_c5p(c5p(1, 1, {r.word}))(0, 0), r.pixel);
    }
}

TEST(C5pCodec, SizeIsBigEndianAndPixelsRunRowByRow) {
    const multi_array<unsigned int, 2> image =
        decode_c5p(c5p(3, 2, {0, 0x1F, 0x3E0, 0x7C00, 0x8000, 0x7FFF}));
    EXPECT_EQ(image, pixels(3, 2, {0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0xFFFFFF}));
    // Width 0x0102 is 258. A zero height needs no pixel words.
    EXPECT_EQ(decode_c5p(header(0x0102, 0)).bounds(), make_box(0, 0, 258, 0));
}

TEST(C5pCodec, StreamReaderStopsAfterTheLastPixel) {
    // The two images are 16 + 2 = 18 and 16 + 4 = 20 bytes, with 4 more bytes after them.
    std::istringstream stream(c5p(1, 1, {0x7FFF}) + c5p(2, 1, {0x1F, 0x8000}) + "tail");
    bin_istream in(stream);
    EXPECT_EQ(decode_c5p(in), pixels(1, 1, {0xFFFFFF}));
    EXPECT_EQ(decode_c5p(in), pixels(2, 1, {0xFF, 0xFF000000}));
    // The stream reader leaves "tail" unread and raises no error, unlike the string form, which
    // rejects extra data.
    EXPECT_EQ(stream.tellg(), std::streampos(18 + 20));
}

TEST(C5pCodec, DamagedFilesFailWithTheirMessageAndPosition) {
    struct row {
        std::string data;
        std::string message;
        int position;
    };
    const row rows[] = {
        {"", "Not an c5p image file.", 0},
        {"c5q" + header(1, 1).substr(3), "Not an c5p image file.", 4},
        {"c5pX" + header(1, 1).substr(4), "Not an c5p image file.", 4},
        {std::string("c5p\0", 4) + le32(1) + le32(0) + "\0\0\0\0", "Invalid c5p header.", 12},
        {std::string("c5p\0", 4) + le32(0) + le32(0) + std::string(1, '\0'), "Truncated c5p file.", 13},
        {std::string("c5p\0", 4) + le32(0), "Truncated c5p file.", 8},
        // The pixels the header asks for must be there before the image is made.
        {header(0x8000, 0x100), "Truncated c5p file.", 16},
        {header(0xFFFF, 0xFFFF), "Unreasonably large c5p image.", 16},
        {c5p(2, 2, {1, 2, 3}), "Truncated c5p file.", 16},
        {c5p(1, 1, {1}) + "z", "Extra data past end of c5p file.", 18},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message + " at " + std::to_string(r.position));
        // The position is -1 when the error carries none.
        const corvane::test::parse_failure f = parse_failure_of([&] { decode_c5p(r.data); });
        EXPECT_EQ(f.message, r.message);
        EXPECT_EQ(f.position, r.position);
    }
}

} // namespace
} // namespace corvane
