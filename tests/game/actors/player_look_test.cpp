/*
 * Checks what Player shows: the bitmap descs for the body and spell overlays, the hand position
 * spells leave from, the fire beam laid out in pieces, where a launched missile starts, and the
 * selection cross drawn while select is held. Each test places the heroine through player_fixture,
 * then sets pose, look, cast_state, cast_timer, spell and beam_length directly, so no input is
 * needed. get_bitmap_descs and get_cast_rel_x/y are read back after each change. The last tests
 * swap in an items table without one spell, and check that every tile and sound the looks name
 * exists in the content pack.
 */
#include "game/actors/item_data.h"
#include "game/actors/player_looks.h"
#include "game/shell/data_files.h"
#include "game/shell/singleton_helper.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"
#include "game/world/tile_sequence_id.h"

#include "game/actors/player_fixture.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <map>
#include <set>
#include <string>

namespace corvane::tessera::test {
namespace {

// body() rebuilds the stored descs on each call, so overlay checks made after it see the same
// list.
class PlayerLook : public player_fixture {
protected:
    // The body comes first in the list; the overlay and beam pieces, when present, follow from
    // index 1.
    const bitmap_desc& body() {
        descs = player->get_bitmap_descs();
        return descs.front();
    }

    bitmap_descs descs;
};

// Standing idle and looking ahead uses tile 8. Charging alone gives 1, charging while looking up
// gives 5, and a release while looking up moves from 6 to 7 at cast_timer 4.
TEST_F(PlayerLook, TheBodyFollowsPoseGazeAndSpellPhase) {
    place(100, standing_y);
    EXPECT_EQ(body().sequence.tile_set_name, "young_ilsea_stand");
    EXPECT_EQ(body().sequence.tile, 8);
    EXPECT_TRUE(body().tintable);
    EXPECT_EQ(descs.size(), 1u);
    player->cast_state = Player::charging;
    EXPECT_EQ(body().sequence.tile, 1);
    player->look = Player::look_up;
    EXPECT_EQ(body().sequence.tile, 5);
    player->cast_state = Player::releasing;
    player->cast_timer = 3;
    EXPECT_EQ(body().sequence.tile, 6);
    player->cast_timer = 4;
    EXPECT_EQ(body().sequence.tile, 7);
    // Turned to a door counts as looking ahead.
    player->look = Player::look_turned;
    player->cast_state = Player::idle;
    // Idle while turned picks the same tile 8 as looking ahead.
    EXPECT_EQ(body().sequence.tile, 8);
    player->pose = Player::entering_door;
    EXPECT_EQ(body().sequence.tile, 0);
    // Falling has its own tile set, and here the body's frame is the game frame, not the pose
    // timer used for crouching below.
    player->pose = Player::falling;
    player->look = Player::look_down;
    EXPECT_EQ(body().sequence.tile_set_name, "young_ilsea_fall");
    EXPECT_EQ(body().sequence.tile, 8);
    EXPECT_EQ(body().frame, game::get_frame());
}

// Chapter 2 switches the sets to the older prefix, and the height grows to 56 with a y offset of
// 8.
TEST_F(PlayerLook, FromChapterTwoSheIsOlderAndTaller) {
    game::var("chapter") = 2;
    place(100, standing_y);
    EXPECT_EQ(body().sequence.tile_set_name, "quest_ilsea_stand");
    EXPECT_EQ(player->get_height(), 56);
    EXPECT_EQ(player->get_y_offset(), 8);
    player->pose = Player::crouching_down;
    player->cast_state = Player::charged;
    EXPECT_EQ(body().sequence.tile_set_name, "quest_ilsea_crouch");
    EXPECT_EQ(body().sequence.tile, 4);
    // The crouch animation runs on pose_timer, so the desc frame follows it.
    player->pose_timer = 5;
    EXPECT_EQ(body().frame, 5);
    EXPECT_EQ(player->get_cast_rel_x(), 45);
    EXPECT_EQ(player->get_cast_rel_y(), 59);
}

// Only power changes between the two reads: with stealth 5, power 5 gives 0x407 and power 0 gives
// 0x400.
TEST_F(PlayerLook, StealthAndPowerSetTheBodysFlags) {
    place(100, standing_y);
    game::var("player_stealth") = 5;
    game::var("player_power") = 5;
    EXPECT_EQ(body().sequence.flags, 0x407);
    game::var("player_power") = 0;
    EXPECT_EQ(body().sequence.flags, 0x400);
}

// The whole variable map is compared before and after building the descs for each pose, so any key
// the looks code adds shows up as a difference.
TEST_F(PlayerLook, LookingAtHerAddsNoGameVariable) {
    place(100, standing_y);
    const std::map<std::string, int> before = game_access::variables();
    for (const int pose : {Player::standing, Player::ducking}) {
        player->pose = pose;
        descs = player->get_bitmap_descs();
        EXPECT_EQ(game_access::variables(), before) << pose;
    }
}

// Ducking lifts the body desc 32 pixels and moves the hand to (28, 53).
TEST_F(PlayerLook, ADuckingBodySitsHigherAndHoldsTheLowHand) {
    place(100, standing_y);
    player->pose = Player::ducking;
    player->cast_state = Player::charging;
    player->spell = 0;
    player->cast_timer = 5;
    EXPECT_EQ(body().y, -32);
    EXPECT_EQ(player->get_cast_rel_x(), 28);
    EXPECT_EQ(player->get_cast_rel_y(), 53);
    ASSERT_EQ(descs.size(), 2u);
    // The overlay at the hand: 16 pixels up and left of it, moved with the body.
    EXPECT_EQ(descs[1].sequence.tile_set_name, "ice_magic");
    EXPECT_EQ(descs[1].sequence.tile, 0);
    // Overlay coordinates are in the body's frame, so y is the hand's 53 less the 32 lift less 16,
    // which is 5. Its frame is the cast_timer of 5, and it is not tinted.
    EXPECT_EQ(descs[1].x, 28 - 16);
    EXPECT_EQ(descs[1].y, 53 - 32 - 16);
    EXPECT_EQ(descs[1].frame, 5);
    EXPECT_FALSE(descs[1].tintable);
}

// Poses, looks and phases are given as raw numbers. The hand moves with the release timer:
// standing and looking ahead it is at (31, 43) at timer 4 and at (49, 38) from timer 5.
TEST_F(PlayerLook, TheHandTableFollowsTheRelease) {
    place(100, standing_y);
    const struct {
        int pose, look, cast_state, cast_timer, x, y;
    } cases[] = {
        {0, 0, 0, 0, 17, 49},  {0, 0, 3, 4, 31, 43},  {0, 0, 3, 5, 49, 38},  {0, 1, 3, 2, 29, 17},
        {1, 1, 3, 9, 28, 15},  {4, 1, 3, 0, 28, 26},  {4, 1, 3, 5, 29, 15},  {5, 2, 3, 9, 25, 47},
        {5, 0, 3, 9, 48, 35},  {10, 0, 3, 0, 48, 40}, {10, 0, 1, 0, 17, 51}, {8, 2, 3, 7, 61, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pose << " " << c.look << " " << c.cast_state << " " << c.cast_timer);
        player->pose = c.pose;
        player->look = c.look;
        player->cast_state = c.cast_state;
        player->cast_timer = c.cast_timer;
        EXPECT_EQ(player->get_cast_rel_x(), c.x);
        EXPECT_EQ(player->get_cast_rel_y(), c.y);
    }
}

// Spells 0 and 3 use the ice overlay, 1 and 4 electric, 2 fire and 6 shadow. cast_state 1 shows
// tile 0 and cast_state 2 shows tile 2; in the release, ice and shadow show tile 1 and fire shows
// tile 2.
TEST_F(PlayerLook, TheSpellOverlaysByPhase) {
    place(100, standing_y);
    const struct {
        int spell, cast_state, cast_timer;
        const char* set;
        int tile;
    } cases[] = {
        {0, 1, 0, "ice_magic", 0},      {0, 3, 2, "ice_magic", 1},    {3, 2, 0, "ice_magic", 2},
        {1, 2, 0, "electric_magic", 2}, {4, 1, 0, "electric_magic", 0}, {2, 3, 4, "fire_magic", 2},
        {6, 1, 0, "shadow_magic", 0},   {6, 3, 0, "shadow_magic", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        player->spell = c.spell;
        player->cast_state = c.cast_state;
        player->cast_timer = c.cast_timer;
        body();
        ASSERT_EQ(descs.size(), 2u);
        EXPECT_EQ(descs[1].sequence.tile_set_name, c.set);
        EXPECT_EQ(descs[1].sequence.tile, c.tile);
    }
    // From cast_timer 5 the shadow release shows no overlay, leaving only the body.
    player->cast_timer = 5;
    body();
    EXPECT_EQ(descs.size(), 1u);
}

// Spell 5 is the beam; its descs are the body, a head at the hand, then pieces of 16 pixels.
TEST_F(PlayerLook, TheFireBeamIsLaidInSixteenPixelPieces) {
    place(100, standing_y);
    player->cast_state = Player::releasing;
    player->spell = 5;
    player->cast_timer = 10;
    const struct {
        int look;
        int length;
        std::vector<int> pieces;
    } cases[] = {{0, 40, {0, 16, 24}}, {0, 32, {0, 16}}, {0, 10, {0, -6}}, {0, 16, {0}}, {2, 40, {0, 16, 24}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        player->look = c.look;
        player->beam_length = c.length;
        body();
        const int hx = player->get_cast_rel_x(), hy = player->get_cast_rel_y();
        ASSERT_EQ(descs.size(), 2 + c.pieces.size());
        const bitmap_desc& head = descs[1];
        EXPECT_EQ(head.sequence.tile_set_name, "fire_magic");
        // Looking ahead, the head is tile 3, 32 left and 16 up of the hand, and the pieces run
        // along x, 8 above it. Otherwise the head is tile 4 and the pieces run along y.
        EXPECT_EQ(head.sequence.tile, c.look == 0 ? 3 : 4);
        EXPECT_EQ(head.x, c.look == 0 ? hx - 32 : hx - 16);
        EXPECT_EQ(head.y, c.look == 0 ? hy - 16 : hy - 32);
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const bitmap_desc& piece = descs[2 + i];
            EXPECT_EQ(piece.sequence.tile_set_name, "fire_beam");
            EXPECT_EQ(piece.frame, 10);
            if (c.look == 0) {
                EXPECT_EQ(piece.x, hx + c.pieces[i]);
                EXPECT_EQ(piece.y, hy - 8);
            } else {
                EXPECT_EQ(piece.x, hx - 8);
                EXPECT_EQ(piece.y, hy + c.pieces[i]);
            }
        }
    }
    // Looking up, the head carries flags 0x80 and the pieces run upward, the first starting at -40
    // for a length of 40.
    player->look = Player::look_up;
    player->beam_length = 40;
    body();
    EXPECT_EQ(descs[1].sequence.flags, 0x80);
    EXPECT_EQ(descs[2].y, player->get_cast_rel_y() - 40);
}

// Cells above the floor get flag 1, the water the test names; with it the beam is left out and
// only the body is drawn.
TEST_F(PlayerLook, NoBeamIsDrawnUnderWater) {
    for (int col = 0; col < 20; ++col)
        for (int row = 0; row < floor_row; ++row)
            room.set_flags(col, row, 1);
    place(100, standing_y);
    player->cast_state = Player::releasing;
    player->spell = 5;
    player->cast_timer = 10;
    player->beam_length = 40;
    body();
    EXPECT_EQ(descs.size(), 1u);
}

// Each direction clears the objects, so exactly one missile is there to find.
TEST_F(PlayerLook, AMissileLeavesFromTheHandMirroredFacingLeft) {
    for (const int dir : {2, 6}) {
        SCOPED_TRACE(dir);
        game::clear_objects();
        place(200, standing_y, dir);
        player->cast_state = Player::releasing;
        player->cast_timer = 9;
        player->launch_missile("SNOWBALL", 10);
        ASSERT_EQ(missiles().size(), 1u);
        const ptr<Missile> m = ptr_cast<Missile>(game::get_objects().back());
        ASSERT_TRUE(m);
        // Late in a standing release the hand is at (49, 38): 17 ahead, 22 down.
        EXPECT_EQ(m->x, (dir == 2 ? 217 : 183) * 8);
        EXPECT_EQ(m->y, (standing_y + 22) * 8);
        // The speed argument of 10 becomes dx 40, negated for direction 6; facing left, the hand's
        // 17 is taken away from x instead of added.
        EXPECT_EQ(m->dx, dir == 2 ? 40 : -40);
    }
}

// Three spells are owned with fire equipped. The first draw, with select not held, gives only the
// body, with flag 0x40 set for facing left.
TEST_F(PlayerLook, DrawingMirrorsALeftFacingBodyAndShowsTheSelectionCross) {
    give("ICE_MAGIC");
    give("FIRE_MAGIC");
    give("SHADOW_MAGIC");
    game::get_inventory().equip(item_name_to_num("FIRE_MAGIC"));
    place(100, standing_y, 6);
    // calls refers to the recorder, so it also shows later draws; clearing bitmaps after the step
    // drops anything recorded before the second draw.
    const auto& calls = corvane::test::recorded_world_calls();
    player->draw_subpixel({0, 0, 0, 0}, 1000, 2000);
    ASSERT_EQ(calls.bitmaps.size(), 1u);
    EXPECT_EQ(calls.bitmaps[0].set, "young_ilsea_stand");
    EXPECT_EQ(calls.bitmaps[0].flags & 0x40, 0x40);
    press(key_select);
    step();
    corvane::test::recorded_world_calls().bitmaps.clear();
    player->draw_subpixel({0, 0, 0, 0}, 1000, 2000);
    release(key_select);
    ASSERT_EQ(calls.bitmaps.size(), 4u);
    const struct {
        const char* item;
        int x, y, alpha;
    } expected[] = {{"ICE_MAGIC", -8, 8, 128}, {"FIRE_MAGIC", 56, 8, 255}, {"SHADOW_MAGIC", 24, 40, 128}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& drawn = calls.bitmaps[i + 1];
        const TileSequenceId picture = get_item_seq(expected[i].item);
        EXPECT_EQ(drawn.set, picture.tile_set_name) << expected[i].item;
        EXPECT_EQ(drawn.tile, picture.tile) << expected[i].item;
        EXPECT_EQ(drawn.x, 1000 + expected[i].x * 256) << expected[i].item;
        EXPECT_EQ(drawn.y, 2000 + expected[i].y * 256) << expected[i].item;
        EXPECT_EQ(drawn.alpha, expected[i].alpha) << expected[i].item;
    }
}

// The pack's items table without the electrical spell, read before the pack's own; the
// pack's table again afterwards.
class PlayerLookWithoutASpellItem : public PlayerLook {
protected:
    // Cuts the ELECTRICAL_MAGIC block out of the pack's items.txt, from its header up to and
    // including the newline before the next item.
    PlayerLookWithoutASpellItem() {
        std::string items = data_files.read("items.txt");
        const std::size_t from = items.find("item ELECTRICAL_MAGIC:");
        const std::size_t to = items.find("\nitem ", from);
        EXPECT_NE(from, std::string::npos);
        items.erase(from, to - from + 1);
        // The edited table goes into a temp folder, and that folder is added before the pack so
        // its items.txt is found first.
        table.put("items.txt", items);
        data_files.clear();
        data_files.add_dir_archive(table.folder());
        open_data_files(CORVANE_GAME_DIR);
        use_items_of_the_data_files();
    }
    // Drops the temp folder and rereads the pack's items, so later tests see the full table.
    ~PlayerLookWithoutASpellItem() override {
        data_files.clear();
        open_data_files(CORVANE_GAME_DIR);
        use_items_of_the_data_files();
    }

    // The item_data singleton is reset and the inventory replaced, so both are rebuilt from
    // whichever items table the data files now give.
    static void use_items_of_the_data_files() {
        singleton_helper<item_data>::reset();
        game::get_inventory() = Inventory();
    }

    corvane::test::temp_folder table;
};

// Only ice is owned and electric no longer exists, so the cross draws the body and ice, in the
// left place at -8 pixels.
TEST_F(PlayerLookWithoutASpellItem, TheCrossLeavesTheMissingSpellOutAndLogsItOnce) {
    give("ICE_MAGIC");
    place(100, standing_y);
    press(key_select);
    step();
    // The log is captured after the step, so only errors from the three draws count; a single
    // error over three frames shows the missing name is reported once.
    const corvane::test::log_capture log;
    const auto& calls = corvane::test::recorded_world_calls();
    for (int frame = 0; frame < 3; ++frame) {
        corvane::test::recorded_world_calls().bitmaps.clear();
        player->draw_subpixel({0, 0, 0, 0}, 1000, 2000);
        ASSERT_EQ(calls.bitmaps.size(), 2u);
        const TileSequenceId ice = get_item_seq("ICE_MAGIC");
        EXPECT_EQ(calls.bitmaps[1].set, ice.tile_set_name);
        EXPECT_EQ(calls.bitmaps[1].tile, ice.tile);
        EXPECT_EQ(calls.bitmaps[1].x, 1000 - 8 * 256);
    }
    release(key_select);
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Illegal item name: 'ELECTRICAL_MAGIC'"});
}

// Every tile the heroine's looks name is in the game's content pack.
TEST_F(PlayerLook, EveryTileOfTheLooksIsInThePack) {
    // Collects every (tile set, tile) pair the body table names for both ages and each pose up to
    // landing_hard, plus the overlay and beam tiles, in a set so each pair is checked once.
    corvane::test::log_capture log;
    std::set<std::pair<std::string, int>> tiles;
    for (const bool older : {false, true})
        for (int pose = 0; pose <= Player::landing_hard; ++pose) {
            const player_body_look& look = player_body(older, pose);
            for (const auto& row : look.tiles)
                for (const int tile : row)
                    tiles.insert({look.tile_set, tile});
        }
    for (const int tile : {0, 1, 2})
        tiles.insert({"ice_magic", tile});
    for (const int tile : {0, 2})
        tiles.insert({"electric_magic", tile});
    for (const int tile : {0, 2, 3, 4})
        tiles.insert({"fire_magic", tile});
    for (const int tile : {0, 1})
        tiles.insert({"shadow_magic", tile});
    for (const int tile : {0, 1})
        tiles.insert({"fire_beam", tile});
    for (const auto& [set, tile] : tiles) {
        // Each tile must resolve and have a non-zero length.
        const Tile* found = TileSequenceId(set, tile, 0).get();
        ASSERT_NE(found, nullptr) << set << " " << tile;
        EXPECT_GT(found->get_length(), 0u) << set << " " << tile;
    }
    // These body sets use 64 by 64 pixel tiles.
    for (const char* set : {"young_ilsea_stand", "quest_ilsea_stand", "young_ilsea_crouch", "quest_ilsea_land"}) {
        EXPECT_EQ(get_tile_set(set)->tile_width, 64) << set;
        EXPECT_EQ(get_tile_set(set)->tile_height, 64) << set;
    }
    for (const char* sound : {"step", "low_step", "bubble", "thup", "spell0", "spell1", "zappp", "bangsht",
                              "lightning", "fire00", "low_twang"})
        EXPECT_TRUE(data_files.exists(std::string("sounds/") + sound + ".opus")) << sound;
    // Resolving the tiles and sets must also log no error; the texts are printed if one appears.
    EXPECT_EQ(log.count(log_level::error), 0u) << ::testing::PrintToString(log.texts());
}

} // namespace
} // namespace corvane::tessera::test
