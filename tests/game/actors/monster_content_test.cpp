#include "game/actors/monster.h"

#include "game/actors/monster_desc.h"
#include "game/actors/particle.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/game_area.h"
#include "game/world/level.h"
#include "game/world/tile.h"

#include "game/actors/saved_actor_fixture.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using tessera::Monster;
using tessera::ptr;

// The game's own monster files and the warden's den, as the built pack holds them.
class monster_content : public saved_actor_test {
protected:
    // Data files are opened before the SDL system is made, and the dummy video is chosen before it
    // too.
    monster_content() {
        tessera::open_data_files(CORVANE_GAME_DIR);
        use_dummy_video();
        sdl = std::make_unique<tessera::sdl_system>();
    }

    // Yields each file under monsters/ ending in ".txt" with folder and suffix stripped, so
    // "monsters/eel.txt" gives "eel". The size test skips a name that is only ".txt".
    static std::vector<std::string> kinds() {
        std::vector<std::string> names;
        const std::string folder = "monsters/";
        for (const std::string& file : tessera::data_files.list_files(folder))
            if (file.size() > folder.size() + 4 && file.compare(file.size() - 4, 4, ".txt") == 0)
                names.push_back(file.substr(folder.size(), file.size() - folder.size() - 4));
        return names;
    }

    // The den with a stand-in for the heroine on its floor.
    static ptr<target> enter_den() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        const auto den = tessera::get_level("grove/den");
        EXPECT_TRUE(den);
        tessera::game::set_level(den);
        const ptr<target> heroine(new target(48, 368, ~0u, 1));
        tessera::game_access::set_player(heroine);
        return heroine;
    }

    // Keeps the game's object order, so monsters appear in the order they were added.
    static std::vector<Monster*> monsters() {
        std::vector<Monster*> out;
        for (const auto& o : tessera::game::get_objects())
            if (auto* m = dynamic_cast<Monster*>(o.get()))
                out.push_back(m);
        return out;
    }

    std::unique_ptr<tessera::sdl_system> sdl;
};

TEST_F(monster_content, EveryMonsterFileReadsCleanlyAndEveryKindLives200Steps) {
    const auto names = kinds();
    // These five kinds must be among the files found, so an empty or partial pack fails here.
    for (const char* expected : {"beetle", "eel", "warden", "wisp", "shade"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& name : names) {
        log_capture log;
        const tessera::MonsterDesc& kind = tessera::get_monster_desc(name);
        // Every frame of every state must resolve to a tile with at least one picture.
        for (const auto& state : kind.states)
            for (const auto& frame : state->appearance) {
                const tessera::Tile* tile = frame.sequence.get();
                ASSERT_NE(tile, nullptr) << name;
                EXPECT_GT(tile->get_length(), 0u) << name;
            }
        // Objects from the previous kind are cleared so each kind runs alone with a fresh heroine.
        tessera::game::clear_objects();
        const ptr<target> heroine = enter_den();
        const auto m = tessera::create_monster_of(kind, 160, 360, -1, 0);
        tessera::game::add_object(m);
        for (int step = 0; step < 200; ++step) {
            tessera::game_access::set_frame(step);
            saved_actor_test::step();
        }
        // Drawing and the HUD run under the same log capture, so their errors count too.
        draw(*m);
        m->draw_hud();
        EXPECT_EQ(log.count(log_level::error), 0u) << name << ": " << ::testing::PrintToString(log.texts());
    }
}

TEST_F(monster_content, TheDensMapCodesPlaceItsCreatures) {
    enter_den();
    const auto den = tessera::game::get_level();
    log_capture log;
    // Each call runs the map code at that cell. The three monsters must appear in the order the
    // cells are activated.
    den->activate_tile(5, 7);
    den->activate_tile(16, 11);
    den->activate_tile(9, 10);
    const auto placed = monsters();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]->kind().name, "beetle");
    EXPECT_EQ(placed[1]->kind().name, "eel");
    EXPECT_EQ(placed[2]->kind().name, "warden");
    EXPECT_EQ(log.count(log_level::error), 0u) << ::testing::PrintToString(log.texts());
}

