/*
 * Tests for formatted_text, which splits text into lines of coloured runs at a pixel width, reads
 * colour marks of the form {rrggbb: and }, and draws up to a character limit. Every test uses a
 * full-block small_font, so each byte glyph is a solid 8-pixel square and widths and drawn boxes
 * can be counted by hand. Lines are compared as plain text through texts(), or as runs with
 * colours where markup matters. A run colour of -1 marks text outside any colour mark.
 */
#include "game/shell/formatted_text.h"
#include "game/shell/small_font.h"

#include "game/shell/font_fixtures.h"
#include "game/shell/game_screen.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;
using corvane::test::game_screen;
using run = formatted_text::run;

// Each call builds a new font over the full-block fixture, so tests that compare two drawings
// share one instance.
boost::shared_ptr<font> eight_pixel_font() {
    return boost::make_shared<small_font>(corvane::test::data_of(corvane::test::full_block_fnt()));
}

// The lines as their texts, colours left out.
std::vector<std::string> texts(const formatted_text& t) {
    std::vector<std::string> lines;
    for (const formatted_text::line& l : t.get_lines()) {
        std::string text;
        for (const run& r : l)
            text += r.text;
        lines.push_back(text);
    }
    return lines;
}

TEST(FormattedText, EmptyTextHasNoLines) {
    const formatted_text t("", 100, eight_pixel_font());
    EXPECT_TRUE(t.get_lines().empty());
    EXPECT_EQ(t.get_width(), 0);
    EXPECT_EQ(t.get_height(), 0);
    game_screen screen;
    t.draw(0, 0, 0xFFFFFFFF, -1);
    EXPECT_TRUE(screen.changed().empty());
    const formatted_text nothing;
    EXPECT_EQ(nothing.get_height(), 0);
    EXPECT_EQ(nothing.get_length(), 0);
}

// Widths count per byte at 8 pixels, and four glyphs fit in 40 pixels. "ab€" is five byte glyphs,
// so it breaks before the three-byte euro sign, and that last line measures 3 * 8 + 8 = 32.
TEST(FormattedText, Layout) {
    struct layout_case {
        std::string text;
        int width;
        std::vector<std::string> lines;
        int measured;
    };
    const layout_case cases[] = {
        {"ab cd", 40, {"ab", "cd"}, 24},
        // A line ended by the text is one advance wider than the same line wrapped.
        {"ab", 40, {"ab"}, 24},
        {"ab\n", 40, {"ab"}, 24},
        {"\n\n", 40, {"", ""}, 0},
        {"a\n\nb", 40, {"a", "", "b"}, 16},
        // A word too wide breaks before the glyph that does not fit.
        {"abcdefgh", 40, {"abcd", "efgh"}, 40},
        // The spaces at a break are dropped from both lines; leading spaces stay.
        {"ab   cd", 40, {"ab", "cd"}, 24},
        {"  ab", 100, {"  ab"}, 40},
        {"ab cd\n  ef", 100, {"ab cd", "  ef"}, 48},
        // A break inside a word never splits a UTF-8 sequence.
        {"abc\xC3\xA9", 40, {"abc", "\xC3\xA9"}, 24},
        {"ab\xE2\x82\xAC", 40, {"ab", "\xE2\x82\xAC"}, 32},
        // Narrower than one glyph: every line still takes one character.
        {"abc", 0, {"a", "b", "c"}, 8},
        {"ab", -5, {"a", "b"}, 8},
        {"\xC3\xA9x", 8, {"\xC3\xA9", "x"}, 16},
        {"a  b", 8, {"a", "b"}, 8},
    };
    for (const layout_case& c : cases) {
        const formatted_text t(c.text, c.width, eight_pixel_font());
        EXPECT_EQ(texts(t), c.lines) << c.text << " at " << c.width;
        EXPECT_EQ(t.get_width(), c.measured) << c.text << " at " << c.width;
    }
}

// One line is 11 high and two are 19, 8 more per line. The length matches the bytes of the
// laid-out lines: "ab cd" counts 4 once the break drops its space, and "xé" counts 3.
TEST(FormattedText, HeightAndLength) {
    const formatted_text t("ab cd", 40, eight_pixel_font());
    EXPECT_EQ(t.get_height(), 19);
    EXPECT_EQ(t.get_length(), 4);
    EXPECT_EQ(formatted_text("x\xC3\xA9", 100, eight_pixel_font()).get_length(), 3);
    EXPECT_EQ(formatted_text("x", 100, eight_pixel_font()).get_height(), 11);
}

