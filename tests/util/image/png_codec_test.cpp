/*
 * Tests encode_png, decode_png and decode_png_properties against image_samples.py. The script
 * writes sample files once per suite into a shared temporary folder and reports the chunks and
 * straight RGBA bytes of a given file. Encoding writes 8-bit RGBA without premultiplication, along
 * with tIME and iTXt text. Decoding premultiplies again, rounding down, and maps every failure to
 * a data_error with "Png error.", except a missing signature, which gives "Not a png.".
 */
#include "util/image/png_codec.h"

#include "util/image/image_properties.h"

#include "util/image/codec_test_support.h"
#include "support/temp_folder.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace corvane {
namespace {

using boost::posix_time::ptime;
using corvane::test::data_error_of;
using corvane::test::pixels;

// The samples of the independent PNG writer, made once for all tests.
class PngFixtures : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test reads the same sample files.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<corvane::test::temp_folder>();
        ASSERT_TRUE(corvane::test::run(corvane::test::image_samples_command("png", folder_->quoted(""))));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::string file(const std::string& name) { return folder_->get(name); }

    // The independent reader's description of a PNG file.
    static std::string describe(const std::string& png) {
        // Each call overwrites described.png and description, so a description belongs only to the
        // last file passed in.
        folder_->put("described.png", png);
        const std::string command =
            corvane::test::image_samples_command("describe", folder_->quoted("described.png")) + " > " +
            folder_->quoted("description");
        EXPECT_TRUE(corvane::test::run(command));
        return folder_->get("description");
    }

    static std::unique_ptr<corvane::test::temp_folder> folder_;
};

// The static member is defined here, and it is empty until SetUpTestSuite runs.
std::unique_ptr<corvane::test::temp_folder> PngFixtures::folder_;

ptime time_of(const char* text) {
    // The text takes the form "YYYY-MM-DD hh:mm:ss".
    return boost::posix_time::time_from_string(text);
}

TEST_F(PngFixtures, WritesStraightRgbaWithTimeAndInternationalText) {
    image_properties properties;
    properties.text["Title"] = "Ils\xC3\xAB"
                               "a";
    properties.text["Author"] = "me";
    properties.time = time_of("2019-03-05 14:03:07");
    // Opaque, semi-transparent (T = 128, colour 64) and fully transparent pixels.
    const std::string png = encode_png(pixels(3, 1, {0x00123456, 0x80404040, 0xFF000000}), properties);
    // The IHDR fields are width, height, bit depth 8 and colour type 6 (RGBA), then zero
    // compression, filter and interlace. Text values are shown in hex. In the pixels, transparency
    // 0x80 becomes alpha 0x7F, and colour 0x40 unpremultiplies to 64 * 255 / 127 = 128, or 0x80.
    EXPECT_EQ(describe(png), "IHDR 3 1 8 6 0 0 0\n"
                             "tIME 2019 3 5 14 3 7\n"
                             "iTXt Author 0 0 0000" +
                                 std::string("6d65") +
                                 "\n"
                                 "iTXt Title 0 0 0000" +
                                 std::string("496c73c3ab61") +
                                 "\n"
                                 "IEND\n"
                                 "pixels 123456ff8080807f00000000\n");
}

TEST_F(PngFixtures, RoundTripPremultipliesAgainRoundingDown) {
    const std::string png = encode_png(pixels(2, 2, {0x00123456, 0x80404040, 0xFF000000, 0x00FFFFFF}));
    // 128 x 127 / 255 = 63.75 gives 63 in every colour byte.
    EXPECT_EQ(decode_png(png), pixels(2, 2, {0x00123456, 0x803F3F3F, 0xFF000000, 0x00FFFFFF}));
}

TEST_F(PngFixtures, PropertiesRoundTrip) {
    image_properties properties;
    properties.text["Title"] = "Ils\xC3\xAB"
                               "a's Quest";
    // An empty value must survive as a key with empty text.
    properties.text["Comment"] = "";
    properties.time = time_of("2001-12-31 23:59:58");
    const image_properties read = decode_png_properties(encode_png(pixels(1, 1, {0}), properties));
    EXPECT_EQ(read.text, properties.text);
    EXPECT_EQ(read.time, properties.time);
}

