/*
 * Tests loading and running rooms, starting with how a room block's commands are parsed and what
 * errors they log. It then covers activation with entry scripts, spawn cells and map codes, and
 * the drawing order of layers, map and doors. Reports of missing tiles, door sounds and the
 * placement of secondary layers come last. The Rooms fixture writes two maps; each test adds an
 * area script with put_area, loads a level by area/room name through get_level and calls its
 * methods directly, with log_capture collecting the error log.
 */
#include "game/world/level.h"

#include "game/actors/player.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/room_files.h"
#include "game/shell/settings_file.h"
#include "game/shell/game_screen.h"
#include "game/sound/sound.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <tuple>

namespace corvane::tessera {
namespace {

using corvane::test::monster_seen;
using corvane::test::monsters_seen;
using corvane::test::log_capture;

// True when any logged line contains part, so checks need not match each message's full wording.
bool logged(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

class Rooms : public corvane::test::room_files {
protected:
    Rooms() {
        // hallmap is 4 x 3, with code 0x10 at (0, 0) and 0x12 at (1, 1); these cells give the
        // spawn points of entries 0 and 2.
        put_map("hallmap", 4, 3, {{{1, 1}, 0x12}, {{0, 0}, 0x10}});
        put_map("other", 10, 10);
    }
};

TEST_F(Rooms, EveryCommandOfARoomBlock) {
    log_capture log;
    put_area("town", "room hall:\n"
                     "    layer other normal\n"
                     "    layer hallmap primary\n"
                     "    layer other scroll 2 -3\n"
                     "    layer other storm 1 1\n"
                     "    exit left gate 2\n"
                     "    exit right forest/gate 1\n"
                     "    door 1 gate 0 key KEY pic 3 no_open\n"
                     "    door 2 cellar 5 entry left pic 1 extra\n"
                     "    entry 0 left\n"
                     "    music calm\n"
                     "    wrap_h\n"
                     "    wrap_v\n"
                     "    on entry:\n"
                     "        $entered = arg\n");
    // Layers before the primary one become back layers and those after it front layers. A target
    // without an area, like gate, is read as a room of the same area.
    const auto hall = get_level("town/hall");
    ASSERT_TRUE(hall);
    EXPECT_TRUE(log.texts(log_level::error).empty());
    EXPECT_EQ(hall->exits[0].level, "town/gate");
    EXPECT_EQ(hall->exits[0].entry, 2);
    EXPECT_EQ(hall->exits[1].level, "forest/gate");
    // An exit slot that no line sets has an empty level.
    EXPECT_EQ(hall->exits[2].level, "");
    EXPECT_EQ(hall->doors[1].key, "KEY");
    EXPECT_EQ(hall->doors[1].pic, 3);
    EXPECT_TRUE(hall->doors[1].no_open);
    EXPECT_EQ(hall->doors[1].target.level, "town/gate");
    // The door line's "entry left" and the "entry 0 left" command both give direction 6; a door
    // given no direction, such as door 3, has 2.
    EXPECT_EQ(hall->doors[2].dir, 6);
    EXPECT_EQ(hall->doors[2].target.entry, 5);
    EXPECT_EQ(hall->doors[0].dir, 6);
    EXPECT_EQ(hall->doors[3].dir, 2);
    EXPECT_EQ(hall->music, "calm");
    EXPECT_EQ(hall->flags, Level::wrap_h | Level::wrap_v);
    ASSERT_EQ(hall->back_layers.size(), 1u);
    ASSERT_EQ(hall->front_layers.size(), 2u);
    EXPECT_EQ(hall->front_layers[0].type, 1);
    EXPECT_EQ(hall->front_layers[0].speed_y, -3);
    EXPECT_EQ(hall->front_layers[1].type, 3);
    EXPECT_TRUE(hall->entry_script.body());
    // Door 2's spawn comes from hallmap's 0x12 cell at (1, 1); door 5, with no code cell, keeps
    // (-1, -2).
    EXPECT_EQ(hall->doors[2].spawn_x, 1);
    EXPECT_EQ(hall->doors[2].spawn_y, 1);
    EXPECT_EQ(hall->doors[5].spawn_x, -1);
    EXPECT_EQ(hall->doors[5].spawn_y, -2);
}

TEST_F(Rooms, BadLinesAreLoggedAndTheRoomStillLoads) {
    log_capture log;
    put_area("town", "room hall:\n"
                     "    entry 16 right\n"
                     "    door -1 gate 0\n"
                     "    layer hallmap primary\n"
                     "    layer hallmap primary\n"
                     "    layer other sideways\n"
                     "    exit sideways gate 1\n"
                     "    door 3 gate 0 extra more\n"
                     "    entry 4 up\n"
                     "    on leave:\n"
                     "        return 1\n"
                     "    bogus\n"
                     "    music calm\n");
    const auto hall = get_level("town/hall");
    ASSERT_TRUE(hall);
    const auto errors = log.texts(log_level::error);
    // Each bad line costs one error, nine in all. Entries 16 and -1 share the entry-number
    // message, and the second primary layer is refused. The trailing words after door 3 raise
    // "expected newline", and entry 4's direction is reported as a door's.
    for (const char* part : {"invalid entry number 16\n", "invalid entry number -1\n", "multiple primary layers",
                             "invalid layer type: 'sideways'\n", "Invalid exit dir: 'sideways'",
                             "expected newline", "door 4: illegal dir 'up'\n", "Illegal event name: 'leave'",
                             "Illegal level command: 'bogus'"})
        EXPECT_TRUE(logged(errors, part)) << part;
    EXPECT_EQ(errors.size(), 9u);
    // Lines after bad ones are still read, so music is set. No front layer was accepted, and door
    // 3 keeps its target despite the trailing words.
    EXPECT_EQ(hall->music, "calm");
    EXPECT_TRUE(hall->front_layers.empty());
    EXPECT_EQ(hall->doors[3].target.level, "town/gate");
}

TEST_F(Rooms, ActivationRunsTheEntryScriptAndPlacesThePlayer) {
    put_monster("cre0704b"); // the heroine's shadow, which she brings once she has entered
    put_area("town", "room hall:\n"
                     "    layer hallmap primary\n"
                     "    entry 2 left\n"
                     "    on entry:\n"
                     "        $entered = arg + 100\n");
    const auto hall = get_level("town/hall");
    // With player_shadow set, activation also creates the shadow monster at the player's spot.
    game::var("player_shadow") = 5;
    // activate passes the entry number to the entry script as arg, giving 2 + 100.
    hall->activate(2);
    EXPECT_EQ(game::var("entered"), 102);
    const auto* player = dynamic_cast<const Player*>(game::get_player().get());
    ASSERT_TRUE(player);
    // The player stands at the centre of entry 2's cell (1, 1), facing 6 as the entry line gives.
    EXPECT_EQ(std::make_tuple(player->x / 8, player->y / 8, player->direction), std::make_tuple(48, 48, 6));
    EXPECT_EQ(corvane::test::objects_of<Player>().size(), 1u);
    EXPECT_EQ(monsters_seen(), (std::vector<monster_seen>{{"cre0704b", 48, 48, -1, 15}}));
    EXPECT_EQ(game::level_map, hall->map);
}

TEST_F(Rooms, SpawnCellsWarnWhenThereAreSeveralOrNone) {
    put_map("twice", 3, 1, {{{0, 0}, 0x11}, {{2, 0}, 0x11}});
    put_area("town", "room hall:\n    layer twice primary\n");
    const auto hall = get_level("town/hall");
    // Of two cells with code 0x11, the spawn recorded for entry 1 is the one at x 2.
    EXPECT_EQ(hall->doors[1].spawn_x, 2);
    log_capture log;
    hall->activate(1);
    // Activation still makes a player on each spawn cell and logs the duplicate; entry 3 has no
    // cell, which is logged as no spawn.
    EXPECT_EQ(corvane::test::objects_of<Player>().size(), 2u);
    hall->activate(3);
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"During level activation: multiple player spawns",
                                        "Level activation error: no player spawn"}));
}

