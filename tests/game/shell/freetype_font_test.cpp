/*
 * Tests for freetype_font, which renders outline glyphs through FreeType and shades them into
 * images with a one-pixel shadow, and for the coverage helpers beneath it. A reference_face opened
 * on the same bytes with its own library supplies the metrics and bitmaps to compare against.
 * expected_pixel restates the shading rule so every rendered pixel can be checked. The last tests
 * feed hand-built FT_Bitmap values to read_coverage and shade_outline_glyph, covering each pixel
 * mode and malformed layouts.
 */
#include "game/shell/freetype_font.h"
#include "game/shell/outline_glyph.h"

#include "util/freetype_glyph.h"
#include "util/test_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

// FreeType's own answers for a face of the same file, kept apart from the font's face.
class reference_face {
public:
    // Any FreeType failure throws, so no test compares against a half-made face. The memory face
    // reads the caller's bytes in place, so those bytes must outlive this object.
    reference_face(const std::string& bytes, int size) {
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                               &face) != 0 ||
            FT_Set_Pixel_Sizes(face, FT_UInt(size), FT_UInt(size)) != 0)
            throw std::runtime_error("reference face");
    }
    // The face is released before the library that owns it.
    ~reference_face() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // (v + 63) >> 6 of a font-unit value scaled to the size.
    int scaled_up(FT_Long value) const { return int((FT_MulFix(value, face->size->metrics.y_scale) + 63) >> 6); }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// The glyph's pixel at (i, l) by the shading rule, from FreeType's 8-bit coverage.
unsigned int expected_pixel(const FT_Bitmap& b, int i, int l) {
    // Coverage outside the bitmap reads as 0, which lets the shading look one pixel past every
    // edge.
    const auto c = [&b](int x, int y) {
        return x < 0 || y < 0 || x >= int(b.width) || y >= int(b.rows) ? 0 : int(b.buffer[y * b.pitch + x]);
    };
    // Take a lone fully covered pixel. At the pixel, w = 0, grey = 192 * 255 / 255 = 192 and alpha
    // is 255, giving 0x00C0C0C0. One step down and right, coverage is 0 but the shadow is 255,
    // giving opaque black 0x00000000. A positive w, when right and lower neighbours are covered
    // more than left and upper ones, brightens the pixel.
    const int coverage = c(i, l), shadow = c(i - 1, l - 1);
    int grey = 0, alpha = shadow;
    if (coverage > 0) {
        const int w = c(i + 1, l) + c(i, l + 1) - c(i - 1, l) - c(i, l - 1);
        grey = (w / 8 + 192) * coverage / 255;
        alpha = std::max(shadow, coverage);
    }
    // Transparency 255 - alpha goes in the top byte, and grey is copied into all three colour
    // bytes.
    return unsigned(255 - alpha) << 24 | unsigned(grey) * 0x010101u;
}

class OutlineFont : public ::testing::Test {
protected:
    const std::string bytes = corvane::test::read_font_file(corvane::test::vera_serif_bold_path);
};

// Ascent rounds the face's bounding-box top, scaled to the size, up to whole pixels. Descent
// rounds minus its bottom the same way, and line skip rounds the face's height.
TEST_F(OutlineFont, MetricsAreTheFacesRoundedUp) {
    for (const int size : {10, 16}) {
        const reference_face ref(bytes, size);
        const freetype_font f(std::make_shared<freetype_font_data>(bytes), size);
        EXPECT_EQ(f.get_ascent(), ref.scaled_up(ref.face->bbox.yMax)) << size;
        EXPECT_EQ(f.get_descent(), int((-FT_MulFix(ref.face->bbox.yMin, ref.face->size->metrics.y_scale) + 63) >> 6))
            << size;
        EXPECT_EQ(f.get_line_skip(), ref.scaled_up(ref.face->height)) << size;
        EXPECT_GT(f.get_descent(), 0);
    }
}

