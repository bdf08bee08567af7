/*
 * Tests encode_image and decode_image, which pick a codec by extension: "png", "bitmap", "bmp" and
 * "c5p". When an extension has no codec in the needed direction, the engine bitmap codec is used
 * and one warning naming the extension is logged. Log lines are read through log_capture.
 * is_valid_image_extension accepts only those four exact keys.
 */
#include "util/image/image_codecs.h"

#include "util/image/bitmap_codec.h"
#include "util/image/png_codec.h"

#include "util/image/codec_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

using corvane::test::pixels;

std::string warning_for(const std::string& extension) {
    return "Unrecognized image file extension: '" + extension + "'.";
}

TEST(ImageCodecs, ExtensionsPickTheirCodec) {
    const multi_array<unsigned int, 2> image = pixels(2, 1, {0x00102030, 0xFF000000});
    corvane::test::log_capture log;
    const std::string png = encode_image(image, "png");
    // A PNG signature begins with byte 0x89 followed by the letters PNG.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(decode_image(png, "png"), image);
    EXPECT_EQ(encode_image(image, "bitmap"), encode_bitmap(image));
    EXPECT_EQ(decode_image(encode_bitmap(image), "bitmap"), image);
    // BMP has an encoder that writes nothing, so no warning.
    EXPECT_EQ(encode_image(image, "bmp"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST(ImageCodecs, MissingCodecsFallBackToTheEngineBitmapWithAWarning) {
    const multi_array<unsigned int, 2> image = pixels(1, 1, {0x00ABCDEF});
    // "c5p" has only a reader, so encoding falls back. Matching is case-sensitive and takes no
    // leading dot. The empty extension also gets a warning, with empty quotes.
    for (const std::string extension : {"c5p", "PNG", "", ".png", "jpg"}) {
        SCOPED_TRACE(extension);
        corvane::test::log_capture log;
        EXPECT_EQ(encode_image(image, extension), encode_bitmap(image));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.has(log_level::warning, warning_for(extension)));
    }
    // Decoding falls back the same way and reads the bitmap bytes.
    for (const std::string extension : {"PNG", "gif"}) {
        SCOPED_TRACE(extension);
        corvane::test::log_capture log;
        EXPECT_EQ(decode_image(encode_bitmap(image), extension), image);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.has(log_level::warning, warning_for(extension)));
    }
}

TEST(ImageCodecs, DecodingC5pAndBmpGoesThroughTheirReaders) {
    const std::string c5p =
        std::string("c5p\0", 4) + std::string(8, '\0') + std::string("\0\1\0\1", 4) + "\xFF\x7F";
    EXPECT_EQ(decode_image(c5p, "c5p"), pixels(1, 1, {0x00FFFFFF}));
    // Bad BMP data surfaces as the BMP reader's parse_error, with no fallback.
    EXPECT_EQ(corvane::test::parse_failure_of([] { decode_image("XX", "bmp"); }).message, "Missing bmp file marker.");
}

TEST(ImageCodecs, ValidExtensionsAreTheFourKeysExactly) {
    for (const char* extension : {"png", "bmp", "bitmap", "c5p"})
        EXPECT_TRUE(is_valid_image_extension(extension)) << extension;
    // "bitmaps" shows that a longer name with a valid prefix is still rejected.
    for (const char* extension : {"PNG", "Bmp", "", ".png", "jpg", "bitmaps"})
        EXPECT_FALSE(is_valid_image_extension(extension)) << extension;
}

} // namespace
} // namespace corvane
