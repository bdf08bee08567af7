/*
 * Tests the overland figure's movement, its boarding of boats and riding of the dragon, transfer
 * points, save loading and round trips, script attributes and drawing. The fixture builds an 8 by
 * 8 overland room, opens input and sets health and mana below their maxima. Each test places a
 * figure, holds keys as pushed SDL key events, and calls play, which runs an input update and one
 * game step per iteration. State is shared through the game's statics: the object list, health and
 * mana, named variables, the queued level and the snapshot request. Looping tests clear the
 * objects, then release the keys and play once more at the end of each case.
 */
#include "game/actors/boat.h"
#include "game/actors/dragon.h"
#include "game/actors/overland_player.h"
#include "game/actors/transfer_point.h"
#include "game/script/value.h"
#include "game/shell/data_files.h"
#include "game/shell/input.h"
#include "game/shell/sdl_system.h"

#include "game/script/lexer.h"
#include "game/script/token_scanner.h"
#include "game/world/level.h"
#include "saved_actor_fixture.h"
#include "support/key_events.h"
#include "support/dummy_video.h"
#include "support/temp_folder.h"

#include <SDL.h>

#include <memory>
#include <optional>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::overland_player;
using tessera::ptr;
using tessera::ptr_cast;
using tessera::transfer_point;

// Map codes as these tests use them: 13 can only be crossed in a boat, 14 only on the dragon, and
// 15 blocks every mode tried below.
constexpr int water_cell = 13;
constexpr int dragon_only = 14;
constexpr int impassable = 15;

// Tile centres in eighth-pixels and pixels.
int centre_units(int tile) {
    // A tile is 32 pixels, or 256 eighth-pixels, so tile 3 centres at 3 * 256 + 128 = 896.
    return tile * 256 + 128;
}
int centre_pixels(int tile) {
    // Tile 3 centres at 3 * 32 + 16 = 112 pixels, which is 896 eighth-pixels, the same point as
    // centre_units(3).
    return tile * 32 + 16;
}

// An 8 x 8 overland room of plain land; keys reach the figure through the game's input.
class overland_test : public saved_actor_test {
protected:
    // The static folder is made once and shared by every test in the run, and the user directory
    // is only pointed at it when nothing set it first.
    overland_test() {
        static const temp_folder settings;
        if (tessera::get_user_dir().empty())
            tessera::get_user_dir() = settings.folder();
        // The dummy video is selected before sdl_system is built, and input is opened and reset
        // before the room is entered, so each test starts with no keys down.
        use_dummy_video();
        sdl_ = std::make_unique<tessera::sdl_system>();
        tessera::Input::open();
        tessera::Input::reset();
        room_.set_room_flags(tessera::Level::overland);
        room_.enter();
        // Health 3 of 50 and mana 1 of 40 sit below their maxima, so the tests that board a boat
        // or mount the dragon can see both refilled.
        game::hp = 3;
        game::mhp = 50;
        game::mp = 1;
        game::mmp = 40;
    }
    // Closes and resets input so that key state does not carry into the next test.
    ~overland_test() override {
        tessera::Input::close();
        tessera::Input::reset();
    }

    // Takes tile coordinates and creates the figure at that tile's pixel centre, on foot and not
    // riding. It then overwrites the mode and adds the figure to the game's objects, so play moves
    // it.
    ptr<overland_player> place(int tx, int ty, int mode = overland_player::on_foot, int direction = 0) {
        const ptr<overland_player> figure = ptr_cast<overland_player>(
            tessera::create_overland_player(centre_pixels(tx), centre_pixels(ty), direction, false));
        figure->mode = mode;
        game::add_object(figure);
        return figure;
    }

    // Adds the entity to the game's objects before casting, so a failed cast still leaves the
    // object in play.
    template <typename T> ptr<T> put(ptr<tessera::entity> thing) {
        game::add_object(thing);
        return ptr_cast<T>(thing);
    }

    static void key(bool down, SDL_Keycode sym) { push_key(down, sym); }
    // Each key pressed is remembered so that release_all can send a key-up for it later.
    void hold(std::initializer_list<SDL_Keycode> keys) {
        for (const SDL_Keycode k : keys) {
            key(true, k);
            held_.push_back(k);
        }
    }
    // Sends a key-up for every held key and forgets them. Looping tests call this before their
    // extra step so the next case starts with nothing held.
    void release_all() {
        for (const SDL_Keycode k : held_)
            key(false, k);
        held_.clear();
    }

