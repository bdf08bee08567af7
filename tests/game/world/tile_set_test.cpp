/*
 * Tests TileSet: reading set files in versions 0 and 1, numbered tile records, rejection of
 * truncated files and of out-of-range sizes and counts, per-image alpha, and the draw styles built
 * from flag bits. Tiles are asked for through get_tile, which throws out_of_range for a number
 * outside the slots but logs only the first such request per set. Sets come from load_set, which
 * encodes fixture data and loads it back, and drawn pixels are read from a game_screen capture.
 */
#include "game/world/tile_set.h"

#include "game/shell/game_screen.h"
#include "game/world/tile.h"
#include "game/world/tile_draw_style.h"
#include "game/world/tile_style_modifier.h"

#include "game/world/tile_fixtures.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using corvane::test::game_screen;
using corvane::test::load_set;
using corvane::test::log_capture;
using corvane::test::solid_set;
using v2 = vector<int, 2>;

// Uses the name "test", load_set's default, so it matches sets loaded without a name.
const std::string damaged_text = "Damaged tileset file 'tilesets/test.tessera_tileset'.";

// A set counts as empty only when it has no tiles, no images and zero tile sizes, the state
// damaged files leave.
bool is_empty(const TileSet& set) {
    return set.tiles.empty() && set.images.empty() && set.tile_width == 0 && set.tile_height == 0;
}

TEST(TileSetFile, Version0PixelsTurnAlphaIntoTransparency) {
    tools::tile_set_data data;
    data.width = 1;
    data.height = 1;
    data.images = {{0x7F112233}};
    std::string bytes = tools::encode_tile_set(data, 0);
    // The stored word is R G B A from the top byte down.
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x80\x33\x22\x11", 4));
    EXPECT_EQ(TileSet("v0", bytes).images[0].image[v2(0, 0)], 0x7F112233u);
    EXPECT_EQ(load_set(data)->images[0].image[v2(0, 0)], 0x7F112233u);
}

TEST(TileSetFile, NumberedRecordsFillTheirSlots) {
    tools::tile_set_data data = solid_set(2, {0xFF0000});
    // Records numbered 0, 7 and 3 create eight slots. The numbers without a record, 1, 2, 4, 5 and
    // 6, stay empty, and a record with no frames (3) still fills its slot.
    data.tiles = {{0, {1}, 9}, {7, {1, 1}, 0}, {3, {}, 0}};
    const auto set = load_set(data, "numbered");
    ASSERT_EQ(set->tiles.size(), 8u);
    for (const int empty : {1, 2, 4, 5, 6})
        EXPECT_FALSE(set->tiles[empty]) << empty;
    EXPECT_EQ(set->tiles[0]->extra_byte, 9);
    EXPECT_EQ(set->tiles[7]->get_length(), 2u);
    log_capture log;
    // A request for an empty slot returns nothing and logs an error rather than throwing.
    EXPECT_FALSE(set->get_tile(1));
    EXPECT_TRUE(log.has(log_level::error, "Attempted to access missing tile: numbered:1"));
}

TEST(TileSetFile, ALaterRecordReplacesTheEarlierTile) {
    tools::tile_set_data data = solid_set(1, {0xFF0000});
    data.tiles = {{2, {1}, 0}, {2, {1, 1, 1}, 0}};
    // Both records name slot 2; the later one, with three frames, is the one kept.
    EXPECT_EQ(load_set(data)->get_tile(2)->get_length(), 3u);
}

// Each raise names the set's file; only the first is logged, as a set drawn every frame
// would log on every frame.
TEST(TileSetFile, TilesOutsideTheSlotsAreRaisedNamingTheFileAndLoggedOncePerSet) {
    const auto set = load_set(solid_set(1, {0xFF0000}), "few");
    log_capture log;
    // Tile 1 appears twice and -1 and 2 come in between; all four requests throw naming the tile
    // and file, but only the first one is logged.
    for (const int n : {1, -1, 1, 2}) {
        try {
            set->get_tile(n);
            FAIL() << n;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(e.what(),
                      "vector::at out of range: tile " + std::to_string(n) + " of 'tilesets/few.tessera_tileset'");
        }
    }
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Attempted to access out-of-bounds tile: few:1"});
}

