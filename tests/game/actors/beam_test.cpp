/*
 * Drives beams in a floor room: launching, the box a beam covers, growth until something blocks
 * it, life span, burning targets on frames that are multiples of 8, sparks from a grounded
 * downward light beam, drawing in 16-pixel pieces, and saving. Tests step the world and read beams
 * back from the game's object list. run sets the frame counter before each step, so behaviour that
 * depends on the frame can be predicted. The spark tests load the game's own missile kinds, while
 * another fixture loads the test kinds, which lack the spark, to check the logged error.
 */
#include "game/actors/beam.h"
#include "game/actors/missile.h"
#include "game/actors/missile_data.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"

#include "actor_data.h"
#include "floor_room_fixture.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <algorithm>
#include <memory>

namespace corvane::test {
namespace {

using tessera::Beam;
using tessera::game;
using tessera::game_access;
using tessera::Missile;
using tessera::ptr;
using tessera::ptr_cast;

// Damage types the recorded hits carry: a light beam's burns report 2 and a fire beam's report 6.
constexpr int light = 2;
constexpr int fire = 6;

class beam_test : public floor_room_test {
protected:
    beam_test() { room_.enter(); }

    // Returns the newest object, which is the beam just launched, or null when the list is empty.
    static ptr<Beam> launched() {
        const auto objects = game::get_objects();
        return objects.empty() ? nullptr : ptr_cast<Beam>(objects.back());
    }

    // Returns every game object that casts to a missile. A lone beam yields none here, so the
    // count is the number of sparks thrown.
    static std::vector<ptr<Missile>> sparks() {
        std::vector<ptr<Missile>> out;
        for (const ptr<tessera::entity>& o : game::get_objects())
            if (const ptr<Missile> m = ptr_cast<Missile>(o))
                out.push_back(m);
        return out;
    }