    // Input first, then the objects, as in the game's update step.
    static void play(int steps = 1) {
        // Zero or fewer steps runs nothing. Held keys are not re-sent, so a key counts as down
        // until release_all.
        for (int i = 0; i < steps; ++i) {
            tessera::Input::update(nullptr, false);
            step();
        }
    }

    // Steps until the figure stands on a tile centre again; nothing when it never does.
    static std::optional<int> steps_to_next_centre(const overland_player& figure, int limit = 40) {
        // Counting starts at 1 after the first step, so a figure already on a centre must leave it
        // and reach the next one. On foot it moves 32 eighth-pixels a step, so a tile of 256 takes
        // 8 steps.
        for (int steps = 1; steps <= limit; ++steps) {
            play();
            if (figure.at_tile_centre())
                return steps;
        }
        return std::nullopt;
    }

    // Copies out every live object the predicate accepts, in the order the game lists them.
    static std::vector<ptr<tessera::entity>> live(const std::function<bool(const tessera::entity&)>& kind) {
        std::vector<ptr<tessera::entity>> found;
        for (const auto& o : game::get_objects())
            if (kind(*o))
                found.push_back(o);
        return found;
    }
    // Counts live objects whose dynamic type is a boat.
    static std::size_t live_boats() {
        return live([](const tessera::entity& e) { return dynamic_cast<const tessera::boat*>(&e) != nullptr; }).size();
    }
    static std::vector<ptr<tessera::entity>> live_dragons() {
        return live([](const tessera::entity& e) { return dynamic_cast<const tessera::dragon*>(&e) != nullptr; });
    }

    // An 8 by 8 room, so tile columns and rows run from 0 to 7.
    test_room room_{8, 8};

private:
    std::unique_ptr<tessera::sdl_system> sdl_;
    std::vector<SDL_Keycode> held_;
};

// With right and down both held, the figure faces 4 and moves only down, by one 32-unit step.
TEST_F(overland_test, HoldingRightAndDownMovesDown) {
    const ptr<overland_player> figure = place(2, 2);
    hold({SDLK_RIGHT, SDLK_DOWN});
    play();
    EXPECT_EQ(figure->direction, 4);
    EXPECT_EQ(figure->x, centre_units(2));
    EXPECT_EQ(figure->y, centre_units(2) + 32);
}

// Each case fills row 3 with the code its mode can cross and checks how many steps a move of one
// tile takes. Eight steps of 32 on foot and four of 64 in a boat or on the dragon each cover 256.
// The mode must stay unchanged afterwards.
TEST_F(overland_test, AMoveTakesEightStepsOnFootAndFourByBoatOrDragon) {
    struct mode_case {
        int mode;
        int code;
        int steps;
    };
    for (const mode_case c : {mode_case{overland_player::on_foot, 0, 8}, mode_case{overland_player::in_boat, water_cell, 4},
                              mode_case{overland_player::riding, 0, 4}}) {
        SCOPED_TRACE(c.mode);
        // Clearing the objects drops the previous case's figure, so only one figure responds to
        // the keys.
        game::clear_objects();
        for (int col = 0; col < 8; ++col)
            room_.set_code(col, 3, c.code);
        const ptr<overland_player> figure = place(2, 3, c.mode);
        hold({SDLK_RIGHT});
        EXPECT_EQ(steps_to_next_centre(*figure), c.steps);
        EXPECT_EQ(figure->x, centre_units(3));
        EXPECT_EQ(figure->y, centre_units(3));
        EXPECT_EQ(figure->mode, c.mode);
        release_all();
        play();
    }
}

// The water tile to the right blocks a figure on foot. Over three steps it turns to face 2 but
// stays on its centre.
TEST_F(overland_test, WaterWithoutABoatOnlyTurnsTheFigure) {
    room_.set_code(3, 2, water_cell);
    const ptr<overland_player> figure = place(2, 2, overland_player::on_foot, 0);
    hold({SDLK_RIGHT});
    play(3);
    EXPECT_EQ(figure->direction, 2);
    EXPECT_EQ(figure->x, centre_units(2));
    EXPECT_EQ(figure->y, centre_units(2));
}

