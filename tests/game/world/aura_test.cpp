/*
 * Checks generate_aura against a reference built pixel by pixel. The reference pads the shape by
 * one pixel per colour on every side. It then grows one ring per colour, each pass starting from
 * the pixels of the previous one. Test images come from small character grids and use many colour
 * lists, including empty, repeated and clear colours, and colours equal to the shape's own marker.
 */
#include "game/world/aura.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

// The value image_of gives '.', and the background every output pixel starts from.
constexpr unsigned int clear = 0xFF000000;
// Marks shape pixels in the reference; any pixel still holding it at the end is cleared.
constexpr unsigned int mark = 0x01FFFFFF;

// The glow rule spelled out pixel by pixel: each pass scans the rows top to bottom, left to
// right, and a transparent pixel next to one of the previous colour takes the pass's colour
// at once, so later pixels of the same pass see it.
std::vector<unsigned int> scanned_aura(const std::vector<std::string>& shape, const std::vector<unsigned int>& colours) {
    const int n = int(colours.size());
    // One pixel of padding per colour on each side: a 1 by 1 shape with two colours gives 5 by 5.
    const int h = int(shape.size()) + 2 * n;
    // The width comes from the first row, so every row of a shape is taken to be as long as the
    // first.
    const int w = (shape.empty() ? 0 : int(shape[0].size())) + 2 * n;
    std::vector<unsigned int> out(std::size_t(w * h), clear);
    const auto at = [&](int x, int y) -> unsigned int& { return out[std::size_t(y * w + x)]; };
    for (std::size_t y = 0; y < shape.size(); ++y)
        for (std::size_t x = 0; x < shape[y].size(); ++x)
            if (shape[y][x] == '#' || shape[y][x] == '+')
                at(int(x) + n, int(y) + n) = mark;
    for (int j = 0; j < n; ++j) {
        // Pass 0 grows from the shape; each later pass grows from the colour the pass before it
        // painted.
        const unsigned int previous = j == 0 ? mark : colours[std::size_t(j - 1)];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) == clear && ((x > 0 && at(x - 1, y) == previous) ||
                                          (x + 1 < w && at(x + 1, y) == previous) ||
                                          (y > 0 && at(x, y - 1) == previous) ||
                                          (y + 1 < h && at(x, y + 1) == previous)))
                    at(x, y) = colours[std::size_t(j)];
    }
    // The shape itself never appears in the aura, and a pass whose colour equals mark is erased
    // here as well.
    for (unsigned int& pixel : out)
        if (pixel == mark)
            pixel = clear;
    return out;
}

// '#' opaque, '+' barely visible, '.' fully transparent, ',' beyond transparent.
bitmap image_of(const std::vector<std::string>& shape) {
    const unsigned int height = unsigned(shape.size());
    bitmap image(height == 0 ? 0 : unsigned(shape[0].size()), height);
    for (std::size_t y = 0; y < shape.size(); ++y)
        for (std::size_t x = 0; x < shape[y].size(); ++x) {
            const char c = shape[y][x];
            // ',' becomes 0xFFFFFFFF, a value distinct from clear.
            image[v2(int(x), int(y))] = c == '#' ? 0x00123456 : c == '+' ? 0xFE000000 : c == '.' ? clear : 0xFFFFFFFF;
        }
    return image;
}

TEST(Aura, RingsFollowTheCityBlockDistance) {
    bitmap dot(1, 1);
    dot[v2(0, 0)] = 0x00FFFFFF;
    const bitmap aura = generate_aura(dot, {0x10AAAAAA, 0x20BBBBBB});
    ASSERT_EQ(aura.get_dimensions(), v2(5, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // City-block distance from the centre pixel (2, 2) of the 5 by 5 result.
            const int d = std::abs(x - 2) + std::abs(y - 2);
            // The centre (d = 0) and the four corners (d = 4) stay clear: the dot is not copied,
            // and two rings reach only d = 2.
            const unsigned int expected = d == 1 ? 0x10AAAAAA : d == 2 ? 0x20BBBBBB : 0xFF000000;
            EXPECT_EQ(aura[v2(x, y)], expected) << x << "," << y;
        }
}

// Shapes with holes, edges, translucent and invisible pixels, under colour lists where a pass
// only adds a ring and lists where in-place changes spread a colour within one pass.
TEST(Aura, EveryPassFollowsTheScanOrderRule) {
    // Includes a shape with a hole and pixels on its edges, an all ',' shape, a shape with no
    // pixels and a shape with no rows at all.
    const std::vector<std::vector<std::string>> shapes = {
        {"#.,#...", "#..#.+.", "####...", "...#..#", ".#.#.##", "#....,,"},
        {"...", ".#.", "..."},
        {",,,,", ",,,,"},
        {"##", "##"},
        {".....", "....."},
        {"..", "..", "..", "..", "..", "..", "..", "#."},
        {},
    };
    const std::vector<unsigned int> glow = {0x00FFFFFF, 0x10F0E0D0, 0x20E0C0A0, 0x30D0A070, 0x40C08040, 0x50B06010,
                                            0x60A04000, 0x70902000, 0x80800000, 0x90700000, 0xA0600000, 0xB0500000,
                                            0xC0400000, 0xD0300000, 0xE0200000, 0xF0100000};
    // Covers an empty list (no padding, every pixel clear), repeated colours, clear as a colour,
    // which floods clear neighbours in the next pass, and mark as a colour, which ends up cleared.
    const std::vector<std::vector<unsigned int>> colour_lists = {
        glow,
        {},
        {0x11111111, 0x22222222, 0x11111111, 0x22222222, 0x33333333},
        {0x11111111, 0x11111111, 0x22222222},
        {0x11111111, clear, 0x22222222, 0x33333333},
        {clear, 0x44444444},
        {mark, 0x55555555, mark},
        {0x66666666, mark, 0x77777777},
    };
    for (std::size_t s = 0; s < shapes.size(); ++s)
        for (std::size_t c = 0; c < colour_lists.size(); ++c) {
            const std::vector<unsigned int> expected = scanned_aura(shapes[s], colour_lists[c]);
            const bitmap aura = generate_aura(image_of(shapes[s]), colour_lists[c]);
            const int n = int(colour_lists[c].size());
            const int w = (shapes[s].empty() ? 0 : int(shapes[s][0].size())) + 2 * n;
            const int h = int(shapes[s].size()) + 2 * n;
            // ASSERT stops here, so the pixel reads below never index a bitmap of the wrong size.
            ASSERT_EQ(aura.get_dimensions(), v2(w, h)) << s << " " << c;
            std::vector<unsigned int> got;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    got.push_back(aura[v2(x, y)]);
            EXPECT_EQ(got, expected) << "shape " << s << ", colours " << c;
        }
}

} // namespace
} // namespace corvane::tessera
