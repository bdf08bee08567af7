/*
 * Exercises the base entity through test_entity, with each test run in the world_test fixture. The
 * tests cover positions kept in eighths of a pixel and their pixel, cell and screen readings;
 * script methods and attributes; the level flag tied to flag_id; drawing that logs exceptions and
 * copes with extreme numbers; speech bubbles; the save record; and cell queries against a test
 * room. Screen positions come back in 1/256 pixel, which is 32 times the eighths stored in x and
 * y.
 */
#include "game/script/deserializer.h"
#include "game/script/scripting_error.h"
#include "game/script/serializable_class.h"
#include "game/script/serializer.h"
#include "game/script/string_object.h"
#include "game/script/value.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "support/dummy_video.h"
#include "game/world/speech_bubble.h"
#include "support/log_capture.h"
#include "support/test_entity.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>

namespace corvane::test {
namespace {

using tessera::game;
using tessera::ptr;
using tessera::value;
using tessera::value_vector;

using entity_test = world_test;

TEST_F(entity_test, ConstructorStoresPositionInEighthsAndSetsTheFlag) {
    // The constructor takes pixels and stores eighths: 10 becomes 80 and 20 becomes 160. The
    // previous position is set to the same values, so the first draw has nothing to interpolate
    // from.
    const ptr<test_entity> plain(new test_entity(10, 20));
    EXPECT_EQ(plain->x, 80);
    EXPECT_EQ(plain->y, 160);
    EXPECT_EQ(plain->prev_x, 80);
    EXPECT_EQ(plain->prev_y, 160);
    EXPECT_TRUE(plain->alive);
    EXPECT_FALSE(game::get_level_flag(5));

    // A third argument gives a flag id, and building the entity sets that level flag at once.
    const ptr<test_entity> flagged(new test_entity(10, 20, 5));
    EXPECT_TRUE(game::get_level_flag(5));
    EXPECT_TRUE(flagged->get_flag());
}

TEST_F(entity_test, PixelTimesEightWrapsLikeA32BitNumber) {
    // Multiplying by 8 wraps modulo 2^32. INT_MAX * 8 keeps the low bits 0xFFFFFFF8, which is -8,
    // and INT_MIN * 8 leaves 0.
    const ptr<test_entity> e(new test_entity(INT_MAX, INT_MIN));
    EXPECT_EQ(e->x, -8);
    EXPECT_EQ(e->y, 0);
    // The attribute takes pixels too: 0x20000000 * 8 is 2^32, which wraps to 0.
    e->set_attribute(corvane::qstring("x"), value(0x20000000));
    EXPECT_EQ(e->x, 0);
}

TEST_F(entity_test, PixelCoordinatesRoundDownAndCellsTruncate) {
    const ptr<test_entity> e(new test_entity(0, 0));
    struct row {
        int x;
        int pixel;
        int tile;
    };
    // The pixel is the floor of eighths / 8, so -1 gives -1 and -9 gives -2. The cell truncates
    // toward zero instead, so both of those still read cell 0, while -264 reads -1.
    for (const row r : {row{-1, -1, 0}, row{-264, -33, -1}, row{-9, -2, 0}, row{263, 32, 1}}) {
        e->x = r.x;
        EXPECT_EQ(e->call_method(corvane::qstring("x"), {}).to_int(), r.pixel) << r.x;
        EXPECT_EQ(e->get_tile_x(), r.tile) << r.x;
    }
}

TEST_F(entity_test, ScreenPositionRoundsStillEntitiesAndInterpolatesMovingOnes) {
    const ptr<test_entity> e(new test_entity(0, 0));
    struct row {
        int prev, now, fraction, screen;
    };
    // A still entity is rounded to a whole pixel: 4 eighths is half a pixel, which rounds up to
    // 256, and 3 eighths rounds down to 0. A moving one is interpolated without rounding: from 0
    // to 8 at fraction 128 it lies halfway, at 4 eighths, which is 128.
    for (const row r : {row{4, 4, 0, 256}, row{3, 3, 200, 0}, row{0, 8, 128, 128}, row{0, 8, 256, 256}}) {
        e->prev_x = r.prev;
        e->x = r.now;
        EXPECT_EQ(e->get_screen_x({0, 0, 0, r.fraction}), r.screen) << r.prev << " " << r.now;
    }
    // INT_MAX - INT_MIN does not fit an int, so the interpolation must not overflow on the way.
    // Only the final INT_MAX * 32 is cut to 32 bits.
    e->prev_y = INT_MIN;
    e->y = INT_MAX;
    EXPECT_EQ(e->get_screen_y({0, 0, 0, 256}), int(std::int64_t(INT_MAX) * 32));
}

TEST_F(entity_test, ScriptMethodsAnswerInPixelsOnAnOffsetEntity) {
    // Left is x - x_offset = 95 and right is left + width = 115. Top is y - y_offset = 20 and
    // bottom is top + height = 60.
    const ptr<test_entity> e(new test_entity(100, 50, 3));
    e->width = 20;
    e->height = 40;
    e->x_offset = 5;
    e->y_offset = 30;
    const auto call = [&](const char* name) { return e->call_method(corvane::qstring(name), {}); };
    EXPECT_EQ(call("x").to_int(), 100);
    EXPECT_EQ(call("y").to_int(), 50);
    EXPECT_EQ(call("left").to_int(), 95);
    EXPECT_EQ(call("right").to_int(), 115);
    EXPECT_EQ(call("top").to_int(), 20);
    EXPECT_EQ(call("bottom").to_int(), 60);
    EXPECT_EQ(call("flag_id").to_int(), 3);
    EXPECT_EQ(call("flag").to_int(), 1);
    EXPECT_EQ(call("alignment").to_int(), 0);
    EXPECT_EQ(call("class_name").to_string(), "");
    // Deactivating kills the entity and clears its level flag, so the flag then reads 0.
    EXPECT_EQ(call("deactivate").to_int(), 0);
    EXPECT_FALSE(e->alive);
    EXPECT_FALSE(game::get_level_flag(3));
    EXPECT_EQ(call("flag").to_int(), 0);

    const ptr<test_entity> d(new test_entity(0, 0, 4));
    d->call_method(corvane::qstring("die"), {});
    EXPECT_FALSE(d->alive);
    EXPECT_TRUE(game::get_level_flag(4)); // dying keeps the flag; deactivating clears it
}

TEST_F(entity_test, DefaultOffsetsAreHalfTheSizeTruncated) {
    class wide : public tessera::entity {
    public:
        wide() : entity(0, 0, -1) {}
        // Only the width is overridden here, yet the x, y and visual offsets and z all come out as
        // 33 / 2 = 16.
        void draw_subpixel(const game::view&, int, int) const override {}
        int get_width() const override { return 33; }
    };
    const ptr<wide> e(new wide);
    EXPECT_EQ(e->get_x_offset(), 16);
    EXPECT_EQ(e->get_y_offset(), 16);
    EXPECT_EQ(e->get_vis_x_offset(), 16);
    EXPECT_EQ(e->get_z(), 16);
}

TEST_F(entity_test, SpeakReplacesTheBubbles) {
    // Bubbles lay their text out in the game's outline font.
    static const bool fonts = (tessera::open_data_files(CORVANE_GAME_DIR), true);
    ASSERT_TRUE(fonts);
    corvane::test::use_dummy_video();
    const tessera::sdl_system sdl;
    const ptr<test_entity> e(new test_entity(0, 0));
    const ptr<test_entity> listener(new test_entity(0, 0));
    // An old bubble is planted first, so each speak can be seen to replace it rather than add to
    // it.
    game::speech_bubbles.push_back(boost::shared_ptr<tessera::speech_bubble>(
        new tessera::speech_bubble(e, 0, 0, "old", 0, false, nullptr, 0, {})));

    // With only the text, speak removes the bubbles and adds none.
    e->call_method(corvane::qstring("speak"), {value("hi")});
    EXPECT_TRUE(game::speech_bubbles.empty());

    e->call_method(corvane::qstring("speak"), {value("hello"), value(0xff8000)});
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    const auto& two = *game::speech_bubbles[0];
    EXPECT_EQ(two.speaker.get(), e.get());
    EXPECT_EQ(two.text, "hello");
    EXPECT_EQ(two.colour, 0xff8000);
    // With text and colour, the bubble is untimed and has no listener and no choices.
    EXPECT_FALSE(two.timed);
    EXPECT_FALSE(two.notify_target);
    EXPECT_TRUE(two.choices.empty());

    e->call_method(corvane::qstring("speak"),
                   {value("pick"), value(0xffffff), value(listener), value(7), value("yes"), value(12)});
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    const auto& many = *game::speech_bubbles[0];
    EXPECT_EQ(many.notify_target.get(), listener.get());
    EXPECT_EQ(many.notify_code, 7);
    // Arguments from the fifth one on become choices, each turned into text, so 12 becomes "12".
    EXPECT_EQ(many.choices, (std::vector<std::string>{"yes", "12"}));

    // A listener that is not an entity is no listener.
    e->call_method(corvane::qstring("speak"),
                   {value("a"), value(1), value("not an entity"), value(2), value(3)});
    ASSERT_EQ(game::speech_bubbles.size(), 1u);
    EXPECT_FALSE(game::speech_bubbles[0]->notify_target);
}

TEST_F(entity_test, FlagAttributesFollowTheFlagId) {
    const ptr<test_entity> none(new test_entity(0, 0));
    // With no flag id (-1), setting the flag does nothing and flag -1 stays clear.
    none->set_attribute(corvane::qstring("flag"), value(1));
    EXPECT_FALSE(game::get_level_flag(-1));
    EXPECT_EQ(none->flag_id, -1);

    const ptr<test_entity> e(new test_entity(0, 0, 6));
    // Moving the flag id to -1 leaves the old flag 6 set.
    e->set_attribute(corvane::qstring("flag_id"), value(-1));
    EXPECT_EQ(e->flag_id, -1);
    EXPECT_TRUE(game::get_level_flag(6));

    // Moving to a new id sets that flag. Any entity value counts as true for the flag attribute.
    e->set_attribute(corvane::qstring("flag_id"), value(8));
    EXPECT_TRUE(game::get_level_flag(8));
    e->set_attribute(corvane::qstring("flag"), value(0));
    EXPECT_FALSE(game::get_level_flag(8));
    e->set_attribute(corvane::qstring("flag"), value(e));
    EXPECT_TRUE(game::get_level_flag(8));
}

TEST_F(entity_test, AttributesMoveWithoutTouchingThePreviousPosition) {
    const ptr<test_entity> e(new test_entity(1, 2));
    // Script moves leave prev_x and prev_y alone, so until preupdate copies the current position
    // into them, a draw interpolates from the old spot.
    e->set_attribute(corvane::qstring("x"), value(10));
    e->set_attribute(corvane::qstring("y"), value(-3));
    EXPECT_EQ(e->x, 80);
    EXPECT_EQ(e->y, -24);
    EXPECT_EQ(e->prev_x, 8);
    EXPECT_EQ(e->prev_y, 16);
    e->preupdate();
    EXPECT_EQ(e->prev_x, 80);
    EXPECT_EQ(e->prev_y, -24);
}

TEST_F(entity_test, UnknownNamesRaiseAndChangeNothing) {
    const ptr<test_entity> e(new test_entity(1, 2, 3));
    EXPECT_THROW(e->call_method(corvane::qstring("no_such_method"), {}), tessera::scripting_error);
    EXPECT_THROW(e->set_attribute(corvane::qstring("no_such_attribute"), value(5)), tessera::scripting_error);
    // A text value for x also throws. After all three failures the position, flag id and life are
    // unchanged.
    EXPECT_THROW(e->set_attribute(corvane::qstring("x"), value("text")), std::exception);
    EXPECT_EQ(e->x, 8);
    EXPECT_EQ(e->y, 16);
    EXPECT_EQ(e->flag_id, 3);
    EXPECT_TRUE(e->alive);
}

TEST_F(entity_test, AThrowingDrawIsLoggedAndTheOthersStillDraw) {
    const ptr<test_entity> bad(new test_entity(0, 0));
    const ptr<test_entity> good(new test_entity(2, 3));
    bad->throws_on_draw = true;
    log_capture log;
    // The bad entity's exception is caught and logged with its type name, so the loop goes on to
    // the good one.
    for (const auto& e : {bad, good})
        e->draw_subpixel_interpolated({0, 0, 0, 0});
    EXPECT_TRUE(log.has(log_level::error,
                        std::string("Exception in ") + typeid(test_entity).name() + "::draw_subpixel..."));
    EXPECT_EQ(good->draws, 1);
    // The good entity draws at pixel 2 minus test_entity's offset of 16, in 1/256 pixel, and
    // likewise for y.
    EXPECT_EQ(good->last_draw_x, (2 - 16) * 256);
    EXPECT_EQ(good->last_draw_y, (3 - 16) * 256);
}

// Under the sanitizers: no 32-bit overflow on the way, whatever the position and box.
TEST_F(entity_test, AnObjectFarOutWithAHugeBoxStillDraws) {
    const ptr<test_entity> e(new test_entity(0, 0));
    // Both positions, less an offset of 2^29 pixels, lie far below the int range, and the drawn
    // position comes out as INT32_MIN.
    e->x = e->prev_x = (INT32_MIN / 32) + 1;
    e->y = e->prev_y = INT32_MAX / 32;
    e->width = e->height = 1 << 30;
    e->x_offset = e->y_offset = 1 << 29;
    e->draw_subpixel_interpolated({0, 0, 0, 0});
    EXPECT_EQ(e->draws, 1);
    EXPECT_EQ(e->last_draw_x, INT32_MIN);
    EXPECT_EQ(e->last_draw_y, INT32_MIN);
}

TEST_F(entity_test, SaveRecordRoundTripsWithoutSettingTheFlagAgain) {
    const ptr<test_entity> e(new test_entity(10, 20, 5));
    std::string stream;
    {
        tessera::serializer s(stream, "entity test");
        s.write_object_ptr(e);
    }
    // The stream must end with exactly this five-byte entity record.
    const std::string record("\xD0\x00\xA0\x01\x05", 5);
    ASSERT_GE(stream.size(), record.size());
    EXPECT_EQ(stream.substr(stream.size() - record.size()), record);

    // The flag is cleared before loading, so a set flag afterwards would show that loading had set
    // it again.
    game::set_level_flag(5, false);
    tessera::deserializer d(stream, "entity test");
    const auto loaded = tessera::ptr_cast<test_entity>(d.read_object_ptr());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->x, 80);
    EXPECT_EQ(loaded->y, 160);
    EXPECT_EQ(loaded->prev_x, 80);
    EXPECT_EQ(loaded->prev_y, 160);
    EXPECT_EQ(loaded->flag_id, 5);
    EXPECT_TRUE(loaded->alive);
    EXPECT_FALSE(game::get_level_flag(5));
}

TEST_F(entity_test, EntityReferencesKeepIdentityAndNullAndRefuseOtherObjects) {
    const ptr<tessera::entity> e(new test_entity(1, 2));
    const ptr<tessera::entity> none;
    std::string stream;
    {
        tessera::serializer s(stream, "entity test");
        // The same entity is written twice around a null, and then an object that is not an
        // entity.
        s << e << none << e;
        s.write_object_ptr(ptr<tessera::object>(new tessera::string_object("not an entity")));
    }
    tessera::deserializer d(stream, "entity test");
    ptr<tessera::entity> first, second(new test_entity(0, 0)), third;
    d >> first >> second >> third;
    ASSERT_TRUE(first);
    // Both references to one entity load as a single shared object, and the null overwrites second
    // even though second already held an entity.
    EXPECT_EQ(first, third);
    EXPECT_FALSE(second);
    ptr<tessera::entity> kept = first;
    try {
        // The fourth object is a string_object, which cannot go into an entity pointer. The read
        // throws and kept keeps its old value.
        d >> kept;
        ADD_FAILURE();
    } catch (const tessera::deserializer::error& error) {
        EXPECT_STREQ(error.what(), "deserialized object has incorrect type");
    }
    EXPECT_EQ(kept, first);
}

TEST_F(entity_test, CellQueriesReadTheCurrentRoomAndNothingWithoutOne) {
    const ptr<test_entity> e(new test_entity(40, 40));
    // With no current room, both queries answer false.
    EXPECT_FALSE(e->is_underwater());
    EXPECT_FALSE(e->is_in_lava());

    test_room room(4, 4);
    // Cell (1, 1) gets flag 1 and cell (1, 2) gets flag 16. The entity at pixel (40, 40) lies in
    // the first of these.
    room.set_flags(1, 1, 1);
    room.set_flags(1, 2, 16);
    room.enter();
    EXPECT_TRUE(e->is_underwater());
    EXPECT_FALSE(e->is_in_lava());
    e->y = 8 * 48; // the lowest box row 48 + 16 - 1 = 63 is still in row 1
    EXPECT_FALSE(e->is_in_lava());
    e->y = 8 * 49;
    // At y 49 the lowest box row is 64, which reaches row 2 with its flag 16.
    EXPECT_TRUE(e->is_in_lava());
}

} // namespace
} // namespace corvane::test