TEST_F(Rooms, MapCodeScriptsByCellAndDifficulty) {
    put_map("codes", 6, 3, {{{1, 0}, 0xC5}, {{3, 2}, 0x20}, {{4, 0}, 0x13}, {{5, 0}, 0x40}});
    put_area("town", "on map_code 0x85:\n"
                     "    create_monster(x, y, \"hard\")\n"
                     "on map_code 0x20:\n"
                     "    create_monster_with_id(x, y, flag_id, \"bat\")\n"
                     "room hall:\n"
                     "    layer codes primary\n");
    put_monster("hard");
    put_monster("bat");
    const auto hall = get_level("town/hall");
    log_capture log;
    game::var("difficulty") = 1;
    // At difficulty 1 the 0xC5 cell makes nothing; at difficulty 2 the same cell runs the 0x85
    // handler.
    hall->activate_tile(1, 0);
    EXPECT_TRUE(monsters_seen().empty());
    game::var("difficulty") = 2;
    hall->activate_tile(1, 0);
    hall->activate_tile(3, 2);
    hall->activate_tile(4, 0);
    hall->activate_tile(5, 0);
    hall->activate_tile(0, 0);
    // Monsters appear at cell centres: (1, 0) at (48, 16) and (3, 2) at (112, 80). The bat carries
    // flag_id, 65560, while create_monster gives -1. The 0x13 spawn cell and the empty cell (0, 0)
    // make nothing and log nothing.
    EXPECT_EQ(monsters_seen(), (std::vector<monster_seen>{{"hard", 48, 16, -1, 10}, {"bat", 112, 80, 65560, 10}}));
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Unsupported map code: 0x40"});
    game::set_level_flag(65560, true);
    // Once the level flag for the bat's id is set, activating its cell again makes no monster, so
    // the count stays at 2.
    hall->activate_tile(3, 2);
    EXPECT_EQ(game::var("made"), 2);
}

