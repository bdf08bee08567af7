/*
 * Exercises decode_bmp on files assembled byte by byte with bmp_file, on samples from the
 * independent image_samples.py writer, and on damaged inputs whose parse_error message is checked.
 * Expected images come from pixels(), whose values run row by row with the top row first, each as
 * 0xRRGGBB. Most tests start from one bmp_file, change a few fields, and call bytes() again, so
 * each later expectation builds on the earlier settings.
 */
#include "util/image/bmp_codec.h"

#include "util/image/codec_test_support.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using corvane::test::le16;
using corvane::test::le32;
using corvane::test::parse_failure_of;
using corvane::test::pixels;

// A BMP file put together field by field.
struct bmp_file {
    // Width and height are signed so that a negative height can be written. bytes() stores them as
    // unsigned two's complement, in 16 bits for the core header and in 32 bits otherwise.
    int width = 1;
    int height = 1;
    unsigned int bits = 24;
    unsigned int compression = 0;
    unsigned int colors_used = 0;
    // Selects the 12-byte header, which has no compression or colour count fields and stores
    // palette entries in three bytes.
    bool core_header = false;
    std::vector<unsigned int> masks;   // written right after the information header
    std::vector<unsigned int> palette; // 0xRRGGBB, written after the masks
    std::string pixels;                // the pixel data as stored
    long offset = -1;                  // of the pixel data; -1 puts it right after the palette

    // Lays out the 14-byte file header, then the information header, the masks, the palette, zero
    // padding up to the data offset, and the pixel bytes. With the defaults the offset is 14 + 40
    // = 54.
    std::string bytes() const {
        std::string info;
        if (core_header) {
            info = le32(12) + le16(unsigned(width)) + le16(unsigned(height)) + le16(1) + le16(bits);
        } else {
            // The 40-byte header: size, width, height, planes, bits, compression, image size (the
            // length of pixels), two resolution fields, colours used, and a zero important-colours
            // count.
            info = le32(40) + le32(unsigned(width)) + le32(unsigned(height)) + le16(1) + le16(bits) +
                   le32(compression) + le32(unsigned(pixels.size())) + le32(2835) + le32(2835) +
                   le32(colors_used) + le32(0);
        }
        for (const unsigned int m : masks)
            info += le32(m);
        for (const unsigned int c : palette)
            info += core_header ? le32(c).substr(0, 3) : le32(c);
        const unsigned int data_offset = offset < 0 ? unsigned(14 + info.size()) : unsigned(offset);
        std::string file =
            "BM" + le32(unsigned(14 + info.size() + pixels.size())) + le32(0) + le32(data_offset) + info;
        // Pads with zeros only when the offset lies past the headers. A smaller offset leaves the
        // bytes as they are, so the offset field then points into the headers.
        file.resize(std::max<std::size_t>(file.size(), data_offset), '\0');
        return file + pixels;
    }
};

// Each value keeps only its low 8 bits.
std::string bytes(std::initializer_list<unsigned int> values) {
    std::string s;
    for (const unsigned int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Each row is 3 pixels of 3 bytes, rounded up to 12. With a positive height the first stored row
// is the bottom one, which is why 1, 2, 3 turns up in the second expected row as 0x030201.
TEST(BmpCodec, TwentyFourBitRowsArePaddedToFourBytesAndStoredBottomUp) {
    bmp_file f;
    f.width = 3;
    f.height = 2;
    // Blue, green, red per pixel; 9 bytes and 3 padding bytes per row; the top row comes last.
    f.pixels = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}) +
               bytes({0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xEE, 0xEE, 0xEE});
    EXPECT_EQ(decode_bmp(f.bytes()),
              pixels(3, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0x030201, 0x060504, 0x090807}));

    // Only the sign of the height field changes, and the same bytes now read with their first row
    // at the top.
    f.height = -2; // top-down
    EXPECT_EQ(decode_bmp(f.bytes()),
              pixels(3, 2, {0x030201, 0x060504, 0x090807, 0x0000FF, 0x00FF00, 0xFF0000}));
}

TEST(BmpCodec, LastRowMayLackItsPadding) {
    bmp_file f;
    f.width = 1;
    f.height = 2;
    // The first stored row is 3 bytes plus 1 padding byte. The second has only its 3 colour bytes,
    // which ends the file 1 byte short of a whole padded row.
    f.pixels = bytes({1, 2, 3, 0, 4, 5, 6});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(1, 2, {0x060504, 0x030201}));
}

