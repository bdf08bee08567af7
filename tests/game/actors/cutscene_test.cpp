/*
 * Tests CutsceneInteraction, which reads a cutscene script and runs its commands one step per
 * update, with update returning nonzero once the cutscene ends. Each test feeds keys through the
 * fixture's press and tap, then advances the interaction and checks its text, frame, bubbles, the
 * game's objects, the view and level, and what draw puts on the screen. CutsceneRoom writes a
 * small room pack into a temporary folder and compares the cutscene's picture with game::draw.
 * CutsceneLoop runs the whole screen loop through a clock that presses keys on a chosen read.
 */
#include "game/actors/cutscene_entity.h"
#include "game/actors/cutscene_interaction.h"
#include "game/shell/data_files.h"
#include "game/world/cutscene.h"
#include "game/world/game.h"
#include "game/world/level.h"
#include "game/world/speech_bubble.h"
#include "game/world/tile_fixtures.h"
#include "game/world/tile_sequence_id.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "tile_file_writer.h"

#include "actor_fixture.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

class Cutscenes : public test::actor_fixture {
protected:
    // One step of the loop: input, then the cutscene's update.
    int advance(CutsceneInteraction& c) {
        // Input is stepped first so that keys pressed before this call are seen by the same
        // update.
        step();
        return c.update();
    }

    static std::vector<Entity*> actors() {
        std::vector<Entity*> found;
        for (const ptr<entity>& o : game::get_objects())
            found.push_back(dynamic_cast<Entity*>(o.get()));
        return found;
    }

    // Whether anything but black was drawn in the rows.
    bool rows_drawn(int top, int bottom) const {
        // Rows run from top up to but not including bottom, across the full 640-pixel width; only
        // the low 24 colour bits count.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x)
                if (screen.at(x, y) & 0xFFFFFF)
                    return true;
        return false;
    }
};