    // Steps with the frame counter running from the given frame.
    static void run(int steps, int from_frame) {
        for (int i = 0; i < steps; ++i) {
            game_access::set_frame(from_frame + i);
            step();
        }
    }
};

TEST_F(beam_test, LaunchersAddABeamOfTheirKindAtThePoint) {
    struct launch_case {
        void (*launch)(int, int, int);
        int direction;
        int kind;
        bool vertical;
    };
    for (const launch_case c : {launch_case{tessera::launch_light_beam, 2, Beam::light, false},
                                launch_case{tessera::launch_light_beam, 4, Beam::light, true},
                                launch_case{tessera::launch_fire_beam, 0, Beam::fire, true},
                                launch_case{tessera::launch_fire_beam, 6, Beam::fire, false}}) {
        SCOPED_TRACE(c.direction);
        // Positions are stored in eighths of a pixel, so (100, 50) reads back as (800, 400). A new
        // beam has length 16, age 0 and no flag, draws at depth 21 and is not collidable.
        // Directions 0 and 4 are vertical, 2 and 6 horizontal.
        c.launch(100, 50, c.direction);
        const ptr<Beam> beam = launched();
        ASSERT_TRUE(beam);
        EXPECT_EQ(std::vector<int>({beam->x, beam->y, beam->flag_id, beam->kind, beam->direction, beam->age,
                                    beam->length}),
                  std::vector<int>({800, 400, -1, c.kind, c.direction, 0, 16}));
        EXPECT_EQ(beam->vertical, c.vertical);
        EXPECT_EQ(beam->get_z(), 21);
        EXPECT_FALSE(beam->is_collidable());
    }
}

TEST_F(beam_test, TheBoxStartsAtThePositionAndReachesTheLengthInTheDirection) {
    struct box_case {
        int direction;
        int width, height, x_offset, y_offset;
    };
    // Direction 0 runs up, 2 right, 4 down and 6 left. The 16-pixel cross width is centred with an
    // offset of 8. The offset along the axis equals the length when the beam runs toward lower
    // coordinates and is 0 otherwise.
    for (const box_case c : {box_case{0, 16, 40, 8, 40}, box_case{2, 40, 16, 0, 8}, box_case{4, 16, 40, 8, 0},
                             box_case{6, 40, 16, 40, 8}}) {
        SCOPED_TRACE(c.direction);
        Beam beam(100, 100, Beam::light, c.direction);
        beam.length = 40;
        EXPECT_EQ(
            std::vector<int>({beam.get_width(), beam.get_height(), beam.get_x_offset(), beam.get_y_offset()}),
            std::vector<int>({c.width, c.height, c.x_offset, c.y_offset}));
    }
}

TEST_F(beam_test, LightBeamsEndAtTheirSixtyFourthUpdateAndFireBeamsAtTheirThirtySecond) {
    for (const auto& [kind, life] : {std::pair{int(Beam::light), 64}, {int(Beam::fire), 32}}) {
        SCOPED_TRACE(kind);
        game::clear_objects();
        // After life - 1 steps the beam is still alive, and the next step brings its age to life
        // and ends it.
        tessera::launch_beam(100, 100, kind, 2);
        const ptr<Beam> beam = launched();
        step(life - 1);
        EXPECT_TRUE(beam->alive);
        step();
        EXPECT_FALSE(beam->alive);
        EXPECT_EQ(beam->age, life);
    }
}

TEST_F(beam_test, ABeamGrowsThirtyTwoPixelsAStepAndStopsFlushAgainstWhatBlocksIt) {
    // Walls in columns 1 and 10, a ceiling along the top row.
    lay_out(room_, -1, 1);
    lay_out(room_, -1, 10);
    for (int col = 0; col < 16; ++col)
        room_.set_bounds(col, 0, 15);
    struct grow_case {
        int x, y, direction;
        std::vector<int> lengths;
    };
    // Each step adds 32 to the starting 16 until the far end meets a blocker. Down from y 40 stops
    // at 184, ending at pixel 224. Right from x 100 stops at 220, at pixel 320 where column 10
    // begins. Left stops at 36, against column 1, which ends at pixel 64. Up from y 60 stops at
    // 28, against the ceiling row ending at pixel 32.
    const grow_case cases[] = {{100, 40, 4, {48, 80, 112, 144, 176, 184, 184}},
                               {100, 200, 2, {48, 80, 112, 144, 176, 208, 220, 220}},
                               {100, 200, 6, {36, 36}},
                               {100, 60, 0, {28, 28}}};
    for (const grow_case& c : cases) {
        SCOPED_TRACE(c.direction);
        game::clear_objects();
        tessera::launch_light_beam(c.x, c.y, c.direction);
        const ptr<Beam> beam = launched();
        std::vector<int> lengths;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            step();
            lengths.push_back(beam->length);
        }
        EXPECT_EQ(lengths, c.lengths);
    }
}

TEST_F(beam_test, BeamsBurnEverythingInThemEveryEighthFrameOnceOldEnough) {
    struct burn_case {
        int kind;
        int first_burning_age;
        target::hit hit;
    };
    // Light burns for damage 10 of type light starting at age 17, fire for 8 of type fire starting
    // at age 9. Targets of alignment 1 and 3 are burned alike.
    for (const burn_case c : {burn_case{Beam::light, 17, {10, light}}, burn_case{Beam::fire, 9, {8, fire}}}) {
        SCOPED_TRACE(c.kind);
        game::clear_objects();
        tessera::launch_beam(100, 100, c.kind, 2);
        const ptr<target> player_side = add_target(180, 100, 1);
        const ptr<target> monster = add_target(130, 100, 3);
        const ptr<target> out_of_line = add_target(180, 150);
        // Age a at frame a - 1: the frames that are multiples of 8 come at ages 9, 17, 25.
        run(c.first_burning_age - 1, 0);
        EXPECT_TRUE(monster->hits.empty());
        // Frames from first_burning_age - 1 through first_burning_age + 14 include exactly two
        // multiples of 8 (16 and 24 for light, 8 and 16 for fire), so each target in line takes
        // two hits.
        run(16, c.first_burning_age - 1);
        const std::vector<target::hit> twice = {c.hit, c.hit};
        EXPECT_EQ(player_side->hits, twice);
        EXPECT_EQ(monster->hits, twice);
        EXPECT_TRUE(out_of_line->hits.empty());
    }
}

// With the game's own missile kinds; a missile's kind reads its tile set, which needs SDL.
class beam_spark_test : public beam_test {
protected:
    beam_spark_test() {
        // The data files are opened only once per process, and the static keeps later fixtures
        // from opening them again.
        static const bool pack = (tessera::open_data_files(CORVANE_GAME_DIR), true);
        (void)pack;
        use_dummy_video();
        sdl = std::make_unique<tessera::sdl_system>();
    }

