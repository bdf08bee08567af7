#include "util/render_text.h"

#include "util/freetype_font.h"
#include "util/image/pixel.h"
#include "util/test_fonts.h"
#include "util/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace corvane {
namespace {

using point = vector<int, 2>;
using area = box<int, 2>;

class RenderText : public ::testing::Test {
protected:
    RenderText() : font(corvane::test::read_font_file(corvane::test::vera_serif_bold_path)) {}

    // Coverage of the glyph of character i on line k at layout position (x, y), 0 off the glyph.
    unsigned char glyph_at(const text_layout& layout, std::size_t k, std::size_t i, int x, int y) const {
        const text_layout::placed_char& c = layout.lines[k].chars[i];
        const multi_array<unsigned char, 2> glyph = font.get_glyph(c.size, c.code);
        const vector<int, 2> p(x - c.x, y - layout.lines[k].baseline);
        return glyph.bounds().contains(p) ? glyph[p] : 0;
    }

    // Checks every pixel against the glyphs over it and returns how many are inked.
    int expect_largest_coverage(const text_layout& layout, const multi_array<unsigned char, 2>& image) const {
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                unsigned char expected = 0;
                for (std::size_t k = 0; k < layout.lines.size(); ++k)
                    for (std::size_t i = 0; i < layout.lines[k].chars.size(); ++i)
                        expected = std::max(expected, glyph_at(layout, k, i, x, y));
                EXPECT_EQ(image(x, y), expected) << x << ", " << y;
                inked += expected != 0;
            }
        return inked;
    }

    freetype_font font;
};

TEST_F(RenderText, EmptyLayoutRendersEmptyImages) {
    const text_layout layout("", font, 20);
    EXPECT_EQ(render_text(layout).bounds(), make_box(0, 0, 0, 0));
    EXPECT_EQ(render_text(layout, 0x00FFFFFF, 0xFF000000).bounds(), make_box(0, 0, 0, 0));
}

TEST_F(RenderText, EveryPixelIsTheLargestCoverageOfTheGlyphsOverIt) {
    // The bold serif glyphs of "AV" overlap where the two diagonals meet.
    const text_layout layout("AVg\nfi", font, 18);
    const multi_array<unsigned char, 2> image = render_text(layout);
    ASSERT_EQ(image.bounds(), area(point(0, 0), layout.size));
    EXPECT_GT(expect_largest_coverage(layout, image), 100);
    // The layout's width ends at the rightmost ink, and column 0 holds the first glyph's ink.
    const auto column_inked = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (image(x, y) != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(column_inked(0));
    EXPECT_TRUE(column_inked(image.width() - 1));
}

TEST_F(RenderText, GlyphPixelsOutsideTheImageAreDropped) {
    text_layout layout("i", font, 12);
    layout.add_char('W', 60); // far wider and taller than the image
    layout.end_line();
    layout.add_char('M', 40); // a line whose baseline was never placed: above the top
    const multi_array<unsigned char, 2> image = render_text(layout);
    EXPECT_EQ(image.bounds(), area(point(0, 0), layout.size));
    EXPECT_GT(expect_largest_coverage(layout, image), 0);
}

TEST_F(RenderText, ColourImageMixesEveryByteByCoverage) {
    const text_layout layout("Ag", font, 24);
    const multi_array<unsigned char, 2> coverage = render_text(layout);
    const unsigned int color = 0x00FFFFFF, background = 0xFF000000;
    const multi_array<unsigned int, 2> image = render_text(layout, color, background);
    ASSERT_EQ(image.bounds(), coverage.bounds());
    bool saw_none = false, saw_full = false;
    for (std::size_t i = 0; i < coverage.elements().size(); ++i) {
        const unsigned int v = coverage.elements()[i];
        const unsigned int t = 255 * (255 - v) / 255, c = 255 * v / 255;
        ASSERT_EQ(image.elements()[i], t << 24 | c << 16 | c << 8 | c) << "coverage " << v;
        saw_none |= v == 0;
        saw_full |= v == 255;
    }
    EXPECT_TRUE(saw_none);
    EXPECT_TRUE(saw_full);
    // Half coverage: floor(255 x 127 / 255) for the transparency, floor(255 x 128 / 255) per colour.
    static_assert(mix_pixel_bytes(0xFF000000, 0x00FFFFFF, 128) == 0x7F808080);
}

} // namespace
} // namespace corvane
