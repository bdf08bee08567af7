/*
 * Checks the built content pack and the text sources it is made from. The ContentPack tests open
 * the data files in the game folder, switch to the dummy video driver and keep an sdl_system
 * alive, then load fonts, tile sets and maps through the caches. The ContentSources tests need no
 * fixture: they read source text from the content folder, turn it into binary with the content_art
 * tools and read it back through TileSet and TileMap. Loading errors are caught by capturing the
 * log and counting its error entries.
 */
#include "game/shell/data_files.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_screen.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"

#include "content_art.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

// Reads a whole content source as raw bytes. The name is appended to CORVANE_CONTENT_DIR with no
// separator added, and a file that cannot be opened gives an empty string.
std::string source(const std::string& name) {
    std::ifstream in(std::string(CORVANE_CONTENT_DIR) + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own data files, as the built pack beside the game's folder holds them.
class ContentPack : public ::testing::Test {
protected:
    // The data files are opened and the dummy video driver is chosen before sdl_system is built,
    // so the media library starts against them without a real window.
    ContentPack() {
        open_data_files(CORVANE_GAME_DIR);
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
    }

    // Kept for the whole test so that the media library stays up while fonts and tile sets load;
    // it goes with the fixture.
    std::unique_ptr<sdl_system> sdl;
};

TEST_F(ContentPack, HoldsTheVersionAndTheFonts) {
    // version.txt holds the version string followed by one newline.
    EXPECT_EQ(get_version_string() + "\n", source("version.txt"));
    // The packed font must match, byte for byte, what font_from_art makes from the current source.
    EXPECT_EQ(data_files.read("fonts/default.fnt"), tools::font_from_art(source("fonts/default.font.txt")));
    // Both the bitmap font and the TrueType file are asked for at two sizes. A positive width for
    // a sample string shows that glyphs were really loaded.
    for (const auto& [name, size] : {std::pair<const char*, int>{"default", 8}, {"default", 16},
                                     {"VeraSeBd.ttf", 16}, {"VeraSeBd.ttf", 10}}) {
        const auto font = get_font(name, size);
        ASSERT_TRUE(font) << name << " " << size;
        EXPECT_GT(font->get_string_width("Ilsea"), 0) << name << " " << size;
    }
}

TEST_F(ContentPack, TheTileSetAndMapLoadAndDraw) {
    // The log is captured before anything loads, so any error logged while building the map or its
    // tile set is counted.
    test::log_capture log;
    const auto map = get_tile_map("meadow");
    // This compares pointers: the map must hold the very TileSet that the cache hands out, not a
    // second copy.
    ASSERT_EQ(map->tile_set, get_tile_set("meadow").get());
    EXPECT_EQ(map->get_width(), 640);
    EXPECT_EQ(map->get_height(), 480);
    EXPECT_EQ(map->get_code(2, 8), 0x10);
    EXPECT_EQ(log.count(log_level::error), 0u);
    // The test screen is made before drawing, so it records every area the draw touches; a draw at
    // offset 0 must mark the whole 640 x 480 screen.
    corvane::test::game_screen screen;
    map->draw(0, 0, 0, 0);
    EXPECT_EQ(screen.changed(), (box<int, 2>(v2(0, 0), v2(640, 480))));
}

TEST_F(ContentPack, TheTitleAndHelpPicturesAreThere) {
    test::log_capture log;
    const auto cave = get_tile_map("drow_cavern1");
    EXPECT_EQ(cave->tile_set, get_tile_set("drow_cavern").get());
    // The cavern map is wider than one 640-pixel screen.
    EXPECT_GT(cave->get_width(), 640);
    const struct {
        const char* set;
        int tile;
    } pictures[] = {{"title", 0},
                    {"quest_ilsea_walk", 0},
                    {"quest_ilsea_crouch", 0},
                    {"quest_ilsea_stand", 1},
                    {"quest_ilsea_stand", 4},
                    {"quest_ilsea_jump", 0},
                    {"inventory_sample", 0},
                    {"items", 0},
                    {"items", 1},
                    {"healingglobe", 0}};
    // Each picture's set must load, and the listed tile number must exist in it.
    for (const auto& p : pictures) {
        const auto set = get_tile_set(p.set);
        ASSERT_TRUE(set) << p.set;
        EXPECT_NE(set->get_tile(p.tile), nullptr) << p.set << " " << p.tile;
    }
    EXPECT_EQ(log.count(log_level::error), 0u);
}

TEST(ContentSources, TheFontHasEveryPrintableCharacterAndTheUmlaut) {
    // The font is 256 codes of 8 bytes each, one byte per pixel row, so code c's glyph starts at
    // byte c * 8 (2048 bytes in all).
    const std::string font = tools::font_from_art(source("fonts/default.font.txt"));
    ASSERT_EQ(font.size(), 2048u);
    const auto blank = [&](int code) { return font.substr(std::size_t(code * 8), 8) == std::string(8, '\0'); };
    EXPECT_TRUE(blank(' '));
    // Every code from 0x21 to 0x7E must draw something, while space and 0x7F stay blank.
    for (int code = 0x21; code < 0x7F; ++code)
        EXPECT_FALSE(blank(code)) << code;
    EXPECT_FALSE(blank(0xF6));
    EXPECT_TRUE(blank(0x7F));
}

TEST(ContentSources, BannersDrawTheirTextCentredOverAShadow) {
    // Glyph 'A': the top row's leftmost pixel only.
    std::string font(2048, '\0');
    font[std::size_t('A') * 8] = 1;
    // The glyph is 8 pixels wide and is drawn at twice the size, so it is 16 wide. In an 8-wide
    // image it is centred at (8 - 16) / 2 = -4, and its only lit block falls at x -4 to -3, off
    // the image.
    const tools::tile_set_data set = tools::banner_from_art("size 8 6\ntext 1 2 0x102030 0x405060 A\n", font);
    ASSERT_EQ(set.images.size(), 1u);
    ASSERT_EQ(set.tiles.size(), 1u);
    const auto at = [&](int x, int y) { return set.images[0][std::size_t(y * 8 + x)]; };
    // Two blocks of 2 x 2 pixels from x = (8 - 16) / 2 = -4: the glyph is off the left edge,
    // so a wider image shows it.
    EXPECT_EQ(at(0, 1), 0xFF000000u);
    // At width 20 the text starts at (20 - 16) / 2 = 2, so the lit block covers x 2 to 3 in the
    // text colour and the shadow colour shows beside it at (4, 3). Column 1 stays empty.
    const tools::tile_set_data wide = tools::banner_from_art("size 20 6\ntext 1 2 0x102030 0x405060 A\n", font);
    const auto wide_at = [&](int x, int y) { return wide.images[0][std::size_t(y * 20 + x)]; };
    EXPECT_EQ(wide_at(2, 1), 0x102030u);
    EXPECT_EQ(wide_at(3, 2), 0x102030u);
    EXPECT_EQ(wide_at(4, 3), 0x405060u);
    EXPECT_EQ(wide_at(1, 1), 0xFF000000u);
    // A text line that comes before any size line is refused.
    EXPECT_THROW(tools::banner_from_art("text 0 1 0 0 A\n", font), std::runtime_error);
}

TEST(ContentSources, TileSetsReadBackTheirPixelsInBothVersions) {
    // Each tile set is encoded in both format versions and loaded again by TileSet. Every pixel,
    // indexed row by row as x + y * width, and every tile's frame list must survive the round
    // trip.
    for (const std::string name : {"meadow", "border", "misc16x16"}) {
        SCOPED_TRACE(name);
        const tools::tile_set_data art = tools::tile_set_from_art(source("tilesets/" + name + ".tileset.txt"));
        ASSERT_FALSE(art.images.empty());
        for (const int version : {0, 1}) {
            const TileSet set(name, tools::encode_tile_set(art, version));
            ASSERT_EQ(set.image_count(), int(art.images.size()));
            for (std::size_t i = 0; i < art.images.size(); ++i)
                for (int y = 0; y < art.height; ++y)
                    for (int x = 0; x < art.width; ++x)
                        ASSERT_EQ(set.images[i].image[v2(x, y)], art.images[i][std::size_t(x + y * art.width)])
                            << version << " image " << i << " " << x << "," << y;
            for (const auto& tile : art.tiles)
                EXPECT_EQ(set.get_tile(tile.number)->frames, tile.frames);
        }
    }
}

TEST(ContentSources, TheFramesAndTheCursorHaveTheirSizesAndFrames) {
    const tools::tile_set_data border = tools::tile_set_from_art(source("tilesets/border.tileset.txt"));
    EXPECT_EQ(border.width, 8);
    EXPECT_EQ(border.height, 8);
    ASSERT_EQ(border.tiles.size(), 2u);
    // Both border tiles are numbered 0 and 1 in source order, and each has six frames.
    for (int tile = 0; tile < 2; ++tile) {
        EXPECT_EQ(border.tiles[std::size_t(tile)].number, tile);
        EXPECT_EQ(border.tiles[std::size_t(tile)].frames.size(), 6u);
    }
    const tools::tile_set_data misc = tools::tile_set_from_art(source("tilesets/misc16x16.tileset.txt"));
    EXPECT_EQ(misc.width, 16);
    EXPECT_EQ(misc.height, 16);
    // The cursor is found by its number rather than by position, and it must be animated, with
    // more than one frame.
    const auto cursor = std::find_if(misc.tiles.begin(), misc.tiles.end(), [](const auto& t) { return t.number == 1; });
    ASSERT_NE(cursor, misc.tiles.end());
    EXPECT_GT(cursor->frames.size(), 1u);
}

TEST(ContentSources, MapsReadBackTheirCells) {
    const tools::tile_map_data art = tools::tile_map_from_art(source("maps/meadow.map.txt"));
    // The loader returns nullptr for any tile set name, so only the cells themselves are checked.
    const TileMap map("meadow", tools::encode_tile_map(art), [](const std::string&) { return nullptr; });
    ASSERT_EQ(map.cells.size(), art.cells.size());
    for (std::size_t i = 0; i < art.cells.size(); ++i)
        EXPECT_EQ(std::memcmp(&map.cells[i], &art.cells[i], 12), 0) << i;
}

TEST(ContentSources, BadSourcesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"size 2 1\ncolour a 0xFF0000 255\nimage\nab\n", "line 4: no colour named b"},
        {"size 2 1\nimage\n", "line 2: the grid ends early"},
        {"tile 0 3x\n", "line 1: not a frame mark: x"},
        {"size 0 1\n", "line 1: not a number from 1 to 1024: 0"},
    };
    for (const auto& [text, message] : cases) {
        try {
            tools::tile_set_from_art(text);
            // Reaching this line means the source was accepted when it should have thrown.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

} // namespace
} // namespace corvane::tessera
