/*
 * Checks freetype_font against the font files' own tables. Ascent, descent and line skip must
 * equal the head and hhea values scaled to the pixel size and rounded up, and size zero must give
 * zeros. Advances must ignore the following character, and glyph images must put row 0 on the
 * baseline. Fonts must share a library that survives any one font's destruction and is rebuilt
 * after the last. Oversized glyphs and data that is not a font must throw runtime_error with fixed
 * messages.
 */
#include "util/freetype_font.h"

#include "util/test_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvane {
namespace {

TEST(FreetypeFont, NewFontAnswersSizeZeroWithZeroMetrics) {
    const freetype_font font(corvane::test::read_font_file(corvane::test::vera_serif_bold_path));
    EXPECT_EQ(font.get_ascent(0), 0);
    EXPECT_EQ(font.get_descent(0), 0);
    EXPECT_EQ(font.get_line_skip(0), 0);
}

// The font-wide values the metrics come from, read from the TrueType tables directly.
struct font_tables {
    // These are raw font units, read straight from the bytes so the reference does not depend on
    // FreeType.
    int units_per_em = 0, y_min = 0, y_max = 0, height = 0;
};

font_tables read_tables(const std::string& font) {
    const auto u16 = [&](std::size_t at) { return test::font_u16(font, at); };
    const auto s16 = [&](std::size_t at) { return int(std::int16_t(u16(at))); };
    const std::size_t head = test::table_offset(font, "head"), hhea = test::table_offset(font, "hhea");
    // The TrueType offsets are unitsPerEm at head+18, yMin and yMax at head+38 and head+42, and
    // hhea's ascender, descender and lineGap at +4, +6 and +8. Height is ascender minus descender
    // plus lineGap. Signed fields pass through int16_t so negative values keep their sign.
    return {u16(head + 18), s16(head + 38), s16(head + 42), s16(hhea + 4) - s16(hhea + 6) + s16(hhea + 8)};
}

TEST(FreetypeFont, MetricsComeFromTheBoundingBoxAndHeightRoundedUp) {
    for (const char* path : {corvane::test::vera_serif_bold_path, test::dejavu_sans_path}) {
        const std::string data = corvane::test::read_font_file(path);
        const font_tables t = read_tables(data);
        const freetype_font font(data);
        for (const int size : {12, 20, 64}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(size));
            // Units scale by size / units_per_em and are then ceiled. At 2048 units per em and
            // size 20, 1024 units give exactly 10, and 1025 give 10.0098, which rounds up to 11.
            const auto scaled = [&](int units) { return double(units) * size / t.units_per_em; };
            EXPECT_EQ(font.get_ascent(size), int(std::ceil(scaled(t.y_max))));
            // yMin is negative below the baseline, so negating its ceiling reports the descent as
            // a positive count.
            EXPECT_EQ(font.get_descent(size), -int(std::ceil(scaled(t.y_min))));
            EXPECT_EQ(font.get_line_skip(size), int(std::ceil(scaled(t.height))));
        }
    }
}

TEST(FreetypeFont, AdvanceIgnoresTheNextCharacter) {
    const freetype_font font(corvane::test::read_font_file(corvane::test::vera_serif_bold_path));
    const int advance = font.get_advance(20, 'A', 0);
    EXPECT_GT(advance, 0);
    // Kerning pairs, a space and a code point above ASCII all leave the advance of 'A' unchanged.
    for (const unsigned int next : {0x56u, 0x41u, 0x20u, 0x263Au})
        EXPECT_EQ(font.get_advance(20, 'A', next), advance);
    EXPECT_GT(font.get_advance(20, ' ', 0), 0);
}

TEST(FreetypeFont, GlyphsSitOnTheBaselineAtTheirBearings) {
    const freetype_font font(corvane::test::read_font_file(corvane::test::vera_serif_bold_path));
    const multi_array<unsigned char, 2> glyph = font.get_glyph(20, 'I');
    EXPECT_EQ(glyph.bounds(), font.get_glyph_bounds(20, 'I'));
    // A capital stands on the baseline: its ink ends at row 0 and reaches up about a cap height.
    EXPECT_EQ(glyph.bounds().max.y, 0);
    EXPECT_LT(glyph.bounds().min.y, -10);
    EXPECT_GE(glyph.bounds().min.x, 0);
    // Coverage runs up to 255, and a bold capital has at least one fully covered pixel.
    EXPECT_EQ(*std::max_element(glyph.elements().begin(), glyph.elements().end()), 255);
    // 'g' descends below it.
    EXPECT_GT(font.get_glyph_bounds(20, 'g').max.y, 0);
}

TEST(FreetypeFont, SpaceHasNoGlyphImage) {
    const freetype_font font(corvane::test::read_font_file(test::dejavu_sans_path));
    EXPECT_EQ(font.get_glyph(20, ' '), (multi_array<unsigned char, 2>()));
    EXPECT_EQ(font.get_glyph_bounds(20, ' '), make_box(0, 0, 0, 0));
}

TEST(FreetypeFont, FontsShareTheLibraryAndOutliveEachOther) {
    const std::string data = corvane::test::read_font_file(test::dejavu_sans_path);
    auto first = std::make_unique<freetype_font>(data);
    const freetype_font second(data);
    const multi_array<unsigned char, 2> glyph = first->get_glyph(16, 'x');
    // The second font still renders the same glyph after the first is destroyed, so the shared
    // library is not torn down while a font remains.
    first.reset();
    EXPECT_EQ(second.get_glyph(16, 'x'), glyph);
    // With every font gone the library is made again for the next.
    {
        const freetype_font third(data);
        EXPECT_EQ(third.get_glyph(16, 'x'), glyph);
    }
}

// Vera's 2048 units per em set to 16 make its W well over a hundred ems wide.
TEST(FreetypeFont, GlyphsLargerThanTheLimitAreRefused) {
    // The rewritten header sets 16 units per em, so at size 16 each font unit becomes a pixel and
    // the W far exceeds the size limit. Both the image and the bounds calls must refuse with the
    // same message.
    const freetype_font font(
        test::with_units_per_em(corvane::test::read_font_file(corvane::test::vera_serif_bold_path), 16));
    for (const auto& read : {std::function<void()>([&] { font.get_glyph(16, 'W'); }),
                             std::function<void()>([&] { font.get_glyph_bounds(16, 'W'); })}) {
        try {
            read();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unable to load glyph");
        }
    }
}

TEST(FreetypeFont, DataThatIsNotAFontFails) {
    for (const std::string& data :
         {std::string(), std::string("not a font at all"), std::string(100, '\0')}) {
        try {
            const freetype_font font(data);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unable to load font");
        }
    }
}

} // namespace
} // namespace corvane
