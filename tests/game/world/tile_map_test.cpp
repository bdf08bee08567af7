/*
 * Tests TileMap, built from encoded map bytes and a resolver that maps a set name to a TileSet.
 * Cell getters return zero outside the map, and drawing repeats the map in both directions to fill
 * the screen. Layers are split between passes by each cell's back_count, and higher pass values
 * grey or dim the output. Map names containing "rain_layer" draw at reduced opacity, and empty
 * maps draw nothing. Damaged files leave the map empty and log an error. All maps here use one
 * shared 32-pixel set, and each draw is checked by reading pixels back from a game_screen capture.
 */
#include "game/world/tile_map.h"

#include "game/shell/game_screen.h"
#include "game/world/tile_set.h"

#include "game/world/tile_fixtures.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

using corvane::test::game_screen;
using corvane::test::log_capture;
using v2 = vector<int, 2>;

// Colour of column c of the test map: the tile drawn there.
constexpr std::uint32_t column_colour(int c) {
    // The red channel is 0x10 * (c + 1) and blue is 0x20, so column 1 is 0x200020. For c = 0..9,
    // red stays between 0x10 and 0xA0, so no two columns share a colour.
    return std::uint32_t(0x100000 * (c + 1) + 0x20);
}

// A 32-pixel set: tiles 0-9 solid column colours; tiles 10-13 a single opaque pixel at
// (layer, 0) so that a drawing tells which layers it shows.
std::shared_ptr<TileSet> fixed_set() {
    std::vector<std::uint32_t> colours;
    for (int c = 0; c < 10; ++c)
        colours.push_back(column_colour(c));
    tools::tile_set_data data = corvane::test::solid_set(32, colours);
    // Each layer image is transparent (top byte 0xFF) except for one opaque grey pixel at x =
    // layer.
    for (int layer = 0; layer < 4; ++layer) {
        std::vector<std::uint32_t> image(32 * 32, 0xFF000000);
        image[std::size_t(layer)] = 0x00808080;
        data.images.push_back(image);
        // As in solid_set, tile n shows image n + 1, so tiles 10-13 show images 11-14.
        data.tiles.push_back({10 + layer, {std::uint16_t(11 + layer)}, 0});
    }
    // The set is static, so every map in the process shares one set, loaded once.
    static const auto set = corvane::test::load_set(data, "fixed");
    return set;
}

TileMap load_map(const std::string& name, const tools::tile_map_data& data) {
    // The resolver ignores the requested name and always hands back the fixed set.
    return TileMap(name, tools::encode_tile_map(data), [](const std::string&) { return fixed_set(); });
}

// A 10 x 5 map whose every column shows its own colour tile, codes x + 10 y.
tools::tile_map_data columns() {
    tools::tile_map_data data;
    data.tile_set = "fixed";
    data.width = 10;
    data.height = 5;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            tools::map_cell c;
            // A layer value of 0 is empty and n means tile n - 1, so column x draws tile x.
            c.layers[0] = std::uint16_t(x + 1);
            c.code = std::uint8_t(x + 10 * y);
            c.bounds = std::uint8_t(x);
            c.flags = std::uint8_t(y);
            c.back_count = 1;
            data.cells.push_back(c);
        }
    return data;
}

TEST(TileMapCells, GettersGive0OutsideTheMap) {
    const TileMap map = load_map("columns", columns());
    EXPECT_EQ(map.get_code(3, 2), 23);
    EXPECT_EQ(map.get_bounds(3, 2), 3);
    EXPECT_EQ(map.get_flags(3, 2), 2);
    // Sizes are in pixels: 10 columns of 32 make 320, and 5 rows make 160.
    EXPECT_EQ(map.get_width(), 320);
    EXPECT_EQ(map.get_height(), 160);
    const v2 outside[] = {{-1, 0}, {10, 0}, {0, 5}, {0, -1}};
    for (const v2 p : outside) {
        EXPECT_EQ(map.get_code(p.x, p.y), 0) << p;
        EXPECT_EQ(map.get_bounds(p.x, p.y), 0) << p;
        EXPECT_EQ(map.get_flags(p.x, p.y), 0) << p;
    }
}

