/*
 * Tests the tile cache, which gives one shared TileSet or TileMap per name. The fixture packs tile
 * sets and maps into a resource archive with the res_pack tool and adds it to the data files
 * before any test loads from it. Missing and damaged files are cached as empty objects, and each
 * error is logged once. Destroying the sdl_system empties the cache, maps before sets, and the
 * next request reloads from the files. A resolved TileSequenceId keeps its own set alive after the
 * cache lets it go.
 */
#include "game/world/tile_cache.h"

#include "game/shell/data_files.h"
#include "game/shell/game_screen.h"
#include "game/shell/sdl_system.h"
#include "game/world/tile.h"
#include "game/world/tile_map.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include "game/world/tile_fixtures.h"
#include "res_archive_writer.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

// Every cell gets the same first layer and code, and the cells number width * height; the maps
// name the set "hero".
tools::tile_map_data filled_map(int width, int height, std::uint16_t first_layer, std::uint8_t code) {
    tools::tile_map_data map;
    map.tile_set = "hero";
    map.width = width;
    map.height = height;
    tools::map_cell c;
    c.layers[0] = first_layer;
    c.code = code;
    map.cells.assign(std::size_t(width * height), c);
    return map;
}

// Tile sets and maps packed into a resource archive and added to the data files; each
// test runs in a process of its own, so the caches start empty.
class TileCache : public ::testing::Test {
protected:
    // map000101 is 2 x 1 with layer 1 and code 7 in both cells. map000102 is 3 x 1 and empty
    // except for layer 2 in its middle cell.
    TileCache() {
        folder.put("in/tilesets/hero.tessera_tileset",
                   tools::encode_tile_set(corvane::test::solid_set(4, {0x00FF0000, 0x0000FF00}), 1));
        folder.put("in/maps/map000101.tessera_map", tools::encode_tile_map(filled_map(2, 1, 1, 7)));
        tools::tile_map_data partial = filled_map(3, 1, 0, 0);
        partial.cells[1].layers[0] = 2;
        folder.put("in/maps/map000102.tessera_map", tools::encode_tile_map(partial));
        const std::string command =
            std::string(CORVANE_TOOLS_DIR) + "/res_pack " + folder.quoted("in") + " " + folder.quoted("tiles.res");
        // A failed pack or archive add throws, so the test stops in setup rather than checking
        // against absent files.
        if (!corvane::test::run(command) || !data_files.add_res_archive(folder.at("tiles.res")))
            throw std::runtime_error("cannot pack the tile files");
        // The dummy video driver is chosen before sdl_system is made, so no real display is
        // needed.
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
    }

    corvane::test::temp_folder folder;
    std::unique_ptr<sdl_system> sdl;
};

TEST_F(TileCache, ASetLoadsOnceByName) {
    log_capture log;
    const auto first = get_tile_set("hero");
    EXPECT_EQ(get_tile_set("hero"), first);
    // Only one "Loading" message across two requests shows the second request was served from the
    // cache.
    EXPECT_EQ(log.count(log_level::info), 1u);
    EXPECT_TRUE(log.has(log_level::info, "Loading tileset hero..."));
    EXPECT_EQ(first->image_count(), 2);
    EXPECT_EQ(first->name, "hero");
}

TEST_F(TileCache, AMissingSetIsCachedEmpty) {
    log_capture log;
    const auto missing = get_tile_set("x");
    // The empty set throws for tile 0. Both errors appear once, even though "x" is requested
    // twice.
    EXPECT_THROW(missing->get_tile(0), std::out_of_range);
    EXPECT_EQ(get_tile_set("x"), missing);
    const std::vector<std::string> expected = {"Unable to find file 'tilesets/x.tessera_tileset'.",
                                               "Attempted to access out-of-bounds tile: x:0"};
    EXPECT_EQ(log.texts(log_level::error), expected);
}

TEST_F(TileCache, ASetWhoseFileFailsItsChecksumIsCachedEmptyAndReportedOnce) {
    const std::string member = "tilesets/cracked.tessera_tileset";
    tools::res_written cracked = tools::write_res_archive(
        {{member, tools::encode_tile_set(corvane::test::solid_set(4, {0x00FF0000}), 1)}}, {});
    // Flipping one bit in the member's stored data makes its sha512 check fail while the archive
    // itself still opens.
    cracked.bytes[cracked.members.at(0).data_pos] ^= 0x20;
    folder.put("cracked.res", cracked.bytes);
    ASSERT_TRUE(data_files.add_res_archive(folder.at("cracked.res")));
    log_capture log;
    const auto set = get_tile_set("cracked");
    EXPECT_THROW(set->get_tile(0), std::out_of_range);
    EXPECT_EQ(get_tile_set("cracked"), set);
    const std::vector<std::string> expected = {
        "Unable to read file '" + member + "': Invalid sha512 checksum on file " + member,
        "Attempted to access out-of-bounds tile: cracked:0"};
    EXPECT_EQ(log.texts(log_level::error), expected);
}