// Stepping onto the boat's tile removes the boat, puts the figure in it and fills health and mana
// to 50 and 40.
TEST_F(overland_test, WalkingOntoABoatBoardsItWithFullHealthAndMana) {
    room_.set_code(3, 2, water_cell);
    const ptr<tessera::boat> b = put<tessera::boat>(tessera::create_boat(centre_pixels(3), centre_pixels(2)));
    const ptr<overland_player> figure = place(2, 2);
    hold({SDLK_RIGHT});
    EXPECT_EQ(steps_to_next_centre(*figure), 8);
    EXPECT_FALSE(b->alive);
    EXPECT_EQ(figure->mode, overland_player::in_boat);
    EXPECT_EQ(game::hp, 50);
    EXPECT_EQ(game::mp, 40);
}

// The figure starts in a boat on the water tile and steers onto land. Its first step moves 64 and
// it lands on foot, while the boat's pixel position is stored in boat_x and boat_y and a snapshot
// is requested. One boat is live afterwards. The next step moves only 32, at walking speed, and
// adds no further boat.
TEST_F(overland_test, SteeringAshoreLeavesTheBoatAtTheLastWaterCentre) {
    room_.set_code(2, 2, water_cell);
    const ptr<overland_player> figure = place(2, 2, overland_player::in_boat);
    hold({SDLK_RIGHT});
    play();
    EXPECT_EQ(figure->mode, overland_player::on_foot);
    EXPECT_EQ(figure->x, centre_units(2) + 64);
    EXPECT_EQ(game::var("boat_x"), centre_pixels(2));
    EXPECT_EQ(game::var("boat_y"), centre_pixels(2));
    EXPECT_TRUE(tessera::game_access::snapshot_requested());
    ASSERT_EQ(live_boats(), 1u);
    play();
    EXPECT_EQ(figure->x, centre_units(2) + 96);
    EXPECT_EQ(live_boats(), 1u);
}

// The figure starts on row 1, next to both column 3 and the top row. After one step, a figure that
// left its centre has started the move. Riding, it refuses 15 and the step up into row 0, but
// crosses 14 and water. On foot it refuses 14 and may step up, and a boat refuses 15.
TEST_F(overland_test, TheDragonFliesOverAllButTheHighestPeaksAndNeverIntoTheTopRow) {
    struct pass_case {
        int mode;
        int code;
        SDL_Keycode key;
        bool moves;
    };
    const pass_case cases[] = {
        {overland_player::riding, impassable, SDLK_RIGHT, false}, {overland_player::riding, dragon_only, SDLK_RIGHT, true},
        {overland_player::riding, water_cell, SDLK_RIGHT, true},       {overland_player::riding, 0, SDLK_UP, false},
        {overland_player::on_foot, dragon_only, SDLK_RIGHT, false}, {overland_player::on_foot, 0, SDLK_UP, true},
        {overland_player::in_boat, impassable, SDLK_RIGHT, false},
    };
    for (const pass_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " code " << c.code);
        game::clear_objects();
        room_.set_code(3, 1, c.code);
        const ptr<overland_player> figure = place(2, 1, c.mode);
        hold({c.key});
        play();
        EXPECT_NE(figure->at_tile_centre(), c.moves);
        release_all();
        play();
    }
}

