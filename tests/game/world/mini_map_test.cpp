/*
 * Tests the mini-map in two parts: the per-room record of explored cells and the current cell, and
 * the pictures loaded for each room. The pictures come from a BMP and a text file of rectangles
 * under data/minimaps, and are drawn onto a test game screen. bmp_of builds the BMP bytes with
 * SDL. faded gives the colour a pixel takes once drawn at the mini-map's opacity, so the drawing
 * test compares screen pixels against it. The fixture writes a two-cell town picture into a
 * temporary data folder, and the loading tests add their own files beside it.
 */
#include "game/world/mini_map_data.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/shell/bitmap.h"
#include "game/shell/data_files.h"
#include "game/shell/game_screen.h"
#include "game/world/mini_map_pictures.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

// A BMP of width x height pixels, 0x00RRGGBB row by row.
std::string bmp_of(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // 32 bits a pixel with red, green and blue masks and no alpha; rows are addressed through
    // pitch because a row may hold more bytes than width times four.
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] =
                pixels[std::size_t(y * width + x)];
    // Four bytes a pixel plus 1024 bytes of room for the headers; SDL_RWtell then gives how many
    // bytes the save wrote.
    std::vector<char> buffer(std::size_t(width * height * 4 + 1024));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    // The last argument 0 keeps the RWops open after the save, so its position can still be read
    // before it is closed.
    SDL_SaveBMP_RW(s, rw, 0);
    const auto size = std::size_t(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

// What a pixel of colour c drawn at the mini-map's opacity looks like on the background.
unsigned int faded(unsigned int c) {
    // The screen exists before the draw, so the one-pixel bitmap lands on it and the blended
    // result can be read back at the origin.
    corvane::test::game_screen screen;
    bitmap b(1, 1);
    b[0][0] = c;
    b.draw(0, 0, 0, 128, 0xFFFFFF, 0, 0);
    return screen.at(0, 0);
}

// Picture colours: in the tests below, magenta marks where the current cell shows, black is
// see-through, and red is drawn as it is.
constexpr std::uint32_t M = 0xFF00FF, K = 0, R = 0xFF0000;

// A negative cell sets room and cell but marks nothing. Cell 33 sets bit 33 mod 32 = 1, so the
// stored value is 2. An empty room name gets no entry at all.
TEST(MiniMapData, SetRoomMarksCellsModulo32) {
    mini_map_data m;
    m.set_room("town", -1);
    EXPECT_EQ(m.room, "town");
    EXPECT_EQ(m.cell, -1);
    EXPECT_TRUE(m.explored.empty());
    m.set_room("town", 33);
    EXPECT_EQ(m.explored["town"], 2u);
    m.set_room("", 3);
    EXPECT_EQ(m.explored.count(""), 0u);
}

// Cave cell 0 gives bit 0 and town cell 31 gives bit 31. The prior "old" entry of back must be
// gone for the maps to compare equal, so reading replaces the explored map rather than merging
// into it.
TEST(MiniMapData, SavedAndReadBack) {
    mini_map_data m;
    m.set_room("cave", 0);
    m.set_room("town", 31);
    std::string out;
    {
        serializer s(out, "minimap");
        s << m;
    }
    mini_map_data back;
    back.explored["old"] = 1;
    deserializer d(out, "minimap");
    d >> back;
    EXPECT_EQ(back.explored, m.explored);
    EXPECT_EQ(back.room, "town");
    EXPECT_EQ(back.cell, 31);
}

// Cell 0 is the left half of an 8 x 4 picture, cell 1 the right half.
class MiniMap : public ::testing::Test {
protected:
    // Each row is M K R R twice. The rectangle lines "0 0 3 3" and "4 0 7 3" give pieces four
    // pixels wide, as the changed boxes below show: 616 to 620 for cell 0 alone, 616 to 624 for
    // both.
    MiniMap() {
        folder.put("data/minimaps/town.bmp", bmp_of(8, 4, {M, K, R, R, M, K, R, R,
                                                           M, K, R, R, M, K, R, R,
                                                           M, K, R, R, M, K, R, R,
                                                           M, K, R, R, M, K, R, R}));
        folder.put("data/minimaps/town.txt", "0 0 3 3\n4 0 7 3\n9");
        data_files.add_dir_archive(folder.at("data") + "/");
    }
    corvane::test::temp_folder folder;
};

// Visiting cells 0, 1, 0 explores both and leaves cell 0 current. The picture's right edge sits at
// x 624 and its top at y 16. Magenta in the current cell shows as faded blue, and magenta in the
// other cell (x left + 4) shows as faded black.
TEST_F(MiniMap, MagentaShowsTheCurrentCellAndBlackIsSeeThrough) {
    const unsigned int blue = faded(0x000080);
    const unsigned int black = faded(0);
    const unsigned int red = faded(0xFF0000);
    corvane::test::game_screen screen;
    mini_map_data m;
    m.set_room("town", 0);
    m.set_room("town", 1);
    m.set_room("town", 0);
    m.draw();
    const int left = 624 - 8;
    EXPECT_EQ(screen.at(left, 16), blue);
    EXPECT_EQ(screen.at(left + 1, 16), corvane::test::game_screen::background);
    EXPECT_EQ(screen.at(left + 2, 19), red);
    EXPECT_EQ(screen.at(left + 4, 16), black);
    EXPECT_EQ(screen.changed(), (box<int, 2>(vector<int, 2>(left, 16), vector<int, 2>(624, 20))));
}

// Cell 32 sets bit 32 mod 32 = 0, so only cell 0 is explored, and the -1 that follows leaves no
// current cell. Only the left four columns are drawn.
TEST_F(MiniMap, OnlyExploredCellsShow) {
    corvane::test::game_screen screen;
    mini_map_data m;
    m.set_room("town", 32); // cell 0's bit
    m.set_room("town", -1);
    m.draw();
    EXPECT_EQ(screen.changed(), (box<int, 2>(vector<int, 2>(616, 16), vector<int, 2>(620, 20))));
}

// The 2 x 2 picture gets two pieces. The inverted "3 3 1 1" still counts as a piece but has an
// empty bitmap. "-5 -5 10 10" is clamped to the whole picture.
TEST_F(MiniMap, RectanglesAreClampedAndInvertedOnesSkipped) {
    folder.put("data/minimaps/odd.bmp", bmp_of(2, 2, {R, R, R, R}));
    folder.put("data/minimaps/odd.txt", "3 3 1 1\n-5 -5 10 10\n");
    const mini_map_pictures* p = get_mini_map_pictures("odd");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->pieces.size(), 2u);
    EXPECT_TRUE(!p->pieces[0].normal);
    EXPECT_EQ(p->pieces[1].normal.get_dimensions(), (vector<int, 2>(2, 2)));
}