// A mark is { followed by six hex digits and a colon, and it applies to every later run across
// line breaks until a closing brace returns to -1. A stray closing brace is removed.
TEST(FormattedText, Markup) {
    struct markup_case {
        std::string text;
        std::vector<formatted_text::line> lines;
    };
    const markup_case cases[] = {
        {"a{ff0000:\"b\"}c", {{{"a", -1}, {"\"b\"", 0xFF0000}, {"c", -1}}}},
        {"}a}", {{{"a", -1}}}},
        {"{00ff00:a{0000ff:b", {{{"a", 0x00FF00}, {"b", 0x0000FF}}}},
        // No hexadecimal digit gives colour 0.
        {"{zzzzzz:a", {{{"a", 0}}}},
        // At the end only the bytes there are read and removed.
        {"a{12", {{{"a", -1}}}},
        {"a{", {{{"a", -1}}}},
        {"{ff0000:", {}},
        {"{ff0000:a\nb}c", {{{"a", 0xFF0000}}, {{"b", 0xFF0000}, {"c", -1}}}},
    };
    for (const markup_case& c : cases) {
        const formatted_text t(c.text, 1000, eight_pixel_font());
        EXPECT_EQ(t.get_lines(), c.lines) << c.text;
    }
}

// The mark replaces only the colour bytes. With caller colour 0x00FF0080 and mark ff0000, the text
// draws as 0xFF000080, red at opacity 0x80, exactly as draw_char draws with that word. At opacity
// 0xFF the same mark gives pure red.
TEST(FormattedText, MarkedColourKeepsTheCallersOpacity) {
    const boost::shared_ptr<font> f = eight_pixel_font();
    game_screen marked;
    formatted_text("{ff0000:a", 100, f).draw(0, 0, 0x00FF0080, -1);
    const unsigned int drawn = marked.at(3, 3);
    {
        game_screen direct;
        f->draw_char(0, 0, 'a', 0xFF000080);
        EXPECT_EQ(drawn, direct.at(3, 3));
    }
    // Red, faded over the background.
    EXPECT_NE(drawn, game_screen::background);
    EXPECT_NE(drawn, 0x00FF0000u);
    game_screen opaque;
    formatted_text("{ff0000:a", 100, f).draw(0, 0, 0x00FF00FF, -1);
    EXPECT_EQ(opaque.at(3, 3), 0x00FF0000u);
}

// Length 7 counts bytes, but the limit counts drawn characters. a, é, space and b fill 32 pixels
// of the first line, so limit 4 ends there, limit 5 reaches c on the second line, and 7 or -1 draw
// all six characters.
TEST(FormattedText, LimitCountsCharacters) {
    const boost::shared_ptr<font> f = eight_pixel_font();
    const formatted_text t("a\xC3\xA9 b\ncd", 1000, f);
    ASSERT_EQ(t.get_length(), 7);
    struct limit_case {
        int limit;
        box<int, 2> drawn;
    };
    const limit_case cases[] = {
        {0, box<int, 2>()},
        {1, make_box(0, 0, 8, 8)},
        {2, make_box(0, 0, 16, 8)},
        {4, make_box(0, 0, 32, 8)},
        {5, make_box(0, 0, 32, 16)},
        {t.get_length(), make_box(0, 0, 32, 16)},
        {-1, make_box(0, 0, 32, 16)},
    };
    for (const limit_case& c : cases) {
        game_screen screen;
        t.draw(0, 0, 0xFFFFFFFF, c.limit);
        EXPECT_EQ(screen.changed(), c.drawn) << "limit " << c.limit;
    }
}

// Each of the five bytes FF, C3, space, E2 and 82 draws as its own glyph because none completes a
// UTF-8 sequence, giving 5 * 8 = 40 pixels.
TEST(FormattedText, InvalidUtf8DrawsByteGlyphs) {
    const boost::shared_ptr<font> f = eight_pixel_font();
    const formatted_text t("\xFF\xC3 \xE2\x82", 1000, f);
    game_screen screen;
    EXPECT_NO_THROW(t.draw(0, 0, 0xFFFFFFFF, -1));
    EXPECT_EQ(screen.changed(), make_box(0, 0, 40, 8));
}

} // namespace
} // namespace corvane::tessera