// Dismounting is refused over water, where the figure stays riding. Over the tile coded 12, the x
// key, still held from the first figure, starts dismounting on the first step. After 31 more steps
// the timer reads 31 and no dragon exists. The 32nd step sets the figure on foot with the timer at
// 0 and leaves one dragon on its tile. The dragon's position is stored in pixels and a snapshot is
// requested.
TEST_F(overland_test, DismountingWorksOnlyOverLowLandAndLeavesADragonAfterThirtyTwoSteps) {
    room_.set_code(2, 2, water_cell);
    room_.set_code(3, 3, 12);
    const ptr<overland_player> over_water = place(2, 2, overland_player::riding);
    hold({SDLK_x});
    play();
    EXPECT_EQ(over_water->mode, overland_player::riding);

    game::clear_objects();
    const ptr<overland_player> figure = place(3, 3, overland_player::riding);
    play();
    EXPECT_EQ(figure->mode, overland_player::dismounting);
    release_all();
    play(31);
    EXPECT_EQ(figure->mode, overland_player::dismounting);
    EXPECT_EQ(figure->timer, 31);
    EXPECT_TRUE(live_dragons().empty());
    play();
    EXPECT_EQ(figure->mode, overland_player::on_foot);
    EXPECT_EQ(figure->timer, 0);
    const auto dragons = live_dragons();
    ASSERT_EQ(dragons.size(), 1u);
    EXPECT_EQ(dragons[0]->x, centre_units(3));
    EXPECT_EQ(dragons[0]->y, centre_units(3));
    EXPECT_EQ(game::var("dragon_x"), centre_pixels(3));
    EXPECT_EQ(game::var("dragon_y"), centre_pixels(3));
    EXPECT_TRUE(tessera::game_access::snapshot_requested());
}

// Pressing x on the dragon's tile removes the dragon, starts mounting and refills health and mana.
// Mounting holds for 31 more steps and turns to riding on the next. Unlike dismounting, this
// requests no snapshot.
TEST_F(overland_test, MountingTakesTheDragonAndFlysAfterThirtyTwoSteps) {
    const ptr<tessera::dragon> d = put<tessera::dragon>(tessera::create_dragon(centre_pixels(4), centre_pixels(4)));
    const ptr<overland_player> figure = place(4, 4);
    hold({SDLK_x});
    play();
    EXPECT_FALSE(d->alive);
    EXPECT_EQ(figure->mode, overland_player::mounting);
    EXPECT_EQ(game::hp, 50);
    EXPECT_EQ(game::mp, 40);
    release_all();
    play(31);
    EXPECT_EQ(figure->mode, overland_player::mounting);
    play();
    EXPECT_EQ(figure->mode, overland_player::riding);
    EXPECT_FALSE(tessera::game_access::snapshot_requested());
}

// Riding onto a boat takes 4 steps, removes the boat and leaves the figure in it, with no dragon
// left behind.
TEST_F(overland_test, ADragonArrivingOnABoatBoardsItAndLeavesNoDragon) {
    room_.set_code(3, 2, water_cell);
    const ptr<tessera::boat> b = put<tessera::boat>(tessera::create_boat(centre_pixels(3), centre_pixels(2)));
    const ptr<overland_player> figure = place(2, 2, overland_player::riding);
    hold({SDLK_RIGHT});
    EXPECT_EQ(steps_to_next_centre(*figure), 4);
    EXPECT_FALSE(b->alive);
    EXPECT_EQ(figure->mode, overland_player::in_boat);
    EXPECT_TRUE(live_dragons().empty());
}

TEST_F(overland_test, ATransferPointSendsTheFigureToTheDestinationOfTheSideEntered) {
    struct side_case {
        SDL_Keycode key;
        int dx, dy;
        const char* level;
    };
    // The point sits next to the figure on the side each key moves toward. Moving down or right
    // selects the first destination, "a/first" with entry 1. Moving up or left selects "b/second"
    // with entry 2.
    for (const side_case c : {side_case{SDLK_DOWN, 0, 1, "a/first"}, side_case{SDLK_RIGHT, 1, 0, "a/first"},
                              side_case{SDLK_UP, 0, -1, "b/second"}, side_case{SDLK_LEFT, -1, 0, "b/second"}}) {
        SCOPED_TRACE(c.level);
        game::clear_objects();
        // Empties the level queue before each case, so a queued level can only come from this
        // case's move.
        game::queue_level("", 0);
        put<transfer_point>(tessera::create_transfer_point(centre_pixels(3 + c.dx), centre_pixels(3 + c.dy), -1,
                                                           {{"a/first", 1}, {"b/second", 2}}, false));
        const ptr<overland_player> figure = place(3, 3);
        hold({c.key});
        play();
        EXPECT_EQ(tessera::game_access::queued_level(), c.level);
        EXPECT_EQ(tessera::game_access::queued_entry(), c.level[0] == 'a' ? 1 : 2);
        // After one step the figure is off its centre, so it had already started moving onto the
        // point.
        EXPECT_FALSE(figure->at_tile_centre());
        release_all();
        play();
    }
}