TEST(TileMapDraw, TheMapRepeatsInBothDirections) {
    const TileMap map = load_map("columns", columns());
    struct wrap_case {
        int x, y;
        int column_at_0;
    };
    // Positions are in 1/256 pixel. Shifting by -32 * 256 brings column 9 to screen x 0. Three
    // whole map widths plus 64 pixels bring column 2, and 32 * 256 + 255 still shows column 1 at x
    // 0.
    const wrap_case cases[] = {{-32 * 256, 0, 9},        {0, 0, 0},           {320 * 256 * 3 + 64 * 256, 0, 2},
                               {-320 * 256 * 5, -7 * 256, 0}, {32 * 256 + 255, 160 * 256 * 4, 1}};
    for (const wrap_case& c : cases) {
        game_screen screen;
        map.draw_subpixel(c.x, c.y, 0, 0);
        // Because the map repeats, every draw covers the whole 640 x 480 screen whatever the
        // offset.
        EXPECT_EQ(screen.changed(), (box<int, 2>(v2(0, 0), v2(640, 480)))) << c.x << " " << c.y;
        // offset is how many pixels of the left column are scrolled off screen. The next column
        // therefore starts at 32 - offset; for 32 * 256 + 255 the offset is 0.
        const int offset = int(((c.x % (32 * 256)) + 32 * 256) % (32 * 256)) / 256;
        EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, column_colour(c.column_at_0)) << c.x;
        EXPECT_EQ(screen.at(32 - offset, 479) & 0xFFFFFF, column_colour((c.column_at_0 + 1) % 10)) << c.x;
    }
}

// Which of the four layer pixels a cell of all four layers shows in a pass.
std::vector<bool> layers_drawn(int back_count, int pass) {
    tools::tile_map_data data;
    data.tile_set = "fixed";
    data.width = 1;
    data.height = 1;
    tools::map_cell c;
    for (int i = 0; i < 4; ++i)
        c.layers[i] = std::uint16_t(11 + i);
    c.back_count = std::uint8_t(back_count);
    data.cells = {c};
    const TileMap map = load_map("layers", data);
    game_screen screen;
    map.draw(0, 0, 0, pass);
    std::vector<bool> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.push_back(screen.at(i, 0) != game_screen::background);
    return drawn;
}

// Pass 0 draws every layer. Pass 1 draws the layers below back_count and pass 2 draws the rest, so
// a back_count of 4 or more leaves pass 2 empty.
TEST(TileMapDraw, PassesSplitTheLayersAtTheBackCount) {
    using layers = std::vector<bool>;
    EXPECT_EQ(layers_drawn(2, 0), (layers{true, true, true, true}));
    EXPECT_EQ(layers_drawn(2, 1), (layers{true, true, false, false}));
    EXPECT_EQ(layers_drawn(2, 2), (layers{false, false, true, true}));
    EXPECT_EQ(layers_drawn(4, 1), (layers{true, true, true, true}));
    EXPECT_EQ(layers_drawn(4, 2), (layers{false, false, false, false}));
    EXPECT_EQ(layers_drawn(9, 1), (layers{true, true, true, true}));
}

TEST(TileMapDraw, PassBitsGreyAndDim) {
    const TileMap map = load_map("columns", columns());
    game_screen grey;
    // draw takes whole pixels, so x = 32 puts column 1 at screen x 0.
    map.draw(32, 0, 0, 4);
    const unsigned int g = grey.at(0, 0) & 0xFF;
    EXPECT_GT(g, 0u);
    // Pass value 4 turns the pixel grey, with all three channels equal and not zero.
    EXPECT_EQ(grey.at(0, 0) & 0xFFFFFF, g << 16 | g << 8 | g);
    game_screen dim;
    map.draw(32, 0, 0, 9);
    // Column 1's colour 0x200020 halved.
    EXPECT_NEAR(double((dim.at(0, 0) >> 16) & 0xFF), 0x10, 1.0);
    EXPECT_EQ(dim.at(0, 0) & 0xFF00, 0u);
}