TEST(TileSetFile, EveryTruncationIsDamage) {
    tools::tile_set_data data = solid_set(2, {0xFF0000, 0x00FF00});
    data.tiles[1].frames = {2, 1, 2};
    for (const int version : {0, 1}) {
        const std::string bytes = tools::encode_tile_set(data, version);
        // The full file must load non-empty first, so any emptiness after a cut comes from the cut
        // alone.
        ASSERT_FALSE(is_empty(TileSet("test", bytes)));
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            log_capture log;
            EXPECT_TRUE(is_empty(TileSet("test", bytes.substr(0, n)))) << version << " " << n;
            EXPECT_TRUE(log.has(log_level::error, damaged_text)) << version << " " << n;
        }
    }
}

// Writes v as four little-endian bytes, the byte order these header cases use.
std::string le32(std::int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    return s;
}

TEST(TileSetFile, HugeAndNegativeSizesAndCountsAreDamage) {
    // Header fields here are version, width, height, image count and tile count; the later cases
    // add data past them.
    const std::string cases[] = {
        le32(1) + le32(-1) + le32(1) + le32(0) + le32(0),
        le32(1) + le32(1) + le32(-5) + le32(0) + le32(0),
        le32(1) + le32(1) + le32(1) + le32(-1) + le32(0),
        le32(1) + le32(1) + le32(1) + le32(0x7FFFFFFF) + le32(0),
        le32(1) + le32(0x10000) + le32(0x10000) + le32(1) + le32(0),
        le32(1) + le32(1) + le32(1) + le32(0) + le32(-2),
        le32(1) + le32(1) + le32(1) + le32(0) + le32(0x10000000),
        le32(1) + le32(1) + le32(1) + le32(0) + le32(1) + std::string("\0\0", 2) + le32(0x40000000),
        le32(1) + le32(1) + le32(1) + le32(0) + le32(1) + std::string("\0\0", 2) + le32(-3),
        le32(1) + le32(0x1000000) + le32(1) + le32(0) + le32(0),
        // With no pixels, more images than a frame can name.
        le32(1) + le32(0) + le32(5) + le32(8192) + le32(0),
        // Sides longer than any image may be, even where no pixel backs them.
        le32(0) + le32(8192) + le32(0) + le32(1) + le32(0),
        le32(1) + le32(0) + le32(8192) + le32(1) + le32(0),
    };
    for (const std::string& bytes : cases) {
        log_capture log;
        EXPECT_TRUE(is_empty(TileSet("test", bytes))) << testing::PrintToString(bytes);
        EXPECT_TRUE(log.has(log_level::error, damaged_text));
    }
    // 8191 is the largest count and side accepted; 8192 in the same places is rejected as damage.
    const TileSet most("test", le32(1) + le32(0) + le32(5) + le32(8191) + le32(0));
    EXPECT_EQ(most.image_count(), 8191);
    const TileSet widest("test", le32(1) + le32(8191) + le32(0) + le32(1) + le32(0));
    EXPECT_EQ(widest.tile_width, 8191);
    EXPECT_EQ(widest.image_count(), 1);
}

TEST(TileSetImages, AlphaIsReadInsideAnImageOnly) {
    tools::tile_set_data data;
    data.width = 2;
    data.height = 1;
    // A top byte of 0xFF reads as alpha 0 and a top byte of 0x00 as 255.
    data.images = {{0xFF123456, 0x00123456}};
    const auto set = load_set(data);
    struct alpha_case {
        int image, x, y, alpha;
    };
    // Images are numbered from 1, so images 0 and 2 read 0, as does any pixel outside the 2 x 1
    // image.
    const alpha_case cases[] = {{1, 0, 0, 0}, {1, 1, 0, 255}, {0, 1, 0, 0}, {2, 1, 0, 0},
                                {1, -1, 0, 0}, {1, 2, 0, 0}, {1, 1, 1, 0}, {1, 1, -1, 0}};
    for (const alpha_case& c : cases)
        EXPECT_EQ(set->get_image_alpha_at(c.image, c.x, c.y), c.alpha) << c.image << " " << c.x << "," << c.y;
}