TEST_F(Rooms, TheStepScriptSeesTheCellsCode) {
    put_area("world", "room map:\n    layer hallmap primary\n    overland\n    on step:\n        $code = arg\n");
    const auto map = get_level("world/map");
    // arg is the code of the stepped cell, 0x12 at (1, 1); outside the map it is 0.
    map->run_step_script(1, 1);
    EXPECT_EQ(game::var("code"), 0x12);
    map->run_step_script(-1, 1);
    EXPECT_EQ(game::var("code"), 0);
}

TEST_F(Rooms, TheChapterReachedIsRemembered) {
    put_area("town", "room hall:\n    layer hallmap primary\n    on entry:\n        $chapter = 3\n");
    // Pointing the user folder at the test folder makes whatever activation records land there.
    get_user_dir() = folder.folder();
    get_level("town/hall")->activate(0);
    EXPECT_EQ(get_max_chapter(), 3);
}

// A 20 x 15 map of set "pens" with tile numbers by cell and layer; 0 is no tile.
std::string pen_map(const std::map<std::pair<int, int>, std::array<int, 2>>& tiles, int code_cell = -1) {
    tools::tile_map_data map = corvane::test::screen_map("pens");
    // With back_count 1, slot 0 of a cell is drawn as the map's back part and slot 1 as its front
    // part, as the drawing test's colours show.
    for (auto& c : map.cells)
        c.back_count = 1;
    for (const auto& [cell, layers] : tiles) {
        tools::map_cell& c = map.cells[std::size_t(cell.first + cell.second * 20)];
        c.layers[0] = std::uint16_t(layers[0]);
        c.layers[1] = std::uint16_t(layers[1]);
    }
    // code_cell is a flat index x + 20 * y; 0x10 there places door 0.
    if (code_cell >= 0)
        map.cells[std::size_t(code_cell)].code = 0x10;
    return tools::encode_tile_map(map);
}