TEST_F(overland_test, TransferPointsServeTheirOwnKindOfTravellerOnly) {
    struct serve_case {
        int mode;
        bool flying;
        int code;
        bool queues;
        bool moves;
    };
    // The cases cover each traveller against each kind of point. A non-flying point serves a
    // figure on foot, and a flying point serves a rider. A mismatched traveller queues nothing but
    // still moves, while a boat facing a point on water neither queues nor moves. A figure on foot
    // still queues the level when the point's tile is coded 15, even though the figure stays put.
    const serve_case cases[] = {
        {overland_player::on_foot, false, 0, true, true},      {overland_player::in_boat, false, water_cell, false, false},
        {overland_player::riding, false, 0, false, true},      {overland_player::riding, true, 0, true, true},
        {overland_player::on_foot, true, 0, false, true},      {overland_player::on_foot, false, impassable, true, false},
    };
    for (const serve_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flying " << c.flying << " code " << c.code);
        game::clear_objects();
        game::queue_level("", 0);
        // A boat must start on water, so the start tile is water only for that mode.
        room_.set_code(2, 2, c.mode == overland_player::in_boat ? water_cell : 0);
        room_.set_code(3, 2, c.code);
        put<transfer_point>(
            tessera::create_transfer_point(centre_pixels(3), centre_pixels(2), -1, {{"area/room", 4}}, c.flying));
        const ptr<overland_player> figure = place(2, 2, c.mode);
        hold({SDLK_RIGHT});
        play();
        EXPECT_EQ(tessera::game_access::queued_level(), c.queues ? "area/room" : "");
        EXPECT_NE(figure->at_tile_centre(), c.moves);
        release_all();
        play();
    }
}

TEST_F(overland_test, ASideWithoutALevelQueuesNothingAndTheFigureMovesOn) {
    // A point with no destinations queues nothing and lets the figure take its ordinary 32-unit
    // step.
    put<transfer_point>(tessera::create_transfer_point(centre_pixels(3), centre_pixels(2), -1, {}, false));
    const ptr<overland_player> figure = place(2, 2);
    hold({SDLK_RIGHT});
    play();
    EXPECT_EQ(tessera::game_access::queued_level(), "");
    EXPECT_EQ(figure->x, centre_units(2) + 32);
}

// A room whose step script counts its runs in the game variable "steps" and keeps the
// map code it was given in "step_code".
std::shared_ptr<tessera::Level> counting_steps_room(const tessera::TileMap* map) {
    // The lexer turns the script text into tokens. The scanner then skips the room's name and the
    // colon, so the block it accepts holds only the room's body.
    boost::container::vector<tessera::token> tokens;
    tessera::lex("room r:\n    overland\n    on step:\n        $steps = $steps + 1\n        $step_code = arg\n",
                 tokens, "room.txt");
    tessera::token_scanner scanner(tokens);
    scanner.accept_name();
    scanner.accept_name();
    scanner.accept_symbol(":");
    auto room = std::make_shared<tessera::Level>("", nullptr, tessera::token_scanner(scanner.accept_block()));
    // The level shares the map passed in, so a code set on the test room is what the step script
    // receives as its argument.
    room->map = map;
    return room;
}

TEST_F(overland_test, ArrivalRecordsTheTileAndRunsTheStepScriptExceptOnTheDragon) {
    // The tile west of the start is coded 0x21, so the step script can be seen to receive that
    // code.
    room_.set_code(3, 4, 0x21);
    game::set_level(counting_steps_room(game::level_map));
    // Both modes arrive on the same tile. The tile variables record tile coordinates 3 and 4 with
    // direction 6 either way, but only the figure on foot runs the step script once with the
    // tile's code.
    for (const int mode : {int(overland_player::on_foot), int(overland_player::riding)}) {
        SCOPED_TRACE(mode);
        game::clear_objects();
        game::var("steps") = 0;
        const ptr<overland_player> figure = place(4, 4, mode);
        hold({SDLK_LEFT});
        ASSERT_TRUE(steps_to_next_centre(*figure));
        EXPECT_EQ(game::var("overland_player_x"), 3);
        EXPECT_EQ(game::var("overland_player_y"), 4);
        EXPECT_EQ(game::var("overland_player_dir"), 6);
        if (mode == overland_player::on_foot) {
            EXPECT_EQ(game::var("steps"), 1);
            EXPECT_EQ(game::var("step_code"), 0x21);
        } else {
            EXPECT_EQ(game::var("steps"), 0);
        }
        release_all();
        play();
    }
}