// Replacing the bad BMP with a good one changes nothing until unload_mini_map_pictures, because
// the failed load is remembered for that room.
TEST_F(MiniMap, UnloadingReadsThePicturesAgain) {
    folder.put("data/minimaps/late.bmp", "BM not really");
    folder.put("data/minimaps/late.txt", "0 0 1 1");
    EXPECT_EQ(get_mini_map_pictures("late"), nullptr);
    folder.put("data/minimaps/late.bmp", bmp_of(2, 2, {R, R, R, R}));
    EXPECT_EQ(get_mini_map_pictures("late"), nullptr);
    unload_mini_map_pictures();
    const mini_map_pictures* p = get_mini_map_pictures("late");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pieces.size(), 1u);
}

// "cave" has no files and "bad" has a broken BMP. Each room is drawn twice, yet only two errors
// are logged, one per room, and no pixel changes.
TEST_F(MiniMap, AMissingOrBadPictureIsLoggedOnceAndDrawsNothing) {
    folder.put("data/minimaps/bad.bmp", "BM not really");
    folder.put("data/minimaps/bad.txt", "0 0 1 1");
    corvane::test::game_screen screen;
    log_capture log;
    mini_map_data m;
    for (const char* room : {"cave", "bad"}) {
        m.set_room(room, 0);
        m.draw();
        m.draw();
    }
    EXPECT_TRUE(screen.changed().empty());
    EXPECT_EQ(log.texts(log_level::error).size(), 2u);
}

// A header claiming a picture far larger than the file is refused before the media
// library allocates and clears it.
TEST_F(MiniMap, APictureLargerThanItsFileIsRefused) {
    // In the standard BMP info header, bytes 18 to 21 hold the width little-endian. The width
    // becomes 0x03000002 while the file stays only a few dozen bytes.
    std::string bmp = bmp_of(2, 2, {R, R, R, R});
    for (const auto& [at, byte] : {std::pair(18, 0x02), std::pair(19, 0), std::pair(20, 0), std::pair(21, 3)})
        bmp[std::size_t(at)] = char(byte);
    folder.put("data/minimaps/huge.bmp", bmp);
    folder.put("data/minimaps/huge.txt", "0 0 1 1");
    log_capture log;
    EXPECT_EQ(get_mini_map_pictures("huge"), nullptr);
    EXPECT_TRUE(log.has(log_level::error, "No mini-map for 'huge': picture larger than its file"));
}

} // namespace
} // namespace corvane::tessera
