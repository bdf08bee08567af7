/*
 * Tests the creature base class through test_creature, a subclass whose size, layers, facing, side
 * and dying answer each test sets directly. Hits are expected to spray blood or a bubble, set a
 * tint timer, or, when lethal, either start a 32-step dying phase or burst into gibs at once.
 * Gibs, pixel hit tests and drawing all read the layers from get_bitmap_descs. Radiance and lava
 * damage depend on the frame number, and the saved fields are checked both by round trip and by
 * reading older stream versions. Each test reads results from the game's object list in insertion
 * order, through particles().
 */
#include "game/actors/creature.h"

#include "game/actors/bubble.h"
#include "game/actors/particle.h"
#include "game/script/scripting_error.h"
#include "game/script/serializable_class.h"
#include "game/sound/sound.h"

#include "game/actors/actor_data.h"
#include "game/actors/saved_actor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {
namespace {

using tessera::bitmap_desc;
using tessera::creature;
using tessera::particle;
using tessera::ptr;
using tessera::TileSequenceId;

// Tile numbers in the "shape32" set. The ContainsPixel cases show that opaque_tile covers all
// 32x32 pixels, left_half_tile its left 16 columns and corner_pixel_tile only its top-left pixel,
// while faint_tile has no pixel that counts.
constexpr int opaque_tile = 0;
constexpr int left_half_tile = 1;
constexpr int corner_pixel_tile = 2;
constexpr int faint_tile = 3;

// A creature whose size, look, facing and dying answer are set by the test; it keeps a
// tally of its deaths and of the harm done to it.
class test_creature : public creature {
public:
    // Positions are given in pixels, but the tests read x and y back in eighths of a pixel, so 12
    // becomes 96. The size defaults to 32x32, the same as the tiles.
    test_creature(int px, int py, int w = 32, int h = 32) : creature(px, py, -1), width(w), height(h) {}
    // Used when a saved stream names "test_creature", through the registration below.
    explicit test_creature(tessera::deserializer& d) : creature(d) {}

    tessera::bitmap_descs get_bitmap_descs() const override { return layers; }
    bool is_facing_right() const override { return facing_right; }
    void handle_death() override { ++deaths; }
    bool is_dying() const override { return dying; }
    int get_gib_type() const override { return gib_type; }
    int get_width() const override { return width; }
    int get_height() const override { return height; }
    int get_alignment() const override { return side; }
    // Records each hit instead of applying it, so tests can compare the {amount, type} pairs.
    void take_damage(int amount, int type) override { hits.push_back({amount, type}); }

    // Exposes burst_into_gibs to the tests. The scatter check in TheDyingPhaseEnds shows that
    // speed scales an outward push proportional to each piece's pixel offset from the centre.
    void burst(const std::string& medium, const std::string& name, int speed) {
        burst_into_gibs(medium, name, speed);
    }

    // One layer of the shape tile set.
    void show(int tile, int lx = 0, int ly = 0, int flags = 0, bool tintable = true, int frame = 0) {
        // Offsets lx and ly are local pixels; the draw test sees them scaled by 256. Each call
        // adds one layer, drawn and hit-tested in call order.
        layers.push_back({TileSequenceId("shape32", tile, flags), lx, ly, frame, tintable});
    }

    tessera::bitmap_descs layers;
    bool facing_right = true;
    bool dying = false;
    int gib_type = 0;
    int width = 32;
    int height = 32;
    // Returned as the alignment. The radiance cases show that two equal nonzero sides spare each
    // other, while side 0 burns everyone.
    int side = 0;
    int deaths = 0;
    std::vector<target::hit> hits;
};

// Registers the type by name so that round_trip and load_one can rebuild a test_creature from a
// stream.
const tessera::serializable_class<test_creature> test_creature_class("test_creature");

class creature_test : public saved_actor_test {
protected:
    actor_data data;

    // With the defaults the creature is centred on pixel (100, 100), so its 32 pixels span 84 to
    // 115 on each axis.
    static ptr<test_creature> make(int px = 100, int py = 100, int w = 32, int h = 32) {
        return ptr<test_creature>(new test_creature(px, py, w, h));
    }