TEST_F(monster_content, TheBeetleTurnsAtTheLedgesOfItsPlatform) {
    enter_den();
    // 5*32+16 is the pixel centre of cell 5,7, which places the beetle on the platform its map
    // code uses.
    const auto beetle = tessera::create_monster(5 * 32 + 16, 7 * 32 + 16, "beetle", 0);
    auto& b = static_cast<Monster&>(*beetle);
    tessera::game::add_object(beetle);
    int turns = 0;
    int last_dir = b.dir;
    for (int step = 0; step < 1000; ++step) {
        saved_actor_test::step();
        turns += b.dir != last_dir;
        last_dir = b.dir;
        // x / 8 is the pixel position, which must stay within columns 3 to 8 (pixels 96 to 287)
        // the whole time.
        ASSERT_GE(b.x / 8, 3 * 32) << step;
        ASSERT_LT(b.x / 8, 9 * 32) << step;
    }
    // The bottom of the box (pixel y plus height minus y_offset) must rest on pixel 256, the top
    // of row 8.
    EXPECT_EQ(b.y / 8 + b.get_height() - b.get_y_offset(), 8 * 32);
    EXPECT_GE(turns, 3);
}

TEST_F(monster_content, TheEelSwimsItsPoolWithoutDrowning) {
    enter_den();
    const auto eel = tessera::create_monster(16 * 32 + 16, 11 * 32 + 16, "eel", 0);
    auto& e = static_cast<Monster&>(*eel);
    tessera::game::add_object(eel);
    for (int step = 0; step < 400; ++step) {
        tessera::game_access::set_frame(step);
        saved_actor_test::step();
    }
    EXPECT_TRUE(e.alive);
    // Four points of health remain after 400 steps, so the pool does no damage.
    EXPECT_EQ(e.hp, 4);
    EXPECT_TRUE(e.is_underwater());
    EXPECT_GE(e.x / 8, 14 * 32);
    EXPECT_LT(e.x / 8, 20 * 32);
}

TEST_F(monster_content, TheWardenPacesThenThrowsThenCrumblesInStateFifteen) {
    enter_den();
    const auto warden = tessera::create_monster(9 * 32 + 16, 10 * 32 + 16, "warden", 0);
    auto& w = static_cast<Monster&>(*warden);
    tessera::game::add_object(warden);
    EXPECT_EQ(w.state, 1);
    EXPECT_EQ(w.max_hp, 40);
    EXPECT_TRUE(w.get_music());
    // The loop stops as soon as the state changes, and state 2 must come within 125 steps.
    for (int step = 0; step < 125 && w.state == 1; ++step)
        saved_actor_test::step();
    EXPECT_EQ(w.state, 2);
    // 100 points is far past max_hp, yet the warden enters state 15 and stays alive until that
    // state ends it.
    w.take_damage(100, 3);
    EXPECT_EQ(w.state, 15);
    EXPECT_TRUE(w.alive);
    int steps = 0;
    while (w.alive && steps < 100) {
        saved_actor_test::step();
        ++steps;
    }
    EXPECT_FALSE(w.alive);
    // Dying takes more than 50 and at most 100 steps.
    EXPECT_GT(steps, 50);
}

TEST_F(monster_content, GibsTakeTheShapeOfTheLook) {
    enter_den();
    // The warden's round body leaves the corners of its box empty.
    const auto warden = tessera::create_monster(9 * 32 + 16, 10 * 32 + 16, "warden", 0);
    auto& w = static_cast<Monster&>(*warden);
    // Offsets are from the warden's centre pixel.
    EXPECT_FALSE(w.contains_pixel(w.pixel_x() - 27, w.pixel_y() - 29));
    EXPECT_TRUE(w.contains_pixel(w.pixel_x(), w.pixel_y()));
    // Clearing first leaves only what the lethal hit spawns.
    tessera::game::clear_objects();
    w.take_lethal_hit(1);
    EXPECT_FALSE(w.alive);
    int pieces = 0;
    for (const auto& o : tessera::game::get_objects()) {
        const auto* gib = dynamic_cast<const tessera::particle*>(o.get());
        if (!gib)
            continue; // what the death block dropped
        ++pieces;
        EXPECT_EQ(gib->type->name, "gib");
        // A gib counts as inside the shape if its pixel, or a point 3 pixels off diagonally either
        // way, is covered by the warden's look.
        EXPECT_TRUE(w.contains_pixel(gib->x / 8, gib->y / 8) ||
                    w.contains_pixel(gib->x / 8 - 3, gib->y / 8 - 3) || w.contains_pixel(gib->x / 8 + 3, gib->y / 8 + 3));
    }
    EXPECT_GT(pieces, 12);
}

} // namespace
} // namespace corvane::test
