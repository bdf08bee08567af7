/*
 * Saves one object of each actor kind, plus two plain targets, as a game's object list, loads the
 * list back and checks that each object returns with the same dynamic type and x. The lightning's
 * hit set must point at the loaded copy of the second target. The loaded objects are then added to
 * the play state and run and drawn for a hundred steps, and any error line logged fails the test.
 * saved_objects and load_objects write and read the same shape: a count, then each object as an
 * entity reference.
 */
#include "game/actors/boat.h"
#include "game/actors/cloud.h"
#include "game/actors/door.h"
#include "game/actors/dragon.h"
#include "game/actors/frost_particle.h"
#include "game/actors/lightning.h"
#include "game/actors/overland_player.h"
#include "game/actors/transfer_point.h"

#include "saved_actor_fixture.h"
#include "support/log_capture.h"

#include <typeinfo>

namespace corvane::test {
namespace {

using tessera::entity;
using tessera::game;
using tessera::ptr;

class saved_game_test : public saved_actor_test {
protected:
    test_room room_{12, 8};
};

// The object list of a saved game: a count and each object as an entity reference.
std::string saved_objects(const std::vector<ptr<entity>>& objects) {
    return save_stream([&](tessera::serializer& s) {
        s << objects.size();
        for (const ptr<entity>& o : objects)
            s << o;
    });
}

std::vector<ptr<entity>> load_objects(const std::string& stream) {
    tessera::deserializer d(stream, "savegame");
    // The count read first sizes the vector, and each slot is then filled by one entity reference,
    // in the order saved_objects wrote them.
    std::vector<ptr<entity>> objects(std::size_t(d.read_count()));
    for (ptr<entity>& o : objects)
        d >> o;
    EXPECT_EQ(d.remaining(), 0u);
    return objects;
}

TEST_F(saved_game_test, OneObjectOfEachKindLoadsAndPlaysAHundredStepsWithoutAnError) {
    for (int col = 0; col < 12; ++col)
        room_.set_bounds(col, 7, 15);
    for (int row = 0; row < 7; ++row)
        room_.set_bounds(10, row, 15);
    room_.set_code(6, 3, 13);
    room_.enter();
    // Held apart so that the lightning's hit set and entries 8 and 9 of the saved list refer to
    // the very same objects.
    const ptr<entity> pair_of_targets[] = {ptr<entity>(new target(200, 100)), ptr<entity>(new target(40, 200))};
    std::vector<ptr<entity>> saved = {
        tessera::create_door(300, 160, 2, 1, false, "a", 3, "b"),
        tessera::create_overland_player(5 * 32 + 16, 3 * 32 + 16, 2, false),
        tessera::create_transfer_point(7 * 32 + 16, 3 * 32 + 16, -1, {{"area/room", 1}}, false),
        tessera::create_boat(6 * 32 + 16, 3 * 32 + 16),
        tessera::create_dragon(2 * 32 + 16, 2 * 32 + 16),
        ptr<entity>(new tessera::frost_particle(200, 100, -600, 300, 40, true, 0)),
        ptr<entity>(new tessera::lightning(40, 200, 2, 5, 0)),
        ptr<entity>(new tessera::cloud(200, 100, 1)),
        pair_of_targets[0],
        pair_of_targets[1],
    };
    ptr_cast<tessera::door>(saved[0])->open_counter = 20;
    // Entry 6 is the lightning; after loading, its hit set must hold the loaded entry 9, so a
    // reference shared within one stream has to resolve to one loaded object.
    ptr_cast<tessera::lightning>(saved[6])->hit.insert(pair_of_targets[1]);
    const std::vector<ptr<entity>> loaded = load_objects(saved_objects(saved));
    ASSERT_EQ(loaded.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        ASSERT_TRUE(loaded[i]);
        // Dereferencing makes typeid compare the dynamic types, so a kind that loads as its base
        // class fails here.
        EXPECT_EQ(typeid(*loaded[i]), typeid(*saved[i])) << i;
        EXPECT_EQ(loaded[i]->x, saved[i]->x) << i;
    }
    EXPECT_EQ(ptr_cast<tessera::lightning>(loaded[6])->hit.count(loaded[9]), 1u);

    // Collects what is logged while the loaded objects play, so that errors raised during updates
    // or draws can be counted.
    const log_capture log;
    for (const ptr<entity>& o : loaded)
        game::add_object(o);
    for (int i = 0; i < 100; ++i) {
        step();
        for (const ptr<entity>& o : game::get_objects())
            o->draw_subpixel_interpolated(game::get_view(128));
    }
    EXPECT_EQ(log.count(log_level::error), 0u) << testing::PrintToString(log.texts(log_level::error));
    // The door's counter was set to 20 before saving and must have run down to 0 within the
    // hundred steps.
    EXPECT_EQ(ptr_cast<tessera::door>(loaded[0])->open_counter, 0);
    // The frost particle, the lightning and the cloud (entries 5 to 7) must each have died within
    // the hundred steps.
    EXPECT_FALSE(loaded[5]->alive);
    EXPECT_FALSE(loaded[6]->alive);
    EXPECT_FALSE(loaded[7]->alive);
    // The first target must have taken damage during play.
    EXPECT_FALSE(ptr_cast<target>(loaded[8])->hits.empty());
}

} // namespace
} // namespace corvane::test