TEST_F(Cutscenes, AnEmptyScriptEndsAfterOneUpdate) {
    // In normal mode an empty script finishes on its first update. In test mode it pauses instead,
    // draws nothing and waits for escape.
    CutsceneInteraction normal("", false);
    EXPECT_EQ(advance(normal), 1);
    EXPECT_TRUE(normal.finished);

    CutsceneInteraction review("", true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(advance(review), 0);
    EXPECT_TRUE(review.paused);
    review.draw(0);
    EXPECT_FALSE(rows_drawn(0, 480));
    press(SDLK_ESCAPE);
    EXPECT_EQ(advance(review), 1);
}

TEST_F(Cutscenes, AdvanceWaitsItsCountOfSteps) {
    CutsceneInteraction c("advance 3\nset_text [a]\nadvance 0\nset_text [b]\nadvance\nset_text [c]\n", false);
    for (int i = 1; i <= 3; ++i) {
        advance(c);
        // frame counts steps. For the first three steps "advance 3" holds the script, so no line
        // after it runs.
        EXPECT_EQ(c.frame, i);
        EXPECT_TRUE(c.text_lines.empty()) << i;
    }
    // The fourth step runs on past "advance 0" to the plain "advance".
    advance(c);
    // On the fourth step "set_text [a]" runs but is replaced by "b" in the same step, because
    // "advance 0" does not wait. The plain "advance" waits one step, and the next update runs
    // "set_text [c]" and ends.
    EXPECT_EQ(c.text_lines, std::vector<std::string>{"b"});
    EXPECT_EQ(c.frame, 4);
    EXPECT_EQ(advance(c), 1);
    EXPECT_EQ(c.text_lines, std::vector<std::string>{"c"});
}

TEST_F(Cutscenes, ANegativeAdvanceNeverRunsOut) {
    CutsceneInteraction c("advance -1\nset_text [never]\n", false);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(advance(c), 0);
    EXPECT_TRUE(c.text_lines.empty());
    press(SDLK_ESCAPE);
    // A negative count holds the script for good, so only escape ends it.
    EXPECT_EQ(advance(c), 1);
}

TEST_F(Cutscenes, TheMenuActionEndsWhileABubbleTypes) {
    CutsceneInteraction c("speak * ffffff [A long sentence being typed out]\nadvance 100\n", false);
    advance(c);
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    EXPECT_EQ(game::speech_bubbles[0]->phase, speech_bubble::typing);
    press(SDLK_ESCAPE);
    // Escape ends the cutscene even in the middle of typing out a bubble.
    EXPECT_EQ(advance(c), 1);
}

TEST_F(Cutscenes, TheHintShowsAfterAKeyPressWithoutBubbles) {
    CutsceneInteraction c("advance 100\n", false);
    advance(c);
    c.draw(0);
    EXPECT_FALSE(rows_drawn(456, 474));
    tap(SDLK_LEFT);
    c.update();
    // A key pressed with no bubble shown starts a hint that lasts 1000 ms from the clock's current
    // time.
    EXPECT_EQ(c.hint_until, int(now) + 1000);
    c.draw(0);
    EXPECT_TRUE(rows_drawn(456, 474));
    EXPECT_FALSE(rows_drawn(0, 456));
    now += 1000;
    c.draw(0);
    // The hint is still drawn at exactly hint_until and gone one millisecond later. It occupies
    // only rows 456 to 473.
    EXPECT_TRUE(rows_drawn(456, 474));
    now += 1;
    c.draw(0);
    EXPECT_FALSE(rows_drawn(456, 474));

    // No hint for a key pressed while a bubble is shown.
    CutsceneInteraction talk("speak * ffffff [Hi]\nadvance 100\n", false);
    advance(talk);
    tap(SDLK_LEFT);
    talk.update();
    EXPECT_EQ(talk.hint_until, 0);
}

TEST_F(Cutscenes, SpeakMakesOneBubblePerActor) {
    CutsceneInteraction c("speak * ffffff [Hello]\n", false);
    c.run_step();
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    const speech_bubble& centred = *game::speech_bubbles[0];
    // "*" speaks with no speaker, as a centred, timed bubble without choices, in the colour given
    // in hex.
    EXPECT_FALSE(centred.speaker);
    EXPECT_EQ(centred.text, "Hello");
    EXPECT_EQ(centred.colour, 0xffffff);
    EXPECT_TRUE(centred.timed);
    EXPECT_TRUE(centred.choices.empty());

    CutsceneInteraction two("create a 10 20 speech 0\ncreate a 30 20 speech 0\nset_hot_spot a 4 -8\n"
                            "speak a ff00 [Hi]\n",
                            false);
    two.run_step();
    ASSERT_EQ(game::speech_bubbles.size(), 2u);
    const std::vector<Entity*> a = actors();
    ASSERT_EQ(a.size(), 2u);
    // Two actors created with the same identifier share an actor number, and each gets its own
    // bubble with the hot spot as offset.
    EXPECT_EQ(a[0]->actor_number, a[1]->actor_number);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(game::speech_bubbles[i]->speaker.get(), a[i]);
        EXPECT_EQ(game::speech_bubbles[i]->offset_x, 4);
        EXPECT_EQ(game::speech_bubbles[i]->offset_y, -8);
        EXPECT_EQ(game::speech_bubbles[i]->colour, 0xff00);
    }

    // An unknown speaker still clears the bubbles.
    const corvane::test::log_capture log;
    // The line still counts as executed, and the bubbles are cleared even though the speaker is
    // missing.
    EXPECT_TRUE(two.execute("speak b ffffff [Hi]"));
    EXPECT_TRUE(game::speech_bubbles.empty());
    EXPECT_TRUE(log.has(log_level::error, "Entity identifier not found: 'b'"));
}

