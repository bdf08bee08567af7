/*
 * Tests how areas and rooms load and are cached. Area text files are written into a temporary
 * folder through room_files, and get_level builds a Level from an "area/room" name. The tests
 * check that levels and areas are read once, that unload_areas, unload_rooms and shutting down the
 * sdl_system drop the caches, how map-code scripts and imports combine, and which bad input is
 * logged and skipped or thrown.
 */
#include "game/world/game_area.h"

#include "game/shell/font_cache.h"
#include "game/shell/sdl_system.h"
#include "game/world/generic_execution_context.h"
#include "game/world/level.h"
#include "game/world/room_files.h"
#include "support/log_capture.h"
#include "util/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

// Runs one map-code script with x, y and flag_id all 0, in a context with no owner, and returns
// its number.
int run_code(const game_area& area, int code) {
    GenericExecutionContext context(nullptr, 0);
    return area.map_code_scripts[std::size_t(code)](context, {0, 0, 0}).number();
}

class Areas : public corvane::test::room_files {
protected:
    // Every test starts with a 4 x 3 map named "plain" that holds code 0x10 at cell (0, 0).
    Areas() { put_map("plain", 4, 3, {{{0, 0}, 0x10}}); }
};

TEST_F(Areas, ALevelIsBuiltOnceAndTheAreaReadOnce) {
    put_area("forest", "name \"Deep Forest\"\nroom gate:\n    layer plain primary\n");
    const std::shared_ptr<Level> gate = get_level("forest/gate");
    ASSERT_TRUE(gate);
    // Once the area file is deleted, the same Level still comes back, so it was cached and the
    // file is not read again.
    std::filesystem::remove(folder.at("data/areas/forest.txt"));
    EXPECT_EQ(get_level("forest/gate"), gate);
    EXPECT_EQ(gate->area_title, "Deep Forest");
    EXPECT_EQ(get_area("forest")->title, "Deep Forest");
}

TEST_F(Areas, UnloadingReadsRoomsAndAreasAgainWhileHoldersKeepTheirs) {
    put_area("forest", "name \"Deep Forest\"\nroom gate:\n    layer plain primary\n");
    const std::shared_ptr<Level> gate = get_level("forest/gate");
    put_area("forest", "name \"Dark Forest\"\nroom gate:\n    layer plain primary\n");
    // After unloading, the changed file is read afresh into a new Level. The old holder keeps its
    // own Level with the old title.
    unload_areas();
    const std::shared_ptr<Level> again = get_level("forest/gate");
    ASSERT_TRUE(again);
    EXPECT_NE(again, gate);
    EXPECT_EQ(again->area_title, "Dark Forest");
    EXPECT_EQ(get_area("forest")->title, "Dark Forest");
    EXPECT_EQ(gate->area_title, "Deep Forest");
}

TEST_F(Areas, UnloadingRoomsReadsTheFilesAgain) {
    put_area("forest", "name \"Deep Forest\"\nroom gate:\n    layer plain primary\n");
    const std::shared_ptr<Level> gate = get_level("forest/gate");
    ASSERT_TRUE(gate);
    put_area("forest", "name \"Pale Forest\"\nroom gate:\n    layer plain primary\n");
    put_map("plain", 6, 2);
    // Unloading rooms also reads the area and its map again; the width of 6 comes from the new map
    // file.
    unload_rooms();
    const std::shared_ptr<Level> again = get_level("forest/gate");
    ASSERT_TRUE(again);
    EXPECT_NE(again, gate);
    EXPECT_EQ(again->area_title, "Pale Forest");
    EXPECT_EQ(again->map->width, 6);
    EXPECT_EQ(get_area("forest")->title, "Pale Forest");
}

TEST_F(Areas, RoomsAndTheCurrentRoomGoWhenTheMediaLibraryShutsDown) {
    put_area("forest", "name \"Deep Forest\"\nroom gate:\n    layer plain primary\n");
    const std::weak_ptr<Level> gate = get_level("forest/gate");
    game::set_level(gate.lock());
    put_area("forest", "name \"Pale Forest\"\nroom gate:\n    layer plain primary\n");
    put_map("plain", 6, 2);
    // Shutting down the media library drops the cached rooms and clears the current level and map.
    // The expired weak pointer shows nothing else still held the Level.
    sdl.reset();
    EXPECT_TRUE(gate.expired());
    EXPECT_FALSE(game::get_level());
    EXPECT_FALSE(game::level_map);
    sdl = std::make_unique<sdl_system>();
    const std::shared_ptr<Level> again = get_level("forest/gate");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->area_title, "Pale Forest");
    EXPECT_EQ(again->map->width, 6);
}

TEST_F(Areas, ANameWithoutSlashIsLoggedEveryTime) {
    log_capture log;
    EXPECT_FALSE(get_level("forest"));
    // A failed name is not cached: each call logs again and returns null without throwing.
    EXPECT_FALSE(get_level("forest"));
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Level does not exist: 'forest'", "Level does not exist: 'forest'"}));
}