TEST(TileDrawStyle, OpacityFactors) {
    struct opacity_case {
        unsigned int flags;
        int in, out;
    };
    // 0x400 halves the opacity (255 to 128, 200 to 100), 0x600 keeps three quarters and 0x200 one
    // quarter; no bits leave it unchanged.
    const opacity_case cases[] = {{0x400, 255, 128}, {0x400, 200, 100}, {0x600, 255, 192}, {0x200, 255, 64},
                                  {0, 200, 200}};
    for (const opacity_case& c : cases)
        EXPECT_EQ(make_tile_draw_style(c.flags, c.in).opacity, c.out) << std::hex << c.flags;
}

TEST(TileDrawStyle, FrameTurnsComposeWithTheCallersFlags) {
    struct compose_case {
        unsigned int frame, flags, composed;
    };
    // The frame's image number, 5, never shows in the result. Rotate alone gives 0x140, and caller
    // bits such as 0x805 pass through, turn bits combining with the frame's.
    const compose_case cases[] = {
        {5 | frame_bits::rotate, 0, 0x140},
        {5 | frame_bits::rotate | frame_bits::mirror_h, 0, 0x100},
        {5 | frame_bits::mirror_h, 0, 0x40},
        {5 | frame_bits::mirror_v, 0x40, 0xC0},
        {5 | frame_bits::rotate | frame_bits::mirror_h, 0x100, 0xC0},
        {5 | frame_bits::rotate | frame_bits::mirror_h, 0x40 | 0x805, 0x985},
    };
    for (const compose_case& c : cases)
        EXPECT_EQ(compose_frame_flags(c.frame, c.flags), c.composed) << std::hex << c.frame << " " << c.flags;
    // 0x9C0 carries both mirrors, the quarter turn and the additive bit into the bitmap flags.
    EXPECT_EQ(make_tile_draw_style(0x9C0, 255).bitmap_flags,
              draw_flags::mirror_h | draw_flags::mirror_v | draw_flags::quarter_turn | draw_flags::additive);
}

// The pixel an opaque 1 x 1 image of the colour shows when drawn with the flags.
unsigned int drawn(unsigned int colour, unsigned int flags) {
    // The set's only tile shows image 1, which is what draw_image draws at (3, 4).
    tools::tile_set_data data = solid_set(1, {colour});
    const auto set = load_set(data);
    game_screen screen;
    set->draw_image(3, 4, 1, flags, 255);
    return screen.at(3, 4) & 0xFFFFFF;
}