TEST_F(Cutscenes, BadLinesAreLoggedAndSkipped) {
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"foo 1 2", "unknown cutscene command 'foo'"},
        {"create a 1 2 speech", "'create' needs id, x, y, tileset, n"},
        {"create a 1 x speech 0", "'create' needs id, x, y, tileset, n"},
        {"kill x", "Entity identifier not found: 'x'"},
        {"kill", "'kill' needs id"},
        {"level", "'level' needs name"},
        {"set_view 1", "'set_view' needs x, y"},
        {"set_scroll", "'set_scroll' needs x, y"},
        {"set_velocity a 1", "'set_velocity' needs id, dx, dy"},
        {"accelerate a", "'accelerate' needs id, ddx, ddy"},
        {"move a 1 q", "'move' needs id, dx, dy"},
        {"set_hot_spot", "'set_hot_spot' needs id, dx, dy"},
        {"set_appearance a speech", "'set_appearance' needs id, tileset, n"},
        {"story_box [no colour]", "'story_box': expected color code"},
        {"speak", "'speak': expected speaker"},
        {"speak * zz [x]", "'speak': expected color code"},
        {"set_text Hello]", "Expected '[' to start string"},
        {"set_text [a\\qb]", "Unrecognized escape code: '\\q'"},
        {"set_text [open", "Unterminated string"},
        {"play_sound", "'play_sound': expected name of sound"},
        {"play_music", "'play_music': expected name of song"},
    };
    for (const auto& c : cases) {
        CutsceneInteraction cutscene("", false);
        const corvane::test::log_capture log;
        // Each bad line is still reported as executed and logs exactly one error, so the script
        // goes on with the next line.
        EXPECT_TRUE(cutscene.execute(c.line)) << c.line;
        EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{c.message}) << c.line;
    }
    // Comments and blank lines say nothing.
    CutsceneInteraction quiet("", false);
    const corvane::test::log_capture log;
    for (const char* line : {"", "   \t", "# a comment", "#also a comment", "  #x y"})
        EXPECT_TRUE(quiet.execute(line));
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(Cutscenes, BracketedTextsEscapeAndRunOn) {
    const auto text_of = [](const std::string& script) {
        CutsceneInteraction c(script, false);
        const corvane::test::log_capture log;
        c.run_step();
        return c.text_lines;
    };
    const std::vector<std::string> two_lines = {"one", "two"};
    // Both an escaped "\n" and a real line break in the brackets start a new line, and a doubled
    // backslash in the script breaks the line as well.
    EXPECT_EQ(text_of("set_text [one\\ntwo]"), two_lines);
    EXPECT_EQ(text_of("set_text [one\ntwo]"), two_lines);
    EXPECT_EQ(text_of("set_text [one\\\\two]"), two_lines);
    EXPECT_EQ(text_of("set_text [a \\] b]"), std::vector<std::string>{"a ] b"});
    // A backslash at a line's end joins the lines.
    EXPECT_EQ(text_of("set_text [one\\\ntwo]"), std::vector<std::string>{"onetwo"});
    // An unterminated text keeps what was read, although an error is logged.
    EXPECT_EQ(text_of("set_text [what was read"), std::vector<std::string>{"what was read"});
    // The command goes on after the line where the text ended.
    EXPECT_EQ(text_of("set_text [a\nb]\nset_text [c]"), std::vector<std::string>{"c"});
}

// The first line holds 34 characters; adding " lazy" would make 39, which exceeds 38, so the break
// comes before "lazy".
TEST_F(Cutscenes, SetTextWrapsAt38) {
    CutsceneInteraction c("set_text [The quick brown fox jumps over the lazy dog and keeps running]", false);
    c.run_step();
    EXPECT_EQ(c.text_lines, (std::vector<std::string>{"The quick brown fox jumps over the", "lazy dog and keeps running"}));
    c.execute("clear_text");
    EXPECT_TRUE(c.text_lines.empty());
}

TEST_F(Cutscenes, CreatedActorsMoveEveryStepInZOrder) {
    CutsceneInteraction c("create a 100 50 speech 0\ncreate b 10 20 speech 1 2 -1 5\nadvance 2\n", false);
    c.run_step();
    const std::vector<Entity*> a = actors();
    ASSERT_EQ(a.size(), 2u);
    // b, created second with z 5, comes first in the object list. Actor numbers follow the order
    // in which identifiers first appear, so a is 0 and b is 1.
    EXPECT_EQ(a[0]->z, 5);
    EXPECT_EQ(a[0]->actor_number, 1);
    EXPECT_EQ(a[1]->actor_number, 0);
    // b was created at (10, 20) with velocity (2, -1) and has already moved once in the step that
    // created it, to (12, 19). The next step takes it to (14, 18).
    EXPECT_EQ(a[0]->x, 12 * 8);
    EXPECT_EQ(a[0]->y, 19 * 8);
    EXPECT_EQ(a[0]->frame, 1);
    c.run_step();
    EXPECT_EQ(a[0]->x, 14 * 8);
    EXPECT_EQ(a[0]->y, 18 * 8);
    EXPECT_EQ(a[1]->x, 100 * 8);
    EXPECT_EQ(a[0]->appearance.tile_set_name, "speech");
    EXPECT_EQ(a[0]->appearance.tile, 1);
}