    std::unique_ptr<tessera::sdl_system> sdl;
};

TEST_F(beam_spark_test, ALightBeamOnTheFloorThrowsALightSparkUpEveryEighthFrameAfterAgeSixteen) {
    tessera::launch_light_beam(100, 10, 4);
    const ptr<Beam> beam = launched();
    // From y 10, sixteen steps take the length to 214, so its end rests at pixel 224. No spark has
    // come yet, because the age has not passed 16.
    run(16, 0);
    EXPECT_EQ(beam->length, 214);
    EXPECT_TRUE(sparks().empty());
    std::vector<int> thrown_at;
    for (int frame = 16; frame < 40; ++frame) {
        const std::size_t before = sparks().size();
        run(1, frame);
        if (sparks().size() != before)
            thrown_at.push_back(frame);
    }
    // Sparks appear on frames 16, 24 and 32, the multiples of 8 after the age passes 16.
    EXPECT_EQ(thrown_at, (std::vector<int>{16, 24, 32}));
    const ptr<Missile> spark = sparks().front();
    EXPECT_EQ(spark->info().name, "LIGHT_SPARK");
    EXPECT_EQ(spark->alignment, 0);
    EXPECT_GE(spark->dx, -6 * 4);
    // The spark's sideways speed is only checked to lie within plus or minus 24.
    EXPECT_LE(spark->dx, 6 * 4);
}

TEST_F(beam_spark_test, TheSparkStartsAtTheBeamsLowerEnd) {
    const ptr<Beam> beam(new Beam(100, 10, Beam::light, 4));
    beam->length = 214;
    beam->age = 20;
    game::add_object(beam);
    run(1, 8);
    ASSERT_EQ(sparks().size(), 1u);
    // The lower end is y 10 + 214 = 224 pixels, which is 1792 in eighths. The spark keeps the
    // beam's x and starts with dy -24.
    EXPECT_EQ(sparks()[0]->y, 8 * 224);
    EXPECT_EQ(sparks()[0]->x, 8 * 100);
    EXPECT_EQ(sparks()[0]->dy, -6 * 4);
}

TEST_F(beam_spark_test, OnlyADownwardLightBeamThatCannotGrowThrowsSparks) {
    struct spark_case {
        int kind, direction, y;
    };
    // A beam still growing; a fire beam; a light beam up against the ceiling.
    for (const spark_case c :
         {spark_case{Beam::light, 4, 10}, spark_case{Beam::fire, 4, 204}, spark_case{Beam::light, 0, 20}}) {
        game::clear_objects();
        const ptr<Beam> beam(new Beam(100, c.y, c.kind, c.direction));
        beam->age = 20;
        beam->length = 20;
        game::add_object(beam);
        run(1, 8);
        EXPECT_TRUE(sparks().empty()) << c.kind << " " << c.direction;
    }
}

// With the test missile kinds, which have no "LIGHT_SPARK".
class beam_without_sparks_test : public beam_test {
protected:
    // Brings in the test data files, whose missile list has no LIGHT_SPARK.
    actor_data data;
};

TEST_F(beam_without_sparks_test, AMissingSparkKindIsLoggedAndTheBeamBurnsOn) {
    const log_capture log;
    // Standing on the floor.
    const ptr<Beam> beam(new Beam(100, 208, Beam::light, 4));
    beam->age = 20;
    game::add_object(beam);
    const ptr<target> t = add_target(100, 210);
    // At frame 8 and age 20 the beam tries to throw a spark and logs the unknown name, yet the
    // target at (100, 210) inside the beam is still burned once.
    run(1, 8);
    EXPECT_TRUE(sparks().empty());
    EXPECT_EQ(t->hits.size(), 1u);
    const std::vector<std::string> errors = log.texts(log_level::error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Illegal missile name: 'LIGHT_SPARK'"), errors.end())
        << testing::PrintToString(errors);
}

TEST_F(beam_test, PiecesRunFromTheStartOfTheBoxTheLastFlushWithTheFarEnd) {
    struct draw_case {
        int kind, direction, length;
        const char* set;
        int tile;
        std::vector<int> offsets;
    };
    // Pieces are placed every 16 from the box start, and the last is moved back to length - 16 so
    // it ends at the far end. So 50 gives 0, 16, 32, 34; 16 gives only 0; and 10 gives 0 and -6.
    // Horizontal beams use tile 0 and vertical ones tile 1.
    const draw_case cases[] = {{Beam::light, 2, 48, "light_beam", 0, {0, 16, 32}},
                               {Beam::light, 6, 50, "light_beam", 0, {0, 16, 32, 34}},
                               {Beam::fire, 4, 16, "fire_beam", 1, {0}},
                               {Beam::fire, 0, 10, "fire_beam", 1, {0, -6}},
                               {Beam::light, 4, 33, "light_beam", 1, {0, 16, 17}}};
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.length);
        Beam beam(100, 100, c.kind, c.direction);
        beam.length = c.length;
        beam.age = 5;
        const std::vector<drawn_bitmap> drawn = draw(beam, 1000, 2000);
        std::vector<int> offsets;
        for (const drawn_bitmap& b : drawn) {
            EXPECT_EQ(b.set, c.set);
            EXPECT_EQ(b.tile, c.tile);
            EXPECT_EQ(b.frame, 5);
            EXPECT_EQ(b.flags, 0);
            EXPECT_EQ(b.alpha, 255);
            EXPECT_EQ(beam.vertical ? b.x : b.y, beam.vertical ? 1000 : 2000);
            // Drawn positions are in 256ths of a pixel from the given origin, measured along the
            // beam's axis.
            offsets.push_back(((beam.vertical ? b.y - 2000 : b.x - 1000)) / 256);
        }
        EXPECT_EQ(offsets, c.offsets);
    }
}