TEST(BmpCodec, ThirtyTwoBitPixelsIgnoreTheirFourthByteWithDefaultMasks) {
    bmp_file f;
    f.width = 2;
    f.bits = 32;
    // A row of two 4-byte pixels needs no padding. The fourth bytes, 0x80 and 0xFF, leave no trace
    // in the colours.
    f.pixels = bytes({0x10, 0x20, 0x30, 0x80, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(2, 1, {0x302010, 0xFFFFFF}));
}

TEST(BmpCodec, SixteenBitPixelsRightAfterTheHeaderAreFiveFiveFive) {
    bmp_file f;
    f.width = 3;
    f.bits = 16;
    // With no compression and no masks, the pixels start right after the 40-byte header. Each
    // channel is 5 bits scaled by 255/31, rounded down, so 1 becomes 8 and 31 becomes 255. Bit 15
    // is ignored, as in 0x801F, which gives pure blue. Three words fill 6 bytes, padded to 8.
    f.pixels = le16(0x7FFF) + le16(0x0421) + le16(0x8000 | 0x1F) + bytes({0, 0});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(3, 1, {0xFFFFFF, 0x080808, 0x0000FF}));
}

TEST(BmpCodec, BitFieldMasksScaleEachChannelToFullRange) {
    bmp_file f;
    f.width = 3;
    f.bits = 16;
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F}; // 5-6-5
    f.pixels = le16(0xFFFF) + le16(0x07E0) + le16(0x0010) + bytes({0, 0});
    // Green 0x3F is the top of its 6-bit mask and gives 255. Blue 0x10 of 0x1F gives 16 * 255 / 31
    // = 131.
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(3, 1, {0xFFFFFF, 0x00FF00, 16 * 255 / 31}));

    // A red mask reaching bit 31 is scaled like any other.
    f.bits = 32;
    f.width = 1;
    // Red takes the top byte 0x80 and green takes 0xFF. The zero blue mask gives blue 0 even
    // though the low bytes hold 0x1234.
    f.masks = {0xFF000000, 0x00FF0000, 0};
    f.pixels = le32(0x80FF1234);
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(1, 1, {0x80FF00}));
}

// Compression is still 0, but the three masks lie between the header and the pixels, and the
// decoder takes them. Red 0x000F and blue 0x0F00 are both full in 0x0F0F, while green 0x00F0 is
// empty, giving 0xFF00FF.
TEST(BmpCodec, MasksAreReadWheneverThePixelsDoNotFollowTheHeader) {
    bmp_file f;
    f.bits = 16;
    f.masks = {0x000F, 0x00F0, 0x0F00};
    f.pixels = le16(0x0F0F) + bytes({0, 0});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(1, 1, {0xFF00FF}));
}

TEST(BmpCodec, EightBitPixelsIndexThePalette) {
    bmp_file f;
    f.width = 3;
    f.bits = 8;
    f.colors_used = 3;
    f.palette = {0x112233, 0xFF445566, 0xABCDEF};
    // Indices 2, 0 and 1, then 1 padding byte to make 4. The 0xFF top byte of entry 1 does not
    // reach the colour.
    f.pixels = bytes({2, 0, 1, 0});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(3, 1, {0xABCDEF, 0x112233, 0x445566}));

    f.core_header = true; // three-byte entries, and always 2^8 of them
    // Growing the palette to 256 entries moves the pixel data past the whole table, where a
    // core-header reader looks for it.
    f.palette.resize(256);
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(3, 1, {0xABCDEF, 0x112233, 0x445566}));
}

TEST(BmpCodec, PaletteIsCappedAt256Entries) {
    bmp_file f;
    f.bits = 8;
    // A claimed count of 5000 is read as 256 entries, so the pixels found right after 1024 palette
    // bytes are index 255 and 3 padding bytes.
    f.colors_used = 5000;
    f.palette.assign(256, 0x010203);
    f.palette[255] = 0x0A0B0C;
    f.pixels = bytes({255, 0, 0, 0});
    EXPECT_EQ(decode_bmp(f.bytes()), pixels(1, 1, {0x0A0B0C}));
}

TEST(BmpCodec, DepthsBelowEightBitsComeOutBlack) {
    for (const unsigned int bits : {1u, 4u}) {
        SCOPED_TRACE(bits);
        bmp_file f;
        f.width = 5;
        f.height = 2;
        f.bits = bits;
        f.palette.assign(std::size_t(1) << bits, 0xFFFFFF);
        // Eight bytes make two padded rows at either depth. Five pixels take 1 byte at 1 bit and 3
        // bytes at 4 bits, and each row is rounded up to 4.
        f.pixels = std::string(8, '\xFF');
        EXPECT_EQ(decode_bmp(f.bytes()), pixels(5, 2, std::vector<unsigned int>(10, 0)));
    }
}