TEST_F(Cutscenes, ActorCommandsActOnEveryActorOfTheirIdentifier) {
    CutsceneInteraction c("", false);
    for (const char* line : {"create a 0 0 speech 0", "create a 8 0 speech 0", "create b 0 0 speech 0",
                             "set_velocity a 1 2", "accelerate a 1 1", "move b 5 -3", "set_appearance b speech- 2"})
        c.execute(line);
    std::vector<Entity*> a = actors();
    ASSERT_EQ(a.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // set_velocity and accelerate add up: (1, 2) plus (1, 1) gives each a actor (2, 3).
        EXPECT_EQ(a[i]->dx, 2);
        EXPECT_EQ(a[i]->dy, 3);
    }
    EXPECT_EQ(a[2]->x, 5 * 8);
    EXPECT_EQ(a[2]->y, -3 * 8);
    EXPECT_EQ(a[2]->appearance.tile, 2);
    // A trailing "-" on the tile set name mirrors the appearance with flag 0x40; move shifts by
    // pixels, so (5, -3) becomes (40, -24) in eighths.
    EXPECT_EQ(a[2]->appearance.flags, 0x40);
    c.execute("kill a");
    a = actors();
    ASSERT_EQ(a.size(), 1u);
    // kill removes every actor of the identifier, leaving only b.
    EXPECT_EQ(a[0]->actor_number, 1);
    c.execute("kill_all");
    EXPECT_TRUE(actors().empty());
}

TEST_F(Cutscenes, ViewScrollAndLevel) {
    CutsceneInteraction c("set_view 100 50\nset_scroll 2 -1\nadvance 2\n", false);
    c.run_step();
    // The scroll is applied in the same step that set the view, so (100, 50) becomes (102, 49).
    EXPECT_EQ(game::view_x, 102);
    EXPECT_EQ(game::view_y, 49);
    c.run_step();
    EXPECT_EQ(game::view_x, 104);

    // A number read before the error stays.
    const corvane::test::log_capture log;
    // The first number parses before the second fails, so scroll_dx is still set to 7 although an
    // error is logged.
    c.execute("set_scroll 7 x");
    EXPECT_EQ(c.scroll_dx, 7);
    c.execute("level town/hall 32 64");
    ASSERT_TRUE(game::get_level());
    EXPECT_EQ(game::view_x, 32);
    EXPECT_EQ(game::view_y, 64);
    // Without coordinates the view is set to 0.
    c.execute("level town/hall");
    EXPECT_EQ(game::view_x, 0);
    c.execute("no_level");
    EXPECT_FALSE(game::get_level());
    // A room that cannot be loaded costs only its line.
    const std::size_t errors = log.count(log_level::error);
    // The failed load adds one error and leaves the game with no level.
    EXPECT_TRUE(c.execute("level missing/room"));
    EXPECT_EQ(log.count(log_level::error), errors + 1);
    EXPECT_FALSE(game::get_level());
}

TEST_F(Cutscenes, WaitSpeechHoldsTheScriptUntilTheBubblesClose) {
    CutsceneInteraction none("wait_speech\nset_text [go]\n", false);
    none.run_step();
    // With no bubbles showing, wait_speech lets the next line run in the same step.
    EXPECT_EQ(none.text_lines, std::vector<std::string>{"go"});

    CutsceneInteraction c("speak * ffffff [ab]\nwait_speech\nset_text [go]\n", false);
    advance(c);
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    for (int steps = 0; !game::speech_bubbles.empty() && steps < 1000; ++steps) {
        EXPECT_TRUE(c.text_lines.empty());
        advance(c);
    }
    // The step that closed the bubble read no line.
    EXPECT_TRUE(c.text_lines.empty());
    // Only the step after the bubble closed reads the next line.
    advance(c);
    EXPECT_EQ(c.text_lines, std::vector<std::string>{"go"});
}

TEST_F(Cutscenes, TestModePausesAndPlaysAgain) {
    CutsceneInteraction c("create a 0 0 speech 0\nset_text [x]\n", true);
    advance(c);
    EXPECT_TRUE(c.paused);
    ASSERT_EQ(actors().size(), 1u);
    const Entity* first = actors()[0];
    // Fire after the end plays it again: the old actors go, the script makes new ones.
    tap(SDLK_x);
    c.update();
    ASSERT_EQ(actors().size(), 1u);
    EXPECT_NE(actors()[0], first);
    EXPECT_EQ(c.text_lines, std::vector<std::string>{"x"});
    EXPECT_TRUE(c.paused);

    CutsceneInteraction waiting("advance 100\n", true);
    advance(waiting);
    step();
    // In test mode z toggles the pause. While paused the frame does not move, and unpausing lets
    // the same update advance it by one.
    tap(SDLK_z);
    waiting.update();
    EXPECT_TRUE(waiting.paused);
    const int frame = waiting.frame;
    for (int i = 0; i < 5; ++i)
        advance(waiting);
    EXPECT_EQ(waiting.frame, frame);
    tap(SDLK_z);
    waiting.update();
    EXPECT_FALSE(waiting.paused);
    EXPECT_EQ(waiting.frame, frame + 1);
}