// The two "rain_layer" names blend at 64/255 over the background. The bare name "rain" draws at
// full strength.
TEST(TileMapDraw, RainLayersDrawAtAQuarter) {
    for (const char* name : {"rain_layer", "inv_rain_layer", "rain"}) {
        const TileMap map = load_map(name, columns());
        game_screen screen;
        map.draw(0, 0, 0, 0);
        const unsigned int red = (screen.at(0, 0) >> 16) & 0xFF;
        const unsigned int full = column_colour(0) >> 16;
        const unsigned int back = (game_screen::background >> 16) & 0xFF;
        if (std::string(name) == "rain")
            EXPECT_EQ(red, full);
        else
            EXPECT_NEAR(double(red), back + (double(full) - back) * 64 / 255, 1.0) << name;
    }
}

// A map with no cells, a resolver that returns no set, and a set with no pixels each measure 0 x 0
// and draw nothing.
TEST(TileMapDraw, EmptyMapsMeasure0AndDrawNothing) {
    tools::tile_map_data no_cells = columns();
    no_cells.width = 0;
    no_cells.cells.clear();
    const TileMap empty = load_map("empty", no_cells);
    const TileMap no_set("x", tools::encode_tile_map(columns()),
                         [](const std::string&) { return std::shared_ptr<TileSet>(); });
    const auto no_pixels = corvane::test::load_set(tools::tile_set_data{});
    const TileMap zero_size("z", tools::encode_tile_map(columns()), [&](const std::string&) { return no_pixels; });
    for (const TileMap* map : {&empty, &no_set, &zero_size}) {
        game_screen screen;
        map->draw(-5, 7, 3, 0);
        EXPECT_TRUE(screen.changed().empty());
        EXPECT_EQ(map->get_width(), 0);
        EXPECT_EQ(map->get_height(), 0);
    }
}

TEST(TileMapDraw, MissingTilesAreSkipped) {
    tools::tile_set_data data = corvane::test::solid_set(32, {0x00FF0000});
    // Only tile 1 exists, so layer value 1 (tile 0) is missing in every cell, and only cell 0,
    // through its second layer, shows anything.
    data.tiles = {{1, {1}, 0}};
    const auto sparse = corvane::test::load_set(data, "sparse");
    tools::tile_map_data map_data = columns();
    for (auto& c : map_data.cells)
        c.layers[0] = 1;
    map_data.cells[0].layers[1] = 2;
    const TileMap map("m", tools::encode_tile_map(map_data), [&](const std::string&) { return sparse; });
    log_capture log;
    game_screen screen;
    map.draw(0, 0, 0, 0);
    // Only the one cell with a real tile shows, wherever the 320 x 160 map repeats.
    EXPECT_EQ(screen.changed(), (box<int, 2>(v2(0, 0), v2(352, 352))));
    EXPECT_EQ(screen.at(100, 100), game_screen::background);
    EXPECT_EQ(screen.at(320, 160) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(log.has(log_level::error, "Attempted to access missing tile: sparse:0"));
}

TEST(TileMapFile, DamagedFilesLeaveTheMapEmpty) {
    const std::string bytes = tools::encode_tile_map(columns());
    std::vector<std::string> cases;
    // Cuts come every 7 bytes, plus one cut just one byte short of the full file.
    for (std::size_t n = 0; n < bytes.size(); n += 7)
        cases.push_back(bytes.substr(0, n));
    cases.push_back(bytes.substr(0, bytes.size() - 1));
    // The remaining cases overwrite fields of a complete file, at offset 4 and from offset 13,
    // with oversized or negative values.
    std::string huge_name = bytes;
    huge_name.replace(4, 4, "\xFF\xFF\xFF\x7F");
    std::string negative_width = bytes;
    negative_width.replace(13, 4, "\xFF\xFF\xFF\xFF");
    std::string huge_size = bytes;
    huge_size.replace(13, 8, "\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F");
    cases.insert(cases.end(), {huge_name, negative_width, huge_size});
    for (const std::string& damaged : cases) {
        log_capture log;
        const TileMap read("broken", damaged, [](const std::string&) { return fixed_set(); });
        EXPECT_TRUE(read.cells.empty());
        EXPECT_EQ(read.width, 0);
        EXPECT_EQ(read.tile_set, nullptr);
        EXPECT_TRUE(log.has(log_level::error, "Damaged tile map file 'maps/broken.tessera_map'."))
            << testing::PrintToString(damaged);
    }
}

} // namespace
} // namespace corvane::tessera