TEST_F(overland_test, NoMoveLeavesTheMapOrStartsWithoutAHeldDirection) {
    // At column 0 facing 4, no key means no turn and no move. Holding left turns the figure to
    // face 6, but the map edge keeps x on the column-0 centre.
    const ptr<overland_player> figure = place(0, 4, overland_player::on_foot, 4);
    play(3);
    EXPECT_EQ(figure->direction, 4);
    hold({SDLK_LEFT});
    play(3);
    EXPECT_EQ(figure->direction, 6);
    EXPECT_EQ(figure->x, centre_units(0));
}

TEST_F(overland_test, AFigureSavedOffTheTileLatticeEndsItsStepOnTheNextCentre) {
    // The figure is moved 10 units right and 5 up of its centre, and no key is held. Its move
    // still ends after 8 steps on the next centre in its facing, tile 3, with y back on row 2's
    // centre and the arrival recorded as tile 3.
    const ptr<overland_player> figure = place(2, 2, overland_player::on_foot, 2);
    figure->x = centre_units(2) + 10;
    figure->y = centre_units(2) - 5;
    EXPECT_EQ(steps_to_next_centre(*figure), 8);
    EXPECT_EQ(figure->x, centre_units(3));
    EXPECT_EQ(figure->y, centre_units(2));
    EXPECT_EQ(game::var("overland_player_x"), 3);
}

TEST_F(overland_test, OlderSavesStartOnFootWithTheTimerAtZeroAndBadStatesAreRefused) {
    // Writes an overland_player object with the same three leading values, 800, 1600 and -1,
    // followed by the given fields under the given save version.
    const auto figure_stream = [](int version, std::vector<int> fields) {
        return save_stream(
            [&](tessera::serializer& s) {
                begin_first_object(s, "overland_player");
                s << 800 << 1600 << -1;
                for (const int f : fields)
                    s << f;
            },
            version);
    };
    // At version 8 only the direction is read and the mode defaults to on foot. At version 14 the
    // direction and mode are read and the timer is 0. At version 20 the timer is also read, and x
    // is loaded as the stored 800.
    const ptr<overland_player> v8 = load_one<overland_player>(figure_stream(8, {6}));
    ASSERT_TRUE(v8);
    EXPECT_EQ(v8->direction, 6);
    EXPECT_EQ(v8->mode, overland_player::on_foot);
    const ptr<overland_player> v14 = load_one<overland_player>(figure_stream(14, {2, 3}));
    ASSERT_TRUE(v14);
    EXPECT_EQ(v14->mode, overland_player::mounting);
    EXPECT_EQ(v14->timer, 0);
    const ptr<overland_player> v20 = load_one<overland_player>(figure_stream(20, {4, 4, 17}));
    ASSERT_TRUE(v20);
    EXPECT_EQ(v20->timer, 17);
    EXPECT_EQ(v20->x, 800);
    // A direction of 8 or -1, or a mode of 5 or -1, makes reading throw deserializer::error. Mode
    // 4 loaded above.
    for (const auto& bad : {std::vector<int>{8, 0, 0}, std::vector<int>{-1, 0, 0}, std::vector<int>{0, 5, 0},
                            std::vector<int>{0, -1, 0}}) {
        const std::string stream = figure_stream(20, bad);
        tessera::deserializer d(stream, "savegame");
        EXPECT_THROW(d.read_object_ptr(), tessera::deserializer::error);
    }
}