TEST_F(PngFixtures, WithoutATimeTheCurrentUtcTimeIsWritten) {
    using boost::posix_time::second_clock;
    const ptime before = second_clock::universal_time();
    const image_properties read = decode_png_properties(encode_png(pixels(1, 1, {0})));
    const ptime after = second_clock::universal_time();
    EXPECT_TRUE(read.text.empty());
    // The clock has second resolution, so a written time equal to either reading passes.
    EXPECT_LE(before, read.time);
    EXPECT_LE(read.time, after);
}

TEST_F(PngFixtures, EmptyImagesAndData) {
    EXPECT_EQ(encode_png(multi_array<unsigned int, 2>()), "");
    // A zero-size box at (5, 5) counts as empty just like a default array.
    EXPECT_EQ(encode_png(multi_array<unsigned int, 2>(make_box(5, 5, 5, 5))), "");
    // 4 x 0 is not empty: libpng rejects the header.
    EXPECT_EQ(data_error_of([] { encode_png(pixels(4, 0, {})); }), "Png error.");
    // Empty data gives an empty image and no properties, not an error.
    EXPECT_EQ(decode_png("").bounds(), make_box(0, 0, 0, 0));
    const image_properties none = decode_png_properties("");
    EXPECT_TRUE(none.text.empty());
    EXPECT_TRUE(none.time.is_not_a_date_time());
}

TEST_F(PngFixtures, OtherFormatsExpandToEightBitColour) {
    struct row {
        const char* file;
        multi_array<unsigned int, 2> image;
    };
    // The expected arrays use the same premultiplied 0xTTRRGGBB form as decode_png's other
    // results.
    const row rows[] = {
        {"palette_trns.png", pixels(3, 1, {0x00FF0000, 0x7F008000, 0xFF000000})},
        {"palette_2bit.png", pixels(4, 1, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FF0000})},
        {"grey.png", pixels(3, 2, {0x000000, 0x808080, 0xFFFFFF, 0x010101, 0x020202, 0x030303})},
        {"grey_1bit.png", pixels(3, 1, {0xFFFFFF, 0x000000, 0xFFFFFF})},
        {"grey_trns.png", pixels(2, 1, {0xFF000000, 0x00090909})},
        {"grey_alpha.png", pixels(1, 1, {0xCC282828})},
        {"rgb16.png", pixels(1, 1, {0x0012ABFF})},
        {"rgba16.png", pixels(1, 1, {0x7F800000})},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(decode_png(file(r.file)), r.image);
    }
}

TEST_F(PngFixtures, LatinOneAndInternationalTextIsReadAsUtf8) {
    const image_properties p = decode_png_properties(file("texts.png"));
    const image_properties::text_map expected = {{"Author", "Ils\xC3\xAB"
                                                            "a"},
                                                 {"Comment", "\xC3\xBC ber"},
                                                 {"Empty", ""},
                                                 {"Title", "Later"}};
    EXPECT_EQ(p.text, expected);
    EXPECT_EQ(p.time, time_of("2019-03-05 14:03:07"));
}

TEST_F(PngFixtures, ImpossibleTimesAreIgnored) {
    for (const char* name : {"bad_day.png", "bad_year.png", "bad_month.png"}) {
        SCOPED_TRACE(name);
        const std::string png = file(name);
        // A date that cannot exist leaves the time unset without making the file fail, and the
        // image still decodes.
        EXPECT_TRUE(decode_png_properties(png).time.is_not_a_date_time());
        EXPECT_EQ(decode_png(png), pixels(1, 1, {0}));
    }
}

TEST_F(PngFixtures, DamagedAndHostileFilesFail) {
    const std::string good = encode_png(pixels(2, 2, {1, 2, 3, 4}));
    struct row {
        std::string data;
        std::string message;
    };
    const row rows[] = {
        {"GIF89a", "Not a png."},
        {"\x89PNG\r\n\x1a\n" + std::string("junk"), "Png error."},
        {good.substr(0, 5), "Png error."},
        {good.substr(0, good.size() - 20), "Png error."},
        {file("bad_crc.png"), "Png error."},
        {file("short_idat.png"), "Png error."},
        {file("too_wide.png"), "Png error."},
        {file("claims_huge.png"), "Png error."},
        {file("chunk_too_long.png"), "Png error."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.data.substr(0, 8));
        // Both readers must reject each file with the same message.
        EXPECT_EQ(data_error_of([&] { decode_png(r.data); }), r.message);
        EXPECT_EQ(data_error_of([&] { decode_png_properties(r.data); }), r.message);
    }
}

} // namespace
} // namespace corvane
