/*
 * Checks where the textured opaque scanline samples, that every variant's scanline kernels do
 * nothing when asked for no pixels, and that an invisible untextured colour pair leaves both
 * buffers as they were.
 */
#include "brightloom/raster/scanline_kernels.h"
#include "brightloom/raster/variant_table.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace corvane::brightloom {
namespace {

using namespace testing_support;

// Start and step are 16.16 texture positions per pixel, and texels lists the values expected in
// order.
struct sampling_case {
    vector<int, 2> start, step;
    std::vector<unsigned int> texels;
};

// A 4 x 4 texture whose texel (x, y) holds x + 4 * y.
TEST(ScanlineKernels, SamplesAtPixelMiddles) {
    const int w = 4;
    // Pixel i samples start + step / 2 + i * step. With step 32768 that is 16384, 49152, 81920 and
    // 114688, which fall in texels 0, 0, 1 and 1.
    const sampling_case cases[] = {
        {{0, 0}, {65536, 0}, {0, 1, 2}},
        {{0, 0}, {32768, 0}, {0, 0, 1, 1}},
        {{262144, 0}, {-65536, 0}, {3, 2, 1, 0}},
        // Half of an odd negative step rounds down: 65537 - 2 = 65535 lies in texel 0.
        {{65537, 0}, {-3, 0}, {0, 0}},
        {{0, 0}, {65536, 65536}, {0, 5, 10}},
        {{0, 2 * 65536 + 5}, {65536, 0}, {8, 9, 10}},
        {{2 * 65536, 0}, {0, 65536}, {2, 6, 10, 14}},
        {{4 * 65536 - 1, 4 * 65536 - 1}, {-65536, -65536}, {15, 10, 5, 0}},
    };
    std::vector<unsigned int> texture(16);
    std::iota(texture.begin(), texture.end(), 0u);
    for (const sampling_case& k : cases) {
        const int n = int(k.texels.size());
        // One extra word beyond the run must keep its fill, showing that nothing is written past
        // n.
        std::vector<unsigned int> run(std::size_t(n) + 1, 0xABCDEF01);
        rasterize_textured_normal_opaque_scanline(run.data(), texture.data(), w, k.start, k.step, n);
        std::vector<unsigned int> expected = k.texels;
        expected.push_back(0xABCDEF01);
        EXPECT_EQ(run, expected) << "start " << k.start << " step " << k.step;
    }
}

TEST(ScanlineKernels, NoPixelsReadAndWriteNothing) {
    for (const variant_entry& v : variants())
        for (const int count : {0, -3}) {
            // Null buffers with counts 0 and -3 pass only if the kernels use no pointer.
            v.textured_scanline(nullptr, nullptr, nullptr, nullptr, 4, vector<int, 2>(0, 0),
                                vector<int, 2>(65536, 0), count);
            v.untextured_scanline(nullptr, nullptr, 0x00FFFFFF, 0x00808080, count);
        }
}

TEST(ScanlineKernels, InvisibleEqualColoursDrawNothing) {
    for (const auto mode : {render_modes::normal, render_modes::set_light}) {
        std::vector<unsigned int> color = {1, 2, 3}, light = {4, 5, 6};
        rasterize_untextured_scanline(color.data(), light.data(), 0, mode, 0xFF000000, 0xFF000000, 3);
        EXPECT_EQ(color, (std::vector<unsigned int>{1, 2, 3}));
        EXPECT_EQ(light, (std::vector<unsigned int>{4, 5, 6}));
    }
}

} // namespace
} // namespace corvane::brightloom