TEST_F(Areas, TheRoomIsEverythingAfterTheFirstSlash) {
    put_area("forest", "room gate:\n    layer plain primary\n");
    try {
        // The name splits at its first slash only, so the area is "forest" and the room is "a/b".
        get_level("forest/a/b");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Room not found in area: 'a/b'");
    }
}

TEST_F(Areas, AMissingAreaRaisesAndIsNotCached) {
    // The failure is not cached, so once the file exists the same name loads.
    EXPECT_THROW(get_level("nowhere/gate"), file_not_found);
    put_area("nowhere", "room gate:\n    layer plain primary\n");
    EXPECT_TRUE(get_level("nowhere/gate"));
}

TEST_F(Areas, ImportedScriptsYieldToLaterOwnOnes) {
    put_area("base", "on map_code 40:\n    return 1\non map_code 41:\n    return 1\non map_code 42:\n    return 1\n");
    // Lines apply in file order and later ones win. The town's own 42 comes before the import, so
    // the import replaces it with 1. Its own 40 comes after, so it overrides the import with 2.
    // Code 41 comes only from base.
    put_area("town", "on map_code 42:\n    return 3\nimport base\non map_code 40:\n    return 2\n");
    const auto town = get_area("town");
    EXPECT_EQ(run_code(*town, 40), 2);
    EXPECT_EQ(run_code(*town, 41), 1);
    EXPECT_EQ(run_code(*town, 42), 1);
    // The town's override does not change base's own script.
    EXPECT_EQ(run_code(*get_area("base"), 40), 1);
}

TEST_F(Areas, MapCodeScriptsTakeXYAndFlagId) {
    put_area("town", "on map_code 32:\n    return x * 100 + y * 10 + flag_id\n");
    GenericExecutionContext context(nullptr, 0);
    // The arguments are x, y and flag_id: 1 * 100 + 2 * 10 + 3 = 123.
    EXPECT_EQ(get_area("town")->map_code_scripts[32](context, {1, 2, 3}), value(123));
}

TEST_F(Areas, BadLinesAreLoggedAndSkipped) {
    log_capture log;
    // Code 256 is refused, and its script body is skipped with it. The bogus line is logged too,
    // yet the lines after it still load.
    put_area("town", "on map_code 256:\n    return 1\nbogus line\nname \"Town\"\nroom hall:\n    layer plain primary\n");
    const auto town = get_area("town");
    EXPECT_EQ(town->title, "Town");
    EXPECT_EQ(town->rooms.count("hall"), 1u);
    for (const Script& s : town->map_code_scripts)
        EXPECT_FALSE(s.body());
    const auto errors = log.texts(log_level::error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Illegal map code"), std::string::npos);
    EXPECT_NE(errors[1].find("not an area command"), std::string::npos);
}

TEST_F(Areas, ImportCyclesAreRefusedAndTheAreaLoads) {
    log_capture log;
    // "loop" imports itself, and a and b import each other. The cycle is refused where it closes:
    // a gets b's code 51 but b's import of a is dropped. Each area loads its own codes either way.
    put_area("loop", "import loop\non map_code 40:\n    return 4\n");
    put_area("a", "import b\non map_code 50:\n    return 5\n");
    put_area("b", "import a\non map_code 51:\n    return 6\n");
    EXPECT_EQ(run_code(*get_area("loop"), 40), 4);
    const auto a = get_area("a");
    EXPECT_EQ(run_code(*a, 50), 5);
    EXPECT_EQ(run_code(*a, 51), 6);
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Area import cycle: 'loop'", "Area import cycle: 'a'"}));
}

TEST_F(Areas, ARoomWithoutPrimaryLayerIsNotBuilt) {
    log_capture log;
    // A room without a primary layer is logged and not built, and get_level returns null.
    put_area("town", "room bare:\n    music calm\n");
    EXPECT_FALSE(get_level("town/bare"));
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Room has no primary layer: 'town/bare'"});
}

// A program may keep the media library's owner in a static object made before the caches
// fill: at exit the caches are destroyed first, and the owner's callbacks find them gone.
TEST_F(Areas, AStaticMediaLibraryOwnerShutsDownAfterTheCachesAtExit) {
    put_area("forest", "room gate:\n    layer plain primary\n");
    // A default font of 2048 zero bytes gives get_font something to load.
    folder.put("data/fonts/default.fnt", std::string(2048, '\0'));
    // The threadsafe style runs the statement in a fresh run of the test program. The static
    // sdl_system is built there before any cache fills, so at exit it is destroyed after them, and
    // the exit code 0 shows the program ends cleanly. std::exit does not tear the fixture down in
    // that child, so the child removes the folder itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const sdl_system media;
            const bool filled = get_level("forest/gate") && get_font("default", 8);
            std::filesystem::remove_all(folder.folder());
            std::exit(filled ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace corvane::tessera