    // Keeps the object list's order, so tests can index drops and gibs by when they were spawned.
    static std::vector<const particle*> particles() {
        std::vector<const particle*> out;
        for (const auto& o : tessera::game::get_objects())
            if (const auto* p = dynamic_cast<const particle*>(o.get()))
                out.push_back(p);
        return out;
    }

    // Runs updates until the creature's alive flag clears, at most `limit` of them.
    static int steps_to_death(test_creature& c, int limit) {
        // Returns the 1-based number of the update that cleared alive, or -1 if the creature is
        // still alive after limit updates.
        for (int step = 1; step <= limit; ++step) {
            c.update();
            if (!c.alive)
                return step;
        }
        return -1;
    }
};

TEST_F(creature_test, APhysicalHitSpraysEightBloodDropsAndNoTint) {
    const auto c = make();
    c->take_hit(3, 5);
    const auto drops = particles();
    ASSERT_EQ(drops.size(), 8u);
    // The four axis directions at speed 32 come first, then the four diagonals at 24, in this
    // order. Every drop starts at x 800, which is pixel 100 in eighths, and has no owner.
    const int expected[8][2] = {{-32, 0}, {32, 0}, {0, 32}, {0, -32}, {-24, -24}, {24, -24}, {-24, 24}, {24, 24}};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i]->type->name, "blood");
        EXPECT_EQ(drops[i]->dx, expected[i][0]) << i;
        EXPECT_EQ(drops[i]->dy, expected[i][1]) << i;
        EXPECT_EQ(drops[i]->x, 800);
        EXPECT_FALSE(drops[i]->owner);
    }
    EXPECT_EQ(c->hit_timer, 0);
}

TEST_F(creature_test, ADrowningHitReleasesOneBubble) {
    const auto c = make(40, 60);
    // The bubble appears at the creature's own place, 40 and 60 pixels stored as eighths, and no
    // tint timer is started.
    c->take_hit(4, 9);
    const auto objects = tessera::game::get_objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(dynamic_cast<tessera::Bubble*>(objects[0].get()), nullptr);
    EXPECT_EQ(objects[0]->x, 40 * 8);
    EXPECT_EQ(objects[0]->y, 60 * 8);
    EXPECT_EQ(c->hit_timer, 0);
}

TEST_F(creature_test, ATintingHitSetsTheTimerAndALaterOneOverwritesIt) {
    const auto c = make();
    c->take_hit(6, 5);
    // Type 6 tints for 20 steps. The later type-0 hit replaces both the type and the timer with 4
    // rather than keeping the longer one, and each update then takes one off.
    EXPECT_EQ(c->hit_timer, 20);
    EXPECT_EQ(c->hit_type, 6u);
    c->take_hit(0, 1);
    EXPECT_EQ(c->hit_timer, 4);
    EXPECT_EQ(c->hit_type, 0u);
    c->update();
    EXPECT_EQ(c->hit_timer, 3);
    EXPECT_TRUE(c->alive);
}

TEST_F(creature_test, LethalHitsEitherStartTheDyingPhaseOrBurstAtOnce) {
    const struct {
        int type;
        bool dying_phase;
    } cases[] = {{0, true},  {1, false}, {2, true}, {3, false}, {4, false}, {5, true},
                 {6, true},  {7, true},  {8, true}, {-1, false}, {9, false}};
    for (const auto& k : cases) {
        // Cleared on each case so that particles() counts only this case's gibs.
        tessera::game::clear_objects();
        const auto c = make();
        c->show(opaque_tile);
        // Here dying stays false; the dying-phase types only set a 32-step timer and leave the
        // creature alive, while -1, 9 and the other listed types kill it at once and call
        // handle_death once.
        c->take_lethal_hit(k.type);
        if (k.dying_phase) {
            EXPECT_EQ(c->hit_timer, 32) << k.type;
            EXPECT_EQ(int(c->hit_type), k.type);
            EXPECT_TRUE(c->alive);
            EXPECT_TRUE(particles().empty());
        } else {
            EXPECT_FALSE(c->alive) << k.type;
            EXPECT_EQ(c->deaths, 1);
            const auto gibs = particles();
            // Four gibs, because the fully opaque 32x32 layer splits into four 16-pixel cells.
            ASSERT_EQ(gibs.size(), 4u) << k.type;
            EXPECT_EQ(gibs[0]->type->name, "gib");
        }
    }
}