// Room "trial/pool" of 32-pixel cells of set "trial_pens", over the content pack: a white
// back layer, a primary map with a red back part at cell (3, 3), a green front part at
// (5, 3) and a door (the pack's picture 0) at (7, 3), a blue front layer cell at (9, 3),
// and water from row 10 down.
class CutsceneRoom : public Cutscenes {
protected:
    // Row 10 of 32-pixel cells, where the water flag starts.
    static constexpr int water_top = 320;

    CutsceneRoom() {
        // Map cells count tiles from 1 with 0 empty, which matches the class comment's colours (3
        // is white, 1 red, 2 green, 4 blue). TileSequenceId and create count from 0, so tile 4 is
        // the fifth colour, the actors' picture.
        folder.put("tilesets/trial_pens.tessera_tileset",
                   tools::encode_tile_set(corvane::test::solid_set(32, {0x00FF0000, 0x0000FF00, 0x00FFFFFF, 0x000000FF,
                                                                        0x00C08040}),
                                          1));
        tools::tile_map_data back = blank_map();
        for (tools::map_cell& c : back.cells)
            c.layers[0] = 3;
        tools::tile_map_data room = blank_map();
        // With one back layer per cell, layers[1] is the front part drawn over actors, which makes
        // (5, 3) the green front part.
        for (tools::map_cell& c : room.cells)
            c.back_count = 1;
        cell(room, 3, 3).layers[0] = 1;
        cell(room, 5, 3).layers[1] = 2;
        cell(room, 7, 3).code = 0x10;
        // The map is 20 by 15 cells, the size of a 640x480 screen; rows 10 to 14 are marked as
        // water.
        for (int y = water_top / 32; y < 15; ++y)
            for (int x = 0; x < 20; ++x)
                cell(room, x, y).flags = 1;
        tools::tile_map_data front = blank_map();
        cell(front, 9, 3).layers[0] = 4;
        folder.put("maps/trial_back.tessera_map", tools::encode_tile_map(back));
        folder.put("maps/trial_room.tessera_map", tools::encode_tile_map(room));
        folder.put("maps/trial_front.tessera_map", tools::encode_tile_map(front));
        folder.put("areas/trial.txt", "room pool:\n"
                                      "    layer trial_back normal\n"
                                      "    layer trial_room primary\n"
                                      "    layer trial_front normal\n"
                                      "    door 0 pool 0 pic 0\n");
        // Lets data_files find the tile set, maps and area under their pack paths.
        data_files.add_dir_archive(folder.folder() + "/");
    }

    // One screen of empty cells of "trial_pens".
    static tools::tile_map_data blank_map() { return corvane::test::screen_map("trial_pens"); }

    static tools::map_cell& cell(tools::tile_map_data& map, int x, int y) {
        // Cells are stored row by row.
        return map.cells[std::size_t(x + y * map.width)];
    }

    // The screen as drawn so far, kept.
    brightloom::bitmap picture() const {
        brightloom::bitmap kept(screen);
        kept.make_unique();
        return kept;
    }

    // The colour of the actors' picture drawn alone with the flags.
    unsigned int drawn_alone(unsigned int flags) const {
        display::draw_bar(0, 0, 640, 480, 0);
        TileSequenceId("trial_pens", 4, 0).draw(0, 0, 0, flags, 255);
        // Pixel (16, 16) is the middle of the 32-pixel tile drawn at the origin.
        return screen.at(16, 16);
    }

    corvane::test::temp_folder folder;
};