TEST_F(beam_test, AHugeSavedBeamDrawsNoMorePiecesThanTheScreenHolds) {
    Beam beam(100, 100, Beam::light, 2);
    // A length of 2 to the 30th, as a saved beam could hold, must still draw only about a screen's
    // worth: more than 640 / 16 pieces but fewer than 200.
    beam.length = 1 << 30;
    const std::vector<drawn_bitmap> drawn = draw(beam, 100 * 256, 100 * 256);
    EXPECT_GT(drawn.size(), 640u / 16);
    EXPECT_LT(drawn.size(), 200u);
}

TEST_F(beam_test, SavedBeamsComeBackWithTheirFieldsAndDeriveTheirAxis) {
    const ptr<Beam> original(new Beam(40, 50, Beam::fire, 0));
    original->age = 12;
    original->length = 77;
    // The saved x and y come back as 320 and 400 eighths. Whether the beam is vertical is not read
    // from the record but derived from direction 0.
    const ptr<Beam> back = round_trip(original);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<int>(
                  {back->x, back->y, back->flag_id, back->kind, back->direction, back->age, back->length}),
              std::vector<int>({320, 400, -1, Beam::fire, 0, 12, 77}));
    EXPECT_TRUE(back->vertical);
    for (const auto& [direction, vertical] : {std::pair{4, true}, {2, false}, {6, false}}) {
        // A hand-written record in the order x, y, flag, kind, direction, age, length shows that
        // direction 4 loads as vertical while 2 and 6 load as horizontal.
        const ptr<Beam> written = load_one<Beam>(save_stream([direction = direction](tessera::serializer& s) {
            begin_first_object(s, "beam");
            s << 80 << 160 << -1 << 0 << direction << 30 << 90;
        }));
        ASSERT_TRUE(written);
        EXPECT_EQ(std::vector<int>({written->kind, written->direction, written->age, written->length}),
                  std::vector<int>({0, direction, 30, 90}));
        EXPECT_EQ(written->vertical, vertical) << direction;
    }
}

} // namespace
} // namespace corvane::test