TEST_F(Rooms, DrawingGoesBackLayersMapBackDoorsMapFront) {
    // Map tile numbers are one more than the set's index: 1 draws 0xFF0000, 2 draws 0x00FF00 and 3
    // draws 0xFFFFFF.
    folder.put("data/tilesets/pens.tessera_tileset",
               tools::encode_tile_set(corvane::test::solid_set(32, {0x00FF0000, 0x0000FF00, 0x00FFFFFF}), 1));
    std::map<std::pair<int, int>, std::array<int, 2>> everywhere;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            everywhere[{x, y}] = {3, 0};
    folder.put("data/maps/under.tessera_map", pen_map(everywhere));
    // Cell (0, 0) has a back tile, (2, 0) only a front tile, and (1, 0) a back tile with door 0
    // over it via code cell 1. Cell (3, 0) is empty and shows the white layer beneath.
    folder.put("data/maps/room.tessera_map", pen_map({{{0, 0}, {1, 0}}, {{2, 0}, {0, 2}}, {{1, 0}, {1, 0}}}, 1));
    put_area("town", "room hall:\n"
                     "    layer under normal\n"
                     "    layer room primary\n"
                     "    door 0 gate 0 pic 0\n");
    const auto hall = get_level("town/hall");
    corvane::test::game_screen screen;
    hall->draw(game::view{});
    EXPECT_EQ(screen.at(16, 16), 0xFF0000u);  // the map's back part over the back layer
    EXPECT_EQ(screen.at(48, 16), 0x0000FFu);  // the closed door over the map's back part
    EXPECT_EQ(screen.at(80, 16), 0x00FF00u);  // the map's front part
    EXPECT_EQ(screen.at(112, 16), 0xFFFFFFu); // the back layer where the map is empty
    game::open_door(0);
    hall->draw(game::view{});
    // With the door open, cell (1, 0) shows the map's red back part.
    EXPECT_EQ(screen.at(48, 16), 0xFF0000u);
}

TEST_F(Rooms, WithoutTheDoorsSetADoorIsReportedOnceAndDrawsNothing) {
    std::filesystem::remove(folder.at("data/tilesets/doors.tessera_tileset"));
    put_area("town", "room hall:\n    layer hallmap primary\n    door 0 gate 0 pic 0\n");
    const auto hall = get_level("town/hall");
    corvane::test::game_screen screen;
    const log_capture log;
    for (int frame = 0; frame < 50; ++frame)
        hall->draw(game::view{0, 0, frame, 0});
    // Fifty draws give each message once: one for the missing file and one for the tile it cannot
    // find.
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Unable to find file 'tilesets/doors.tessera_tileset'.",
                                        "Attempted to access out-of-bounds tile: doors:0"}));
    EXPECT_TRUE(screen.changed().empty());
}

