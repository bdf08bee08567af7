#include "game/world/game.h"

#include "game/sound/sound.h"
#include "game/world/level.h"
#include "game/world/tile_sequence_id.h"
#include "game/shell/game_screen.h"
#include "game/world/room_files.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace corvane::tessera {
namespace {

constexpr int px = 256; // one pixel in drawing units

class Subpixel : public corvane::test::world_test {
protected:
    Subpixel() : room(4, 4) {
        room.set_flags(0, 1, 1); // water from y = 32 in the first column
        room.set_flags(1, 2, 1);
        room.enter();
    }
    corvane::test::test_room room;
    corvane::test::game_screen screen;
};

TEST_F(Subpixel, WaterBeginsAtTheFirstWetRowOfTheColumn) {
    EXPECT_EQ(game::get_subpixel_water_level(10 * px, 0, 100 * px), 32 * px);
    EXPECT_EQ(game::get_subpixel_water_level(10 * px, 40 * px, 100 * px), 40 * px);
    EXPECT_EQ(game::get_subpixel_water_level(10 * px, 0, 20 * px), 20 * px);
    EXPECT_EQ(game::get_subpixel_water_level(40 * px, 0, 100 * px), 64 * px);
    EXPECT_EQ(game::get_subpixel_water_level(100 * px, 0, 100 * px), 100 * px);
}

TEST_F(Subpixel, ABarIsTintedBelowTheWaterLine) {
    game::draw_subpixel_bar(game::view{}, 0, 16 * px, 16 * px, 32 * px, 0xFF0000);
    EXPECT_EQ(screen.at(8, 20), 0xFF0000u);
    EXPECT_EQ(screen.at(8, 40), 0x7F4040u);
    EXPECT_EQ(screen.changed(), (box<int, 2>(vector<int, 2>(0, 16), vector<int, 2>(16, 48))));
}

TEST_F(Subpixel, ABarUnderWaterIsTintedWholeAndOverlandNever) {
    game::draw_subpixel_bar(game::view{0, 8 * px, 0, 0}, 0, 40 * px, 4 * px, 4 * px, 0x0000FF);
    EXPECT_EQ(screen.at(1, 33), 0x0040BFu);
    room.set_room_flags(Level::overland);
    game::draw_subpixel_bar(game::view{}, 0, 40 * px, 4 * px, 4 * px, 0x0000FF);
    EXPECT_EQ(screen.at(1, 41), 0x0000FFu);
}

TEST_F(Subpixel, AnEmptyBarDrawsNothing) {
    game::draw_subpixel_bar(game::view{}, 0, 0, 0, 10 * px, 0xFF0000);
    game::draw_subpixel_bar(game::view{}, 0, 0, 10 * px, -1, 0xFF0000);
    EXPECT_TRUE(screen.changed().empty());
}

TEST_F(Subpixel, AWrappingRoomDrawsFourCopies) {
    room.set_room_flags(Level::wrap_h | Level::wrap_v);
    game::do_draw_subpixel_bar(130 * px, 140 * px, 2 * px, 2 * px, 0x00FF00);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{130, 140}, {2, 140}, {130, 12}, {2, 12}})
        EXPECT_EQ(screen.at(x, y), 0x00FF00u) << x << "," << y;
    room.set_room_flags(Level::wrap_h);
    game::do_draw_subpixel_bar(130 * px, 200 * px, 2 * px, 2 * px, 0x0000FF);
    EXPECT_EQ(screen.at(2, 200), 0x0000FFu);
    EXPECT_EQ(screen.at(130, 72), corvane::test::game_screen::background);
}

TEST(SubpixelWithoutRoom, NoWaterAndNoCopies) {
    game::set_level(nullptr);
    corvane::test::game_screen screen;
    EXPECT_EQ(game::get_subpixel_water_level(0, 0, 50), 50);
    game::draw_subpixel_bar(game::view{}, 10 * px, 10 * px, 2 * px, 2 * px, 0xFF0000);
    EXPECT_EQ(screen.changed(), (box<int, 2>(vector<int, 2>(10, 10), vector<int, 2>(12, 12))));
}

// A tile of the "cells" set drawn half into water: the lower half takes the underwater
// style.
class SubpixelTiles : public corvane::test::room_files {};

TEST_F(SubpixelTiles, APictureIsSplitAtTheWaterLine) {
    put_map("pool", 4, 4);
    corvane::test::test_room room(4, 4);
    room.set_flags(0, 1, 1);
    room.enter();
    corvane::test::game_screen screen;
    const TileSequenceId red("cells", 0, 0);
    game::draw_subpixel_bitmap(game::view{}, red, 0, 16 * px, 0, 0, 255);
    EXPECT_EQ(screen.at(10, 20), 0xFF0000u);
    EXPECT_NE(screen.at(10, 40), 0xFF0000u);
    EXPECT_NE(screen.at(10, 40), corvane::test::game_screen::background);
    EXPECT_EQ(screen.at(10, 48), corvane::test::game_screen::background);
}

struct heard {
    std::string name;
    int left, right;
};
std::vector<heard> sounds_heard;

void record_sound(const Sound& sound, int left, int right) {
    sounds_heard.push_back({sound.name(), left, right});
}

class PositionalSound : public corvane::test::world_test {
protected:
    PositionalSound() {
        sounds_heard.clear();
        game::sound_out = record_sound;
    }
    ~PositionalSound() override { game::sound_out = previous; }

    game::sound_output previous = game::sound_out;
    boost::shared_ptr<Sound> bell = boost::make_shared<Sound>("bell", false);
};

TEST_F(PositionalSound, VolumesFallWithTheSquaredDistanceFromEachEdge) {
    const struct {
        int x, y, volume;
        int left, right;
    } cases[] = {
        {512, 240, 255, 63, 255},
        {200, 240, 255, 255, 255 * 65536 / (440 * 440)},
        {320, 240 + 970, 255, 16, 16},
        {-300, 240, 100, 100 * 65536 / 90000, 100 * 65536 / 883600},
    };
    for (const auto& c : cases) {
        sounds_heard.clear();
        game::play_sound_at(bell, c.x, c.y, c.volume);
        ASSERT_EQ(sounds_heard.size(), 1u) << c.x;
        EXPECT_EQ(sounds_heard[0].left, c.left) << c.x;
        EXPECT_EQ(sounds_heard[0].right, c.right) << c.x;
    }
}

TEST_F(PositionalSound, FarSoundsAreNotPlayedAndTheViewCounts) {
    game::play_sound_at(bell, 320, 240 + 971, 255);
    game::play_sound_at(bell, 2000000, 2000000, 255);
    EXPECT_TRUE(sounds_heard.empty());
    game::set_view(1000, 1000);
    game::play_sound_at(bell, 1512, 1240, 255);
    ASSERT_EQ(sounds_heard.size(), 1u);
    EXPECT_EQ(sounds_heard[0].left, 63);
}

} // namespace
} // namespace corvane::tessera