// Each image is one pixel wider and taller than FreeType's bitmap to hold the shadow. Offsets
// follow bitmap_left and minus bitmap_top, and the advance is the 26.6 advance shifted down to
// whole pixels.
TEST_F(OutlineFont, GlyphsAreFreeTypesCoverageShaded) {
    const reference_face ref(bytes, 16);
    // Two sizes over one face: each font sets its own size before rendering.
    const auto data = std::make_shared<freetype_font_data>(bytes);
    freetype_font f(data, 16);
    freetype_font other(data, 10);
    for (const int code : {int('A'), int('g'), int('W'), int('.'), 0xF6}) {
        other.use_glyph(code);
        const glyph& g = f.use_glyph(code);
        ASSERT_EQ(FT_Load_Char(ref.face, FT_ULong(code), FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = ref.face->glyph;
        ASSERT_EQ(slot->bitmap.pixel_mode, FT_PIXEL_MODE_GRAY);
        EXPECT_EQ(g.x_offset, slot->bitmap_left) << code;
        EXPECT_EQ(g.y_offset, -slot->bitmap_top) << code;
        EXPECT_EQ(g.advance, int(slot->advance.x >> 6)) << code;
        ASSERT_EQ(g.image.get_dimensions(), v2(int(slot->bitmap.width) + 1, int(slot->bitmap.rows) + 1)) << code;
        for (int l = 0; l <= int(slot->bitmap.rows); ++l)
            for (int i = 0; i <= int(slot->bitmap.width); ++i)
                ASSERT_EQ(g.image[v2(i, l)], expected_pixel(slot->bitmap, i, l)) << code << " at " << v2(i, l);
    }
}

// A space has an empty image yet a positive advance, and its right extent is 0.
TEST_F(OutlineFont, SpaceHasNoBitmapButAnAdvance) {
    freetype_font f(std::make_shared<freetype_font_data>(bytes), 16);
    EXPECT_TRUE(!f.use_glyph(' ').image);
    EXPECT_GT(f.get_advance(' '), 0);
    EXPECT_EQ(f.get_right_extent(' '), 0);
}

// 0x1F6 and 0xF6 return the very same glyph object.
TEST_F(OutlineFont, CodesAboveAByteUseTheLowByte) {
    freetype_font f(std::make_shared<freetype_font_data>(bytes), 16);
    EXPECT_EQ(&f.use_glyph(0x1F6), &f.use_glyph(0xF6));
}

// A smaller em grows Vera's outlines: its W is about 1.1 ems wide, so with 2048 / 256 units
// per em it is about 9 ems wide, past the limit; with 2048 / 512 about 4.6, within it.
TEST_F(OutlineFont, GlyphsLargerThanTheLimitAreRefused) {
    // For each units-per-em value, W must either render within max_glyph_ems * size + 1 columns,
    // the extra column matching the shadow, or fail with "Unable to load glyph".
    const struct {
        int units_per_em;
        bool renders;
    } cases[] = {{2048, true}, {512, true}, {256, false}, {16, false}};
    for (const auto& c : cases) {
        const auto data = std::make_shared<freetype_font_data>(corvane::test::with_units_per_em(bytes, c.units_per_em));
        for (const int size : {10, 16}) {
            SCOPED_TRACE(std::to_string(c.units_per_em) + " units per em at " + std::to_string(size));
            freetype_font f(data, size);
            try {
                const glyph& g = f.use_glyph('W');
                EXPECT_TRUE(c.renders);
                EXPECT_LE(g.image.get_dimensions().x, int(max_glyph_ems) * size + 1);
            } catch (const std::runtime_error& e) {
                EXPECT_FALSE(c.renders);
                EXPECT_STREQ(e.what(), "Unable to load glyph");
            }
        }
    }
}

// Bytes that FreeType cannot open as a face raise runtime_error at construction.
TEST(OutlineFontData, NotAFontIsRefused) {
    try {
        freetype_font_data data("not a font at all");
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unable to load font");
    }
}

// The bitmap points into the caller's buffer without copying, so the buffer must outlive every use
// of the bitmap.
FT_Bitmap bitmap_of(std::vector<unsigned char>& buffer, unsigned int width, unsigned int rows, int pitch,
                    unsigned char mode) {
    FT_Bitmap b{};
    b.width = width;
    b.rows = rows;
    b.pitch = pitch;
    b.pixel_mode = mode;
    b.buffer = buffer.data();
    return b;
}

// Grey rows are read through the pitch, which skips padding bytes and runs bottom-up when
// negative. Mono bits are read from the high bit: 0xA0 gives 255, 0, 255, and in the 16-wide case
// 0x80 and 0x01 set the first and last columns.
TEST(Coverage, ReadByPixelMode) {
    struct coverage_case {
        const char* name;
        std::vector<unsigned char> buffer;
        unsigned int width, rows;
        int pitch;
        unsigned char mode;
        std::vector<unsigned char> values; // row by row; empty for no coverage
    };
    const coverage_case cases[] = {
        {"grey with padding", {1, 2, 9, 3, 4, 9}, 2, 2, 3, FT_PIXEL_MODE_GRAY, {1, 2, 3, 4}},
        // The buffer holds the bottom row first.
        {"grey upward", {3, 4, 1, 2}, 2, 2, -2, FT_PIXEL_MODE_GRAY, {1, 2, 3, 4}},
        {"mono", {0xA0, 0x40}, 3, 2, 1, FT_PIXEL_MODE_MONO, {255, 0, 255, 0, 255, 0}},
        {"mono wide", {0x80, 0x01}, 16, 1, 2, FT_PIXEL_MODE_MONO,
         {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
        {"two-bit grey", {0xFF, 0xFF}, 4, 2, 1, FT_PIXEL_MODE_GRAY2, {}},
        {"colour", std::vector<unsigned char>(16, 0xFF), 2, 2, 8, FT_PIXEL_MODE_BGRA, {}},
        {"rows shorter than the width", {1, 2, 3, 4}, 4, 2, 2, FT_PIXEL_MODE_GRAY, {}},
        {"no rows", {}, 4, 0, 4, FT_PIXEL_MODE_GRAY, {}},
    };
    for (const coverage_case& c : cases) {
        // A copy is made because the bitmap needs a mutable buffer and the case is const.
        std::vector<unsigned char> buffer = c.buffer;
        const glyph_coverage coverage = read_coverage(bitmap_of(buffer, c.width, c.rows, c.pitch, c.mode));
        EXPECT_EQ(coverage.values, c.values) << c.name;
        // The empty-coverage cases are unsupported pixel modes, a pitch smaller than the width,
        // and zero rows; each must also shade to an empty image.
        if (!c.values.empty()) {
            EXPECT_EQ(coverage.width, int(c.width)) << c.name;
            EXPECT_EQ(coverage.rows, int(c.rows)) << c.name;
        } else {
            EXPECT_TRUE(!shade_outline_glyph(coverage)) << c.name;
        }
    }
}

// A full pixel gives a 2x2 image: light grey 0xC0 at the pixel, opaque black shadow at (1, 1), and
// fully transparent corners, as expected_pixel's rule predicts.
TEST(Coverage, OnePixelShadesGreyWithAShadow) {
    const glyph_coverage one{1, 1, {255}};
    const bitmap image = shade_outline_glyph(one);
    ASSERT_EQ(image.get_dimensions(), v2(2, 2));
    EXPECT_EQ(image[v2(0, 0)], 0x00C0C0C0u);
    EXPECT_EQ(image[v2(1, 1)], 0x00000000u);
    EXPECT_EQ(image[v2(1, 0)], 0xFF000000u);
    EXPECT_EQ(image[v2(0, 1)], 0xFF000000u);
}

} // namespace
} // namespace corvane::tessera