TEST_F(creature_test, AnAcidCreatureBurstsIntoAcidGibs) {
    const auto c = make();
    c->show(opaque_tile);
    // The gib type changes the particle name of an instant burst from "gib" to "acid_gib".
    c->gib_type = 1;
    c->take_lethal_hit(1);
    ASSERT_FALSE(particles().empty());
    EXPECT_EQ(particles()[0]->type->name, "acid_gib");
}

TEST_F(creature_test, TheDyingPhaseEndsAfter32StepsWithTheTypesGibs) {
    const struct {
        int type;
        const char* gib;
        int speed;
    } cases[] = {{0, "frozen_shard", 0}, {2, "white_gib", 1}, {5, "acid_gib", 1},
                 {6, "ash", 0},          {7, "black_gib", 1}, {8, "acid_gib", 1}};
    for (const auto& k : cases) {
        tessera::game::clear_objects();
        const auto c = make();
        c->show(opaque_tile);
        // dying must answer true for the phase to end in death; ACreatureThatNeverReportsDying
        // shows that the timer otherwise just runs out.
        c->dying = true;
        c->take_lethal_hit(k.type);
        EXPECT_EQ(steps_to_death(*c, 40), 32) << k.type;
        EXPECT_EQ(c->deaths, 1);
        const auto gibs = particles();
        ASSERT_EQ(gibs.size(), 4u) << k.type;
        for (const particle* g : gibs) {
            EXPECT_EQ(g->type->name, k.gib);
            // Unlike blood drops, these gibs name the creature as their owner.
            EXPECT_EQ(g->owner.get(), c.get());
            // What is left of the velocity after the outward push is the scatter.
            const int scatter_x = g->dx - k.speed * (g->x / 8 - 100);
            const int scatter_y = g->dy - k.speed * (g->y / 8 - 100);
            EXPECT_GE(scatter_x, -16);
            EXPECT_LT(scatter_x, 16);
            EXPECT_GE(scatter_y, -16);
            EXPECT_LT(scatter_y, 16);
        }
    }
}

TEST_F(creature_test, AFrozenCreatureOf4096PixelsShattersWithASound) {
    // With no layers shown there are no gibs, so only the sound differs. 64x64 is 4096 pixels and
    // plays "window", while 63x64, 4032 pixels, stays silent.
    for (const int width : {64, 63}) {
        sounds_played().clear();
        const auto c = make(100, 100, width, 64);
        c->dying = true;
        c->take_lethal_hit(0);
        EXPECT_EQ(steps_to_death(*c, 32), 32);
        if (width == 64) {
            ASSERT_EQ(sounds_played().size(), 1u);
            EXPECT_EQ(sounds_played()[0]->name(), "window");
        } else {
            EXPECT_TRUE(sounds_played().empty());
        }
    }
}

TEST_F(creature_test, ADyingPhaseEndsQuietlyForATypeWithoutAnEffectOrOutOfRange) {
    for (const std::uint32_t type : {1u, 42u}) {
        const auto c = make();
        c->show(opaque_tile);
        c->dying = true;
        // Setting the timer directly skips take_lethal_hit. Type 1 has no dying effect and 42 is
        // outside the known types, yet both still die after 2 steps, without gibs.
        c->hit_timer = 2;
        c->hit_type = type;
        EXPECT_EQ(steps_to_death(*c, 3), 2);
        EXPECT_EQ(c->deaths, 1);
        EXPECT_TRUE(particles().empty());
    }
}

TEST_F(creature_test, ACreatureThatNeverReportsDyingOutlivesItsLethalHit) {
    const auto c = make();
    c->show(opaque_tile);
    c->take_lethal_hit(6);
    // The timer runs down to 0 and handle_death is never called.
    EXPECT_EQ(steps_to_death(*c, 40), -1);
    EXPECT_EQ(c->hit_timer, 0);
    EXPECT_EQ(c->deaths, 0);
}