TEST(BmpCodec, ReadsTheIndependentSamples) {
    const corvane::test::temp_folder folder;
    // The writer must first put its sample files into the folder. ASSERT stops the test when the
    // command fails.
    ASSERT_TRUE(corvane::test::run(corvane::test::image_samples_command("bmp", folder.quoted(""))));
    struct row {
        const char* file;
        multi_array<unsigned int, 2> image;
    };
    const row rows[] = {
        {"rgb24.bmp", pixels(3, 2, {0x0D0C0B, 0x100F0E, 0x131211, 0x030201, 0x060504, 0x090807})},
        {"top_down.bmp", pixels(1, 2, {0x030201, 0x060504})},
        {"rgb32.bmp", pixels(2, 1, {0x302010, 0xFFFFFF})},
        {"rgb555.bmp", pixels(2, 1, {0xFFFFFF, 0x080808})},
        {"rgb565.bmp", pixels(2, 1, {0xFFFFFF, 0x00FF00})},
        {"palette8.bmp", pixels(3, 1, {0xABCDEF, 0x112233, 0x445566})},
        {"core8.bmp", pixels(2, 1, {0x010203, 0x010203})},
        {"mono.bmp", pixels(9, 2, std::vector<unsigned int>(18, 0))},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(decode_bmp(folder.get(r.file)), r.image);
    }
}

TEST(BmpCodec, ImageWithoutRowsReadsNoPixels) {
    bmp_file f;
    // A zero height needs no pixel bytes, so even this large width decodes to an empty image with
    // those bounds.
    f.width = 0x46020000;
    f.height = 0;
    f.bits = 16;
    EXPECT_EQ(decode_bmp(f.bytes()).bounds(), make_box(0, 0, 0x46020000, 0));
}

TEST(BmpCodec, EncodingWritesNothing) {
    EXPECT_EQ(encode_bmp(pixels(1, 1, {0})), "");
}

TEST(BmpCodec, DamagedFilesFailWithTheirMessage) {
    // Builds a valid 2 x 2, 24-bit file whose rows are 6 bytes padded to 8 (16 bytes in all), then
    // applies one change.
    const auto with = [](auto change) {
        bmp_file f;
        f.width = 2;
        f.height = 2;
        f.pixels = std::string(16, '\0');
        change(f);
        return f.bytes();
    };
    const auto with_offset = [](std::string data, unsigned int offset) {
        // Bytes 10 to 13 of the file header hold the pixel data offset.
        return data.replace(10, 4, le32(offset));
    };
    struct row {
        std::string data;
        std::string message;
    };
    const row rows[] = {
        {"", "Missing bmp file marker."},
        {"BN" + std::string(60, '\0'), "Missing bmp file marker."},
        {"BM" + le32(0), "Truncated bmp file."},
        {with([](bmp_file& f) { f.compression = 1; }), "Compressed BMP files not supported."},
        {with([](bmp_file& f) { f.width = 0; }), "Invalid bmp image size."},
        {with([](bmp_file& f) { f.width = -3; }), "Invalid bmp image size."},
        {with([](bmp_file& f) { f.height = INT_MIN; }), "Invalid bmp image size."},
        {with([](bmp_file& f) { f.width = 0x10000, f.height = 0x10000; }), "Invalid bmp image size."},
        {with([](bmp_file& f) { f.bits = 0; }), "Unsupported bmp bit depth."},
        {with([](bmp_file& f) { f.bits = 64; }), "Unsupported bmp bit depth."},
        {with([](bmp_file& f) {
             // Differs from a valid 5-5-5 mask set only in red, which sets no bit inside a 16-bit
             // pixel.
             f.bits = 16, f.compression = 3, f.masks = {0x1F0000, 0x3E0, 0x1F};
         }),
         "Invalid bmp color mask."},
        {with([](bmp_file& f) { f.bits = 16, f.compression = 3, f.masks = {0x1F}, f.pixels.clear(); }),
         "Truncated bmp file."},
        {with([](bmp_file& f) {
             // Byte 5 is the second pixel of the second stored row, set to index 2 in a two-entry
             // palette.
             f.bits = 8, f.colors_used = 2, f.palette = {1, 2}, f.pixels[5] = 2;
         }),
         "Bmp palette index out of range."},
        {with([](bmp_file& f) {
             // Two hundred entries are claimed but only two are present, so the palette read runs
             // past the end of the file.
             f.bits = 8, f.colors_used = 200, f.palette = {1, 2}, f.pixels.clear();
         }),
         "Truncated bmp file."},
        {with_offset(with([](bmp_file&) {}), 71), "Invalid bmp pixel data offset."},
        {with_offset(with([](bmp_file&) {}), 0xFFFFFFFF), "Invalid bmp pixel data offset."},
        {with([](bmp_file& f) { f.pixels.resize(13); }), "Truncated bmp file."},
        // A tiny file that claims a huge image fails before the image is made, at every depth.
        {with([](bmp_file& f) { f.width = 40000, f.height = 40000; }), "Truncated bmp file."},
        {with([](bmp_file& f) {
             f.bits = 1, f.width = 40000, f.height = 40000, f.palette = {0, 0};
         }),
         "Truncated bmp file."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // When nothing is thrown the message is empty, so a row that decodes without error fails
        // this check.
        EXPECT_EQ(parse_failure_of([&] { decode_bmp(r.data); }).message, r.message);
    }
}

} // namespace
} // namespace corvane