TEST_F(CutsceneRoom, TheRoomIsDrawnAsTheGameDrawsItAndActorsUnderWaterAreTinted) {
    CutsceneInteraction c("level trial/pool 16 8\n"
                          "create dry 400 96 trial_pens 4\n"
                          "create wading 448 304 trial_pens 4\n"
                          "create diver 496 400 trial_pens 4\n",
                          false);
    c.run_step();
    ASSERT_TRUE(game::get_level());
    const unsigned int dry = drawn_alone(0);
    const unsigned int tinted = drawn_alone(8);
    // Flag 8 tints the picture the way actors under water are drawn, so the two colours must
    // differ for the later checks to mean anything.
    ASSERT_NE(dry, tinted);

    // A colour no layer uses, so any part the cutscene fails to draw would show.
    display::draw_bar(0, 0, 640, 480, 0x123456);
    c.draw(0);
    const brightloom::bitmap scene = picture();
    // By room position, the view at (16, 8).
    const auto at = [&scene](int x, int y) { return scene[vector<int, 2>(x - 16, y - 8)]; };
    const auto cell_colour = [&at](int column) { return at(column * 32 + 16, 3 * 32 + 16) & 0xFFFFFF; };
    EXPECT_EQ(cell_colour(3), 0xFF0000u);
    EXPECT_EQ(cell_colour(5), 0x00FF00u);
    EXPECT_NE(cell_colour(7), 0xFFFFFFu); // the door
    EXPECT_EQ(cell_colour(9), 0x0000FFu);
    EXPECT_EQ(cell_colour(11), 0xFFFFFFu);
    EXPECT_EQ(at(400 + 16, 96 + 16), dry);
    // wading spans 304 to 335, crossing water_top at 320: above 320 it is drawn dry, below it is
    // tinted.
    EXPECT_EQ(at(448 + 16, water_top - 4), dry);
    EXPECT_EQ(at(448 + 16, water_top + 4), tinted);
    EXPECT_EQ(at(496 + 16, 400 + 16), tinted);

    // The game's picture of the same room, view and actors, below its status bars.
    display::draw_bar(0, 0, 640, 480, 0x654321);
    // The game is drawn at the cutscene's frame so that any animated tiles match.
    game_access::set_frame(c.frame);
    game::draw(game::get_view(0));
    int differing = 0;
    for (int y = 64; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += scene[vector<int, 2>(x, y)] != screen.at(x, y);
    EXPECT_EQ(differing, 0);
}

// Runs the screen with a clock that moves a step on at every look, pressing keys on the way;
// the loop then runs its most steps between two pictures.
class looped : public test::actor_fixture {
protected:
    looped() {
        // Every clock read adds 20 ms and counts as a look. On look press_at the key goes down,
        // and 40 looks later it comes up; with press_at at -1 no key is ever pressed, because
        // looks start at 1.
        game_clock::set_tick_source([this] {
            now += 20;
            if (++looks == press_at)
                press(key);
            if (looks == press_at + 40)
                release(key);
            return now;
        });
    }

    int looks = 0;
    int press_at = -1;
    SDL_Keycode key = SDLK_ESCAPE;
};

using CutsceneLoop = looped;

TEST_F(CutsceneLoop, AStoryBoxLeftWithoutConfirmEndsTheCutscene) {
    game::disable_auto_save();
    CutsceneInteraction c("story_box ff8000 [A box that is skipped.]\nset_text [after]\n", false);
    // Escape arrives while the story box shows. Leaving it without confirming ends the cutscene,
    // so the line after it never runs.
    press_at = 30;
    EXPECT_EQ(c(), 1);
    EXPECT_TRUE(c.finished);
    EXPECT_TRUE(c.text_lines.empty());
}

TEST_F(CutsceneLoop, PlayingPutsTheSessionBack) {
    const auto room = std::make_shared<Level>();
    game::set_level(room);
    game::speech_bubbles.push_back(
        boost::make_shared<speech_bubble>(nullptr, 0, 0, "old", 0, false, nullptr, 0, std::vector<std::string>()));
    press_at = 30;
    // Playing replaces the session's level, objects and bubbles, and afterwards puts the level
    // back, leaves no objects or bubbles, and turns auto-save back on.
    play_cutscene("intro", false);
    EXPECT_EQ(game::get_level(), room);
    EXPECT_TRUE(game::get_objects().empty());
    EXPECT_TRUE(game::speech_bubbles.empty());
    EXPECT_FALSE(game_access::auto_save_disabled());

    game::disable_auto_save();
    // Auto-save is turned back on and the level is kept even when playing throws on an unknown
    // name.
    EXPECT_ANY_THROW(play_cutscene("no such cutscene", false));
    EXPECT_FALSE(game_access::auto_save_disabled());
    EXPECT_EQ(game::get_level(), room);
}

TEST_F(CutsceneLoop, ThePacksCutscenesPlayToTheirEnd) {
    for (const char* name : {"intro", "chapter1a", "chapter1b"}) {
        const corvane::test::log_capture log;
        looks = 0;
        // Escape only when a cutscene would never end.
        press_at = 100000;
        play_cutscene(name, false);
        EXPECT_EQ(log.count(log_level::error), 0u) << name;
        // Each cutscene must end by itself before the escape planned for look 100000, and without
        // logging errors.
        EXPECT_LT(looks, press_at) << name;
    }
}

} // namespace
} // namespace corvane::tessera