TEST_F(creature_test, GibsFallOnlyOnOpaqueCellsMirroredWhenFacingLeft) {
    for (const bool right : {true, false}) {
        tessera::game::clear_objects();
        const auto c = make();
        c->show(left_half_tile);
        c->facing_right = right;
        c->burst("gib", "gib", 0);
        const auto gibs = particles();
        ASSERT_EQ(gibs.size(), 2u);
        // Facing right, the opaque left half lies in pixels 84 to 99. Facing left it is mirrored
        // to 100 to 115.
        const int low = right ? 84 : 100;
        for (const particle* g : gibs) {
            EXPECT_GE(g->x / 8, low) << right;
            EXPECT_LT(g->x / 8, low + 16) << right;
        }
        // The upper cell is spawned before the lower one.
        EXPECT_LT(gibs[0]->y / 8, 100);
        EXPECT_GE(gibs[1]->y / 8, 100);
    }
}

TEST_F(creature_test, PartlyCoveredCellsBreakIntoSmallerPieces) {
    const auto c = make();
    // Opaque from local x 4 on: the first column of cells splits into 8- and 4-pixel pieces.
    c->show(opaque_tile, 4);
    // The layer covers local x 4 to 31. The right column gives two whole 16-pixel cells. Of the
    // left column, x 8 to 15 gives four 8-pixel pieces named "ash", and x 4 to 7 gives eight
    // 4-pixel pieces. That makes 4 medium pieces and 2 + 8 = 10 small ones named "gib".
    c->burst("ash", "gib", 0);
    int medium = 0;
    int small = 0;
    for (const particle* g : particles())
        ++(g->type->name == "ash" ? medium : small);
    EXPECT_EQ(medium, 4);
    EXPECT_EQ(small, 10);
}

TEST_F(creature_test, NoLayersNoOpaquePixelsNoGibs) {
    const auto bare = make();
    bare->burst("gib", "gib", 2);
    EXPECT_FALSE(bare->contains_pixel(100, 100));
    const auto faint = make();
    faint->show(faint_tile);
    // Tile 99 does not exist in the set and "no_such_set" is not a tile set. Neither one, nor the
    // faint tile, adds any opaque pixel.
    faint->show(99);
    faint->layers.push_back({TileSequenceId("no_such_set", 0, 0), 0, 0, 0, true});
    faint->burst("gib", "gib", 2);
    // The object list was not cleared, so this also confirms the bare creature spawned nothing.
    EXPECT_TRUE(particles().empty());
    EXPECT_FALSE(faint->contains_pixel(100, 100));
}

TEST_F(creature_test, ContainsPixelFollowsLayersFlipsAndFacing) {
    const struct {
        int tile, lx, ly, flags;
        bool facing_right;
        int px, py;
        bool inside;
    } cases[] = {
        {opaque_tile, 0, 0, 0, true, 84, 84, true},
        {opaque_tile, 0, 0, 0, true, 83, 84, false},
        {opaque_tile, 0, 0, 0, true, 115, 115, true},
        {opaque_tile, 0, 0, 0, true, 116, 115, false},
        {opaque_tile, 8, 0, 0, true, 91, 90, false},
        {opaque_tile, 8, 0, 0, true, 92, 90, true},
        {left_half_tile, 0, 0, 0, true, 99, 90, true},
        {left_half_tile, 0, 0, 0, true, 100, 90, false},
        {left_half_tile, 0, 0, 0x40, true, 99, 90, false},
        {left_half_tile, 0, 0, 0x40, true, 100, 90, true},
        {left_half_tile, 0, 0, 0, false, 99, 90, false},
        {left_half_tile, 0, 0, 0, false, 100, 90, true},
        {corner_pixel_tile, 0, 0, 0, true, 84, 84, true},
        {corner_pixel_tile, 0, 0, 0, true, 85, 84, false},
        {corner_pixel_tile, 0, 0, 0x80, true, 84, 84, false},
        {corner_pixel_tile, 0, 0, 0x80, true, 84, 115, true},
        {faint_tile, 0, 0, 0, true, 90, 90, false},
    };
    // Flag 0x40 and facing left both mirror horizontally, and 0x80 flips vertically: the corner
    // pixel moves from (84, 84) to (84, 115). An lx of 8 moves the left edge from 84 to 92.
    for (const auto& k : cases) {
        const auto c = make();
        c->show(k.tile, k.lx, k.ly, k.flags);
        c->facing_right = k.facing_right;
        EXPECT_EQ(c->contains_pixel(k.px, k.py), k.inside)
            << "tile " << k.tile << " flags " << k.flags << " at " << k.px << "," << k.py;
    }
}