TEST(TileDrawStyle, StylesOnBlackAndWhite) {
    struct style_case {
        unsigned int flags, on_black, on_white;
    };
    const style_case cases[] = {
        {0, 0x000000, 0xFFFFFF},          {1, 0x3F7FC0, 0xFFFFFF},          {2, 0xFF0000, 0xFFFF00},
        {3, 0x00FF00, 0xFFFF00},          {4, 0xFFFFFF, 0xFFFFFF},          {5, 0x000000, 0x000000},
        {7, 0xC0C03F, 0xFFFFFF},          {tile_flags::underwater, 0x004040, 0x7F7F7F + 0x004040},
        {tile_flags::mono | 1, 0x727272, 0x727272 + 0x8C8C8C},     {tile_flags::dim, 0x000000, 0x7F7F7F},
    };
    // The graphics layer's luminance scaling may round a channel down by a step or two.
    const auto near = [](unsigned int a, unsigned int b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    for (const style_case& c : cases) {
        EXPECT_EQ(drawn(0x000000, c.flags), c.on_black) << std::hex << c.flags;
        const unsigned int white = drawn(0xFFFFFF, c.flags);
        EXPECT_TRUE(near(white, c.on_white)) << std::hex << c.flags << " " << white;
    }
}

TEST(TileDrawStyle, TheGlobalStyleJoinsEveryDraw) {
    // Global style 5 applies even though the draw passes flags 0, turning white into black just as
    // flag 5 does in the table.
    tile_style_modifier mono(5);
    EXPECT_EQ(drawn(0xFFFFFF, 0), 0x000000u);
}

TEST(TileDraw, RadianceStyleDrawsTheAuraMadeOnce) {
    const auto set = load_set(solid_set(2, {0x00FF0000}));
    // The radiance image is not made until the first draw that needs it.
    EXPECT_FALSE(!!set->images[0].radiance);
    game_screen screen;
    // The radiance is 32 pixels larger than the image: the caller widens the source.
    set->draw_image_section(100, 100, 1, 6, 0, 0, 34, 34, 255);
    const bitmap& aura = set->images[0].radiance;
    ASSERT_EQ(aura.get_dimensions(), v2(34, 34));
    const auto* made = aura.get_data();
    // The first ring is opaque white next to the shape, which itself stays transparent.
    EXPECT_EQ(screen.at(100 + 15, 100 + 16) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.at(100 + 16, 100 + 16), game_screen::background);
    set->draw_image_section(100, 100, 1, 6, 0, 0, 34, 34, 255);
    // The second draw reuses the same radiance data instead of building it again.
    EXPECT_EQ(set->images[0].radiance.get_data(), made);
}

TEST(TileDraw, FramesWrapAroundTheCountAndEmptyThingsDrawNothing) {
    tools::tile_set_data data = solid_set(1, {0x110000, 0x220000, 0x330000});
    data.tiles = {{0, {1, 2, 3}, 0}, {1, {}, 0}, {2, {0}, 0}, {3, {9}, 0}};
    const auto set = load_set(data);
    // Frame numbers wrap modulo the three frames: 4 shows the second image, -1 the third and -3
    // the first.
    const std::pair<int, unsigned int> frames[] = {{0, 0x110000}, {4, 0x220000}, {-1, 0x330000}, {-3, 0x110000}};
    for (const auto& [frame, colour] : frames) {
        game_screen screen;
        set->get_tile(0)->draw(0, 0, frame, 0, 255);
        EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, colour) << frame;
        EXPECT_EQ(set->get_tile(0)->get_alpha_at(0, 0, frame), 255);
    }
    // Tile 1 has no frames, tile 2's frame names image 0 and tile 3's names image 9 of three; none
    // of them draws, and their alpha reads 0.
    for (const int empty : {1, 2, 3}) {
        game_screen screen;
        set->get_tile(empty)->draw(0, 0, 0, 0, 255);
        EXPECT_TRUE(screen.changed().empty()) << empty;
        EXPECT_EQ(set->get_tile(empty)->get_alpha_at(0, 0, 0), 0);
    }
}

TEST(TileDraw, ATurnedFrameDrawsTheImageTurnedAndMirrored) {
    tools::tile_set_data data;
    data.width = 2;
    data.height = 1;
    data.images = {{0x00AA0000, 0x00BB0000}};
    data.tiles = {{0, {1 | frame_bits::rotate}, 0}, {1, {1 | frame_bits::rotate | frame_bits::mirror_h}, 0}};
    const auto set = load_set(data);
    game_screen screen;
    // A 1 x 2 section of a turned 2 x 1 image shows its two pixels stacked vertically.
    set->get_tile(0)->draw_section(0, 0, 0, 0, 0, 0, 1, 2, 255);
    set->get_tile(1)->draw_section(10, 0, 0, 0, 0, 0, 1, 2, 255);
    // The turn bit alone turns and mirrors: the row's last pixel on top; with the mirror
    // bit as well the row turns only, its first pixel on top.
    EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, 0xBB0000u);
    EXPECT_EQ(screen.at(0, 1) & 0xFFFFFF, 0xAA0000u);
    EXPECT_EQ(screen.at(10, 0) & 0xFFFFFF, 0xAA0000u);
    EXPECT_EQ(screen.at(10, 1) & 0xFFFFFF, 0xBB0000u);
}

} // namespace
} // namespace corvane::tessera