TEST_F(Rooms, ATileTheSetLacksIsReportedOncePerMapOrDoorAndNumberAndDrawsNothing) {
    // Sets "gappy" and "doors": red tile 0, white tile 2, slot 1 empty, nothing past 2.
    tools::tile_set_data gappy = corvane::test::solid_set(32, {0x00FF0000, 0x0000FF00, 0x00FFFFFF});
    gappy.tiles.erase(gappy.tiles.begin() + 1);
    folder.put("data/tilesets/gappy.tessera_tileset", tools::encode_tile_set(gappy, 1));
    folder.put("data/tilesets/doors.tessera_tileset", tools::encode_tile_set(gappy, 1));
    constexpr unsigned int red = 0xFF0000;
    constexpr unsigned int none = corvane::test::game_screen::background;
    const std::string missing = "Attempted to access missing tile: ";
    const std::string past = "Attempted to access out-of-bounds tile: ";
    // A 2 x 1 map repeated over the screen, 150 copies of each cell; entry 0 and its door
    // are on the right cell.
    const struct {
        const char* what;
        std::array<std::uint16_t, 2> cells; // tile number + 1, left and right
        int door_pic;                       // -1: no door
        std::vector<std::string> logged;
        std::array<unsigned int, 2> colours; // of the left and right cell after the draws
    } cases[] = {
        {"an empty slot in the map", {1, 2}, -1, {missing + "gappy:1"}, {red, none}},
        {"two bad numbers in the map", {2, 9}, -1, {missing + "gappy:1", past + "gappy:8"}, {none, none}},
        {"a door on an empty slot", {1, 1}, 1, {missing + "doors:1"}, {red, red}},
        {"a door past the set", {1, 1}, 7, {past + "doors:7"}, {red, red}},
    };
    // Map values are tile + 1: {1, 2} draws red tile 0 and asks for empty slot 1, and 9 asks for
    // tile 8, past the set's end. A door with a bad picture draws nothing, leaving the red tile
    // beneath it.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string name = "strip" + std::to_string(i);
        tools::tile_map_data strip;
        strip.tile_set = "gappy";
        strip.width = 2;
        strip.height = 1;
        strip.cells.assign(2, tools::map_cell{});
        strip.cells[0].layers[0] = c.cells[0];
        strip.cells[1].layers[0] = c.cells[1];
        strip.cells[1].code = 0x10;
        folder.put("data/maps/" + name + ".tessera_map", tools::encode_tile_map(strip));
        // A door_pic of -1 leaves the door line out.
        const std::string door = "    door 0 gate 0 pic " + std::to_string(c.door_pic) + "\n";
        put_area(name, "room hall:\n    layer " + name + " primary\n" + (c.door_pic < 0 ? "" : door));
        const auto hall = get_level(name + "/hall");
        ASSERT_TRUE(hall) << c.what;
        corvane::test::game_screen screen;
        const log_capture log;
        for (int frame = 0; frame < 10; ++frame)
            hall->draw(game::view{0, 0, frame, 0});
        // Ten frames over 150 copies of each cell still give each message only once per set and
        // number.
        EXPECT_EQ(log.texts(log_level::error), c.logged) << c.what;
        EXPECT_EQ(screen.at(16, 16), c.colours[0]) << c.what;
        EXPECT_EQ(screen.at(48, 16), c.colours[1]) << c.what;
    }
}

// Sounds reported through note_sound, each as its name and the two channel values.
std::vector<std::string> door_sounds;

void note_sound(const Sound& sound, int left, int right) {
    door_sounds.push_back(sound.name() + " " + std::to_string(left) + " " + std::to_string(right));
}

TEST_F(Rooms, DoorsAndPortalsSoundFromTheirCell) {
    put_map("doors", 30, 10, {{{1, 7}, 0x10}, {{25, 7}, 0x11}, {{2, 2}, 0x12}});
    put_area("town", "room hall:\n"
                     "    layer doors primary\n"
                     "    door 0 gate 0 pic 0\n"
                     "    door 1 gate 0 pic 1 no_open\n");
    const auto hall = get_level("town/hall");
    const game::sound_output previous = game::sound_out;
    // The game's sound output is swapped for note_sound during the calls and put back before the
    // checks.
    game::sound_out = note_sound;
    // Door 1 is no_open and answers with portal sounds, none for close. Door 2 has no door line,
    // and -1 and 16 lie outside the slots, so they add nothing.
    for (const int door : {0, 1, 2, -1, 16})
        for (const auto event : {Level::door_open, Level::door_close, Level::door_locked})
            hall->play_door_sound(door, event);
    game::sound_out = previous;
    // Door 0 sounds from pixel (48, 240), near the left ear; portal 1 from (816, 240),
    // 176 pixels right of the right ear. Door 2 has no picture.
    EXPECT_EQ(door_sounds, (std::vector<std::string>{"open 255 47", "close 255 47", "locked 255 47",
                                                     "portal_go 25 255", "portal_locked 25 255"}));
}