// Drawn every frame, a set reports its first tile outside the slots once; loaded anew after
// the media library restarts, it reports again.
TEST_F(TileCache, OutOfBoundsTilesAreLoggedOncePerLoadOfTheSet) {
    // Tiles 4 and 9 are both out of range for this two-tile set. Only the first one asked for (4)
    // is logged across all three frames.
    log_capture log;
    for (int frame = 0; frame < 3; ++frame)
        for (const int n : {4, 9})
            EXPECT_THROW(get_tile_set("hero")->get_tile(n), std::out_of_range);
    // Restarting the media library drops the cached set, so the reloaded set logs tile 9 afresh.
    sdl.reset();
    sdl = std::make_unique<sdl_system>();
    EXPECT_THROW(get_tile_set("hero")->get_tile(9), std::out_of_range);
    const std::vector<std::string> expected = {"Attempted to access out-of-bounds tile: hero:4",
                                               "Attempted to access out-of-bounds tile: hero:9"};
    EXPECT_EQ(log.texts(log_level::error), expected);
}

TEST_F(TileCache, TheExitCallbackEmptiesMapsThenSets) {
    std::weak_ptr<TileSet> set = get_tile_set("hero");
    std::weak_ptr<TileMap> map = get_tile_map("map000101");
    // The map points at the very set object the cache holds for its set name.
    EXPECT_EQ(map.lock()->tile_set, set.lock().get());
    // Destroying sdl_system runs the exit callback, which frees the map and then the set; both
    // weak pointers expire.
    sdl.reset();
    EXPECT_TRUE(map.expired());
    EXPECT_TRUE(set.expired());
    sdl = std::make_unique<sdl_system>();
    log_capture log;
    get_tile_set("hero");
    EXPECT_TRUE(log.has(log_level::info, "Loading tileset hero..."));
}

// Tiles draw through their set, so a resolved reference keeps the set when the cache lets
// it go, as static references do across media-library restarts.
TEST_F(TileCache, AResolvedReferenceKeepsItsSetAfterTheCacheEmpties) {
    // Tile 1 of "hero" shows image 2, which is solid 0x00FF00, the colour checked after the draw.
    const TileSequenceId hero("hero", 1, 0);
    ASSERT_TRUE(hero.get());
    const std::weak_ptr<TileSet> set = get_tile_set("hero");
    // The set stays alive only through the resolved reference, because the cache no longer holds
    // it.
    unload_tile_sets();
    ASSERT_FALSE(set.expired());
    EXPECT_EQ(hero.get()->tile_set, set.lock().get());
    corvane::test::game_screen screen;
    hero.draw(0, 0, 0, 0, 255);
    EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, 0x00FF00u);
    // A new request after unloading builds a new set instead of returning the one the reference
    // kept.
    EXPECT_NE(get_tile_set("hero"), set.lock());
}

// Cell 0 of map000102, empty with code 0, takes layer 1 and code 7 from map000101's cell 0. Cell 1
// keeps its own layer 2 and gets code 0 from the source. Loading the one map logs both loads.
TEST_F(TileCache, TheSecondFirstMapIsCompletedFromTheFirst) {
    log_capture log;
    const auto map = get_tile_map("map000102");
    ASSERT_EQ(map->cells.size(), 3u);
    EXPECT_EQ(map->get_code(0, 0), 7);
    EXPECT_EQ(map->cells[0].layers[0], 1);
    EXPECT_EQ(map->get_code(1, 0), 0);
    EXPECT_EQ(map->cells[1].layers[0], 2);
    // The source has two cells: the third stays as read.
    EXPECT_EQ(map->cells[2].layers[0], 0);
    EXPECT_TRUE(log.has(log_level::info, "Loading tile map map000102..."));
    EXPECT_TRUE(log.has(log_level::info, "Loading tile map map000101..."));
}

TEST_F(TileCache, AMissingMapIsCachedEmpty) {
    log_capture log;
    const auto map = get_tile_map("nowhere");
    EXPECT_EQ(get_tile_map("nowhere"), map);
    // A missing map has width 0 and no tile set, and only the find error is logged.
    EXPECT_EQ(map->width, 0);
    EXPECT_EQ(map->tile_set, nullptr);
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Unable to find file 'maps/nowhere.tessera_map'."});
}

// Tile 5 lies beyond this two-tile set. The failed get and three draws log only one error, and the
// draws leave the screen untouched.
TEST_F(TileCache, AReferenceResolvesOnceAndReportsAMissingTileOnce) {
    const TileSequenceId hero("hero", 1, 0);
    EXPECT_EQ(hero.get(), get_tile_set("hero")->get_tile(1).get());
    log_capture log;
    const TileSequenceId gone("hero", 5, 0);
    EXPECT_THROW(gone.get(), std::out_of_range);
    corvane::test::game_screen screen;
    for (int frame = 0; frame < 3; ++frame)
        gone.draw(0, 0, frame, 0, 255);
    EXPECT_EQ(log.count(log_level::error), 1u);
    EXPECT_TRUE(screen.changed().empty());
    // A good reference still draws normally after a bad one from the same set.
    hero.draw(0, 0, 0, 0, 255);
    EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, 0x00FF00u);
}

} // namespace
} // namespace corvane::tessera