TEST_F(creature_test, RadianceBurnsCollidersEveryEighthFrameBySide) {
    const struct {
        int own_side, other_side;
        bool hurt;
    } cases[] = {{0, 0, true}, {0, 1, true}, {1, 1, false}, {1, 0, true}, {1, 2, true}};
    for (const auto& k : cases) {
        tessera::game::clear_objects();
        const ptr<target> other(new target(105, 100, ~0u, k.other_side));
        tessera::game::add_object(other);
        const auto c = make();
        c->side = k.own_side;
        c->radiance = 3;
        // Burning happens only on frames divisible by 8. Frame 9 below only takes one from the
        // radiance, from 3 to 2 to 1, without a new hit.
        tessera::game_access::set_frame(8);
        c->update();
        EXPECT_EQ(other->hits.size(), k.hurt ? 1u : 0u) << k.own_side << " " << k.other_side;
        if (k.hurt) {
            // Each burn is a hit of amount 2 and type 6.
            EXPECT_EQ(other->hits[0], (target::hit{2, 6}));
        }
        tessera::game_access::set_frame(9);
        c->update();
        EXPECT_EQ(c->radiance, 1);
        EXPECT_EQ(other->hits.size(), k.hurt ? 1u : 0u);
    }
}

TEST_F(creature_test, WithoutRadianceNothingBurns) {
    const ptr<target> other(new target(100, 100));
    tessera::game::add_object(other);
    const auto c = make();
    tessera::game_access::set_frame(16);
    c->update();
    EXPECT_TRUE(other->hits.empty());
    // Radiance stays at 0 instead of going below.
    EXPECT_EQ(c->radiance, 0);
}

TEST_F(creature_test, LavaBurnsOnEighthFramesUnlessDying) {
    test_room room(10, 10);
    // Flag 16 is set on the cell the creature at pixel (100, 100) stands in.
    room.set_flags(3, 3, 16);
    room.enter();
    const auto c = make(100, 100);
    tessera::game_access::set_frame(7);
    c->update();
    EXPECT_TRUE(c->hits.empty());
    tessera::game_access::set_frame(8);
    c->update();
    ASSERT_EQ(c->hits.size(), 1u);
    // Lava hits for amount 4 and type 6, on frame 8 but not 7. Once dying is true the same frame
    // does no further harm.
    EXPECT_EQ(c->hits[0], (target::hit{4, 6}));
    c->dying = true;
    c->update();
    EXPECT_EQ(c->hits.size(), 1u);
}

TEST_F(creature_test, DrawsLayersTintedMirroredAndGlowing) {
    const auto c = make();
    c->show(opaque_tile, 2, 3, 0x80 | 2, true, 5);
    c->show(left_half_tile, 0, 0, 0, false);
    auto drawn = draw(*c, 1000, 2000);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].set, "shape32");
    // Draw positions are in 1/256 pixel, so a 2-pixel offset adds 512. The layer's flags and frame
    // pass through, with full alpha.
    EXPECT_EQ(drawn[0].x, 1000 + 2 * 256);
    EXPECT_EQ(drawn[0].y, 2000 + 3 * 256);
    EXPECT_EQ(drawn[0].frame, 5);
    EXPECT_EQ(drawn[0].flags, 0x82);
    EXPECT_EQ(drawn[0].alpha, 255);
    EXPECT_EQ(drawn[1].tile, left_half_tile);

    c->hit_timer = 4;
    c->hit_type = 0;
    c->facing_right = false;
    drawn = draw(*c, 1000, 2000);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 1000 - 2 * 256);
    // A type-0 hit with a running timer replaces the low flag bits 2 with 1, and facing left adds
    // 0x40 and negates the offset. The untintable second layer gets only 0x40.
    EXPECT_EQ(drawn[0].flags, 0xC1);
    EXPECT_EQ(drawn[1].flags, 0x40);

    c->radiance = 10;
    drawn = draw(*c, 1000, 2000);
    ASSERT_EQ(drawn.size(), 3u);
    // The glow is drawn right after the layer it belongs to, 16 pixels up and left of it, with low
    // flag bits 6. Its alpha is twice the radiance: 10 gives 20, and 128 gives 256, which is held
    // at 255.
    EXPECT_EQ(drawn[1].x, 1000 - 2 * 256 - 16 * 256);
    EXPECT_EQ(drawn[1].y, 2000 + 3 * 256 - 16 * 256);
    EXPECT_EQ(drawn[1].flags, 0xC6);
    EXPECT_EQ(drawn[1].alpha, 20);
    c->radiance = 128;
    EXPECT_EQ(draw(*c)[1].alpha, 255);
}