TEST_F(Rooms, LayerPlacementsFollowTheirType) {
    put_map("wide", 60, 30);   // 1920 x 960 pixels
    put_map("narrow", 15, 10); // 480 x 320 pixels
    put_area("town", "room hall:\n"
                     "    layer narrow normal\n"
                     "    layer wide primary\n"
                     "    layer narrow scroll 2 -1\n"
                     "    layer narrow static_scroll 3 0\n"
                     "    layer narrow storm 0 1\n");
    const auto hall = get_level("town/hall");
    const Level::SecondaryLayer& back = hall->back_layers[0];
    // View coordinates are in 1/256 pixel: (1280, 480) pixels at frame 10 plus half a frame.
    const game::view v{1280 * 256, 480 * 256, 10, 128};
    const Level::layer_placement normal = hall->place_layer(back, v);
    // A normal layer covers its slack in step with the primary's. For x, 1280 * 256 / 4 * (480 -
    // 640) / (1920 - 640) * 4 = -40960, or -160 pixels: the narrow layer's full slack at the
    // primary's right end. y reaches -160 pixels the same way.
    EXPECT_EQ(normal.x, int((std::int64_t(1280 * 256 / 4) * (480 - 640)) / (1920 - 640) * 4));
    EXPECT_EQ(normal.y, int((std::int64_t(480 * 256 / 4) * (320 - 480)) / (960 - 480) * 4));
    // Time in 1/256 frame: frame 10 plus fraction 128.
    const int t = 10 * 256 + 128;
    const Level::layer_placement scroll = hall->place_layer(hall->front_layers[0], v);
    // Scroll 2 -1 moves with the view and drifts by speed times time: x falls by 2t and y rises by
    // t.
    EXPECT_EQ(scroll.x, 1280 * 256 - 2 * t);
    EXPECT_EQ(scroll.y, 480 * 256 + t);
    const Level::layer_placement still = hall->place_layer(hall->front_layers[1], v);
    // static_scroll ignores the view: x = -3t.
    EXPECT_EQ(still.x, -3 * t);
    EXPECT_EQ(still.pass, 0);
    // The storm layer's pass follows the frame: 10 and 0xF7 give 8, while 0xF8 and 0x1FF give 0.
    EXPECT_EQ(hall->place_layer(hall->front_layers[2], v).pass, 8);
    EXPECT_EQ(hall->place_layer(hall->front_layers[2], game::view{0, 0, 0xF8, 0}).pass, 0);
    EXPECT_EQ(hall->place_layer(hall->front_layers[2], game::view{0, 0, 0x1FF, 0}).pass, 0);
    EXPECT_EQ(hall->place_layer(hall->front_layers[2], game::view{0, 0, 0xF7, 0}).pass, 8);
    hall->flags = Level::wrap_h;
    // With wrap_h no slack is used: x = 1280 * 256 / 4 * 480 / 1920 * 4 = 81920, a quarter of the
    // view's x.
    EXPECT_EQ(hall->place_layer(back, v).x, int((std::int64_t(1280 * 256 / 4) * 480) / 1920 * 4));
    // Flags are put back so the level is left as loaded.
    hall->flags = 0;
}

TEST_F(Rooms, ANarrowRoomsNormalLayerMovesWithTheView) {
    put_map("small", 15, 10);
    put_area("town", "room hall:\n    layer small normal\n    layer small primary\n");
    const auto hall = get_level("town/hall");
    // Layer and primary are the same size, both narrower than the screen, and the placement equals
    // the view position.
    const Level::layer_placement p = hall->place_layer(hall->back_layers[0], game::view{700, 900, 0, 0});
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 900);
}

} // namespace
} // namespace corvane::tessera