TEST_F(overland_test, SavesKeepEveryOverlandKind) {
    // A dismounting figure with timer 9 survives a round trip with its direction, mode, timer and
    // position intact.
    const ptr<overland_player> figure = place(1, 2, overland_player::dismounting, 6);
    figure->timer = 9;
    const ptr<overland_player> figure_back = round_trip(figure);
    EXPECT_EQ(figure_back->direction, 6);
    EXPECT_EQ(figure_back->mode, overland_player::dismounting);
    EXPECT_EQ(figure_back->timer, 9);
    EXPECT_EQ(figure_back->y, figure->y);

    const ptr<transfer_point> point = ptr_cast<transfer_point>(
        tessera::create_transfer_point(10, 20, 4, {{"a/b", 1}, {"c/d", 2}, {"e/f", 3}, {"g/h", -4}}, true));
    const ptr<transfer_point> point_back = round_trip(point);
    EXPECT_EQ(point_back->destinations, point->destinations);
    EXPECT_TRUE(point_back->flying);
    EXPECT_EQ(point_back->flag_id, 4);

    // A version 15 transfer point is written as three leading values and four name and entry
    // pairs, with no flying value. It loads as not flying and keeps its fourth side.
    const std::string v15 = save_stream(
        [&](tessera::serializer& s) {
            begin_first_object(s, "transfer_point");
            s << 80 << 160 << -1;
            for (const auto& side : point->destinations)
                s << side.first << side.second;
        },
        15);
    const ptr<transfer_point> old = load_one<transfer_point>(v15);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->flying);
    EXPECT_EQ(old->destinations[3], (transfer_point::destination{"g/h", -4}));

    // Boats and dragons are created at pixel positions and stored in eighth-pixels, so 7 and 9
    // pixels read back as 56 and 72.
    const ptr<tessera::boat> b = round_trip(ptr_cast<tessera::boat>(tessera::create_boat(7, 9)));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->x, 56);
    const ptr<tessera::dragon> d = round_trip(ptr_cast<tessera::dragon>(tessera::create_dragon(7, 9)));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->y, 72);
}

TEST_F(overland_test, TransferPointSidesFollowTheNumberOfDestinationsGiven) {
    using sides = std::array<transfer_point::destination, 4>;
    const transfer_point::destination a{"a/a", 1}, b{"b/b", 2}, c{"c/c", 3}, d{"d/d", 4}, e{"e/e", 5};
    // No destinations leaves every side empty, and one destination fills all four sides. Two or
    // three fill the sides as a, b, b, a, so a third is ignored. Four fill the sides in order, and
    // any beyond four are dropped.
    const std::pair<std::vector<transfer_point::destination>, sides> cases[] = {
        {{}, sides{}},
        {{a}, sides{a, a, a, a}},
        {{a, b}, sides{a, b, b, a}},
        {{a, b, c}, sides{a, b, b, a}},
        {{a, b, c, d}, sides{a, b, c, d}},
        {{a, b, c, d, e}, sides{a, b, c, d}},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ptr_cast<transfer_point>(tessera::create_transfer_point(0, 0, -1, given, false))->destinations,
                  expected)
            << given.size() << " destinations";
}

TEST_F(overland_test, CreatingTheFigureClearsTheTimedEffects) {
    // The six timed-effect variables are set to 30 so that their reset to 0 by creating the figure
    // is visible.
    const char* const effects[] = {"player_radiance", "player_resistance", "player_morph",
                                   "player_stealth",  "player_power",      "player_shadow"};
    for (const char* effect : effects)
        game::var(effect) = 30;
    // Passing true creates the figure riding, facing the given direction, with flag -1 and timer
    // 0. It is not added to the object list, which stays at zero objects.
    const ptr<overland_player> figure =
        ptr_cast<overland_player>(tessera::create_overland_player(48, 80, 4, true));
    for (const char* effect : effects)
        EXPECT_EQ(game::var(effect), 0) << effect;
    EXPECT_EQ(figure->mode, overland_player::riding);
    EXPECT_EQ(figure->direction, 4);
    EXPECT_EQ(figure->flag_id, -1);
    EXPECT_EQ(figure->timer, 0);
    EXPECT_TRUE(figure->is_always_active());
    EXPECT_EQ(tessera::game_access::object_count(), 0u);
}