TEST_F(creature_test, HitsWithoutATintStyleDrawUntinted) {
    for (const std::uint32_t type : {3u, 4u, 9u, 0xFFFFFFFFu}) {
        const auto c = make();
        c->show(opaque_tile, 0, 0, 2);
        c->hit_timer = 5;
        c->hit_type = type;
        // Types without a tint style, including an out-of-range one, leave the layer's flags as
        // they are.
        EXPECT_EQ(draw(*c)[0].flags, 2) << type;
    }
}

TEST_F(creature_test, AMissingTileIsNotDrawn) {
    const auto c = make();
    c->show(99);
    c->show(opaque_tile);
    const auto drawn = draw(*c);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].tile, opaque_tile);
}

TEST_F(creature_test, RadianceIsAScriptAttribute) {
    const auto c = make();
    c->set_attribute(qstring("radiance"), 7);
    EXPECT_EQ(c->radiance, 7);
    EXPECT_EQ(c->call_method(qstring("radiance"), {}).to_int(), 7);
    // Script access to x is in pixels: reading gives 100, and setting 50 stores 400 eighths.
    EXPECT_EQ(c->call_method(qstring("x"), {}).to_int(), 100);
    EXPECT_THROW(c->set_attribute(qstring("radiance"), tessera::value("hot")), tessera::scripting_error);
    c->set_attribute(qstring("x"), 50);
    EXPECT_EQ(c->x, 400);
}

TEST_F(creature_test, SavesTheHitAndTheAura) {
    const auto c = make(12, 34);
    c->hit_type = 5;
    c->hit_timer = 17;
    c->radiance = 9;
    const auto loaded = round_trip(c);
    // 12 pixels are saved as 96 eighths. The hit type, timer and radiance all survive the round
    // trip.
    EXPECT_EQ(loaded->x, 96);
    EXPECT_EQ(loaded->hit_type, 5u);
    EXPECT_EQ(loaded->hit_timer, 17);
    EXPECT_EQ(loaded->radiance, 9);
}

TEST_F(creature_test, OlderStreamsLackTheAuraAndTheHit) {
    const auto v6 = load_one<test_creature>(save_stream(
        [](tessera::serializer& s) {
            begin_first_object(s, "test_creature");
            // A version-6 object holds x, y, a third value, then the hit type and timer, but no
            // radiance, which then loads as 0.
            s << 8 << 16 << -1 << 6 << 12;
        },
        6));
    EXPECT_EQ(v6->hit_type, 6u);
    EXPECT_EQ(v6->hit_timer, 12);
    EXPECT_EQ(v6->radiance, 0);
    const auto v4 = load_one<test_creature>(save_stream(
        [](tessera::serializer& s) {
            begin_first_object(s, "test_creature");
            // Version 4 ends after the third value, so both hit fields load as 0. The values are
            // read as stored: y 16 stays 16.
            s << 8 << 16 << -1;
        },
        4));
    EXPECT_EQ(v4->y, 16);
    EXPECT_EQ(v4->hit_type, 0u);
    EXPECT_EQ(v4->hit_timer, 0);
    EXPECT_EQ(v4->radiance, 0);
}

} // namespace
} // namespace corvane::test