TEST_F(overland_test, ScriptsReadAndSetHealthAndManaThroughTheFigure) {
    const ptr<overland_player> figure = place(1, 1);
    // The hp method reads game::hp. Calling mp with an argument returns 1, the value held before
    // the call. Setting the attributes writes game::hp and game::mp.
    EXPECT_EQ(figure->call_method(qstring("hp"), {}).to_int(), 3);
    EXPECT_EQ(figure->call_method(qstring("mp"), {tessera::value(5)}).to_int(), 1);
    figure->set_attribute(qstring("hp"), tessera::value(21));
    figure->set_attribute(qstring("mp"), tessera::value(22));
    EXPECT_EQ(game::hp, 21);
    EXPECT_EQ(game::mp, 22);
    // Script positions are in pixels. x reads 48 for tile 1, and setting y to 7 stores 56
    // eighth-pixels.
    EXPECT_EQ(figure->call_method(qstring("x"), {}).to_int(), centre_pixels(1));
    figure->set_attribute(qstring("y"), tessera::value(7));
    EXPECT_EQ(figure->y, 56);
}

TEST_F(overland_test, TheFigureIsDrawnFromTheSetOfItsModeFacingItsDirection) {
    struct look_case {
        int mode;
        int direction;
        bool between;
        const char* set;
        int tile;
        int flags;
    };
    // On foot and mounting draw from "overland_ilsea", a boat from "overland_boat" and riding from
    // "overland_dragon". The tile depends on mode and direction, and on foot also on being between
    // centres. Cases facing 6 carry flags 0x40, while the others carry 0.
    const look_case cases[] = {
        {overland_player::on_foot, 0, false, "overland_ilsea", 4, 0},
        {overland_player::on_foot, 2, false, "overland_ilsea", 0, 0},
        {overland_player::on_foot, 6, true, "overland_ilsea", 1, 0x40},
        {overland_player::on_foot, 4, true, "overland_ilsea", 3, 0},
        {overland_player::mounting, 3, false, "overland_ilsea", 2, 0},
        {overland_player::in_boat, 0, false, "overland_boat", 5, 0},
        {overland_player::in_boat, 6, false, "overland_boat", 1, 0x40},
        {overland_player::riding, 6, true, "overland_dragon", 0, 0x40},
        {overland_player::riding, 4, false, "overland_dragon", 0, 0},
    };
    // Fixes the frame at 5 so that each drawn bitmap can be checked for it.
    tessera::game_access::set_frame(5);
    for (const look_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " direction " << c.direction);
        const ptr<overland_player> figure = place(1, 1, c.mode, c.direction);
        // Moving 32 units right puts the figure between centres, which changes the tile chosen on
        // foot but leaves the riding tile at 0.
        if (c.between)
            figure->x += 32;
        const std::vector<drawn_bitmap> drawn = draw(*figure, 512, 768);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].set, c.set);
        EXPECT_EQ(drawn[0].tile, c.tile);
        EXPECT_EQ(drawn[0].flags, c.flags);
        EXPECT_EQ(drawn[0].x, 512);
        EXPECT_EQ(drawn[0].y, 768);
        EXPECT_EQ(drawn[0].frame, 5);
        EXPECT_EQ(drawn[0].alpha, 255);
    }
}

TEST_F(overland_test, BoatsAndDragonsLieOnTheMapAndAlwaysStayActive) {
    const ptr<tessera::entity> b = tessera::create_boat(10, 10);
    const ptr<tessera::entity> d = tessera::create_dragon(10, 10);
    // The boat lies at depth 0 and the dragon at 1, and both stay active.
    EXPECT_EQ(b->get_z(), 0);
    EXPECT_EQ(d->get_z(), 1);
    EXPECT_TRUE(b->is_always_active());
    EXPECT_TRUE(d->is_always_active());
    const std::vector<drawn_bitmap> drawn = draw(*b, 4, 8);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].set, "overland_boat");
    EXPECT_EQ(drawn[0].tile, 4);
    // The dragon is drawn as a single bar 32 * 256 units square in colour 0x00FF00, and a transfer
    // point draws nothing.
    draw(*d, 4, 8);
    ASSERT_EQ(calls().bars.size(), 1u);
    EXPECT_EQ(calls().bars[0].w, 32 * 256);
    EXPECT_EQ(calls().bars[0].h, 32 * 256);
    EXPECT_EQ(calls().bars[0].colour, 0x00FF00u);
    EXPECT_TRUE(draw(*tessera::create_transfer_point(0, 0, -1, {}, false)).empty());
}

} // namespace
} // namespace corvane::test
