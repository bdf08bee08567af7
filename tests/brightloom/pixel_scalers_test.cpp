#include "brightloom/pixel_scalers.h"

#include "test_images.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

using testing_support::pixel_array;

constexpr unsigned K = 0x00112233, L = 0x00AABBCC;

// 3 x 3 with L on the anti-diagonal (2, 0), (1, 1), (0, 2) and K elsewhere.
multi_array<unsigned, 2> anti_diagonal() {
    return pixel_array(3, 3, {K, K, L, K, L, K, L, K, K});
}

std::vector<unsigned> block(const multi_array<unsigned, 2>& a, int x, int y, int n) {
    std::vector<unsigned> values;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            values.push_back(a(x * n + i, y * n + j));
    return values;
}

TEST(Scale2x, OneColourStaysOneColour) {
    const multi_array<unsigned, 2> result = scale2x(pixel_array(2, 2, {K, K, K, K}));
    EXPECT_EQ(result, (multi_array<unsigned, 2>(vector<int, 2>(4, 4), K)));
}

TEST(Scale2x, FollowsDiagonalEdges) {
    const multi_array<unsigned, 2> result = scale2x(anti_diagonal());
    EXPECT_EQ(result.bounds(), make_box(0, 0, 6, 6));
    EXPECT_EQ(block(result, 1, 0, 2), (std::vector<unsigned>{K, K, K, L}));
    EXPECT_EQ(block(result, 2, 0, 2), (std::vector<unsigned>{L, L, K, L}));
    EXPECT_EQ(block(result, 1, 1, 2), (std::vector<unsigned>{L, L, L, L}));
    EXPECT_EQ(block(result, 0, 0, 2), (std::vector<unsigned>{K, K, K, K}));
    EXPECT_EQ(block(result, 0, 2, 2), (std::vector<unsigned>{L, K, L, L}));
}

TEST(Scale2x, ComparesWholePixelsAndClampsAtEdges) {
    // A single column: D = F = E for every pixel (clamped), so every block is plain.
    const multi_array<unsigned, 2> column = scale2x(pixel_array(1, 3, {K, L, K}));
    EXPECT_EQ(block(column, 0, 1, 2), (std::vector<unsigned>{L, L, L, L}));
    // Values differing only in the transparency byte are different pixels.
    const unsigned T = 0x01112233;
    const multi_array<unsigned, 2> result = scale2x(pixel_array(3, 3, {K, K, T, K, T, K, T, K, K}));
    EXPECT_EQ(block(result, 1, 0, 2), (std::vector<unsigned>{K, K, K, T}));
}

TEST(Scale3x, FollowsDiagonalEdges) {
    const multi_array<unsigned, 2> result = scale3x(anti_diagonal());
    EXPECT_EQ(result.bounds(), make_box(0, 0, 9, 9));
    // (1, 0): A B C = K K L (top row clamped), D E F = K K L, G H I = K L K.
    EXPECT_EQ(block(result, 1, 0, 3), (std::vector<unsigned>{K, K, K, K, K, L, K, K, L}));
    // (1, 1): B = H, so plain.
    EXPECT_EQ(block(result, 1, 1, 3), (std::vector<unsigned>{L, L, L, L, L, L, L, L, L}));
    // (2, 0): A B C = K L L, D E F = K L L, G H I = L K K.
    EXPECT_EQ(block(result, 2, 0, 3), (std::vector<unsigned>{L, L, L, K, L, L, K, K, L}));
}

TEST(Scale3x, EdgeCellsNeedTheCornerCondition) {
    // Around (1, 1) with E = K, B = D = L, F = H = K: the edge cells of the top row and
    // left column take their neighbour only when the far corner differs from E.
    struct grid_case {
        std::vector<unsigned> grid, expected;
    };
    const grid_case cases[] = {
        {{L, L, K, L, K, K, K, K, K}, {L, K, K, K, K, K, K, K, K}},
        {{L, L, L, L, K, K, K, K, K}, {L, L, K, K, K, K, K, K, K}},
        {{L, L, K, L, K, K, L, K, K}, {L, K, K, L, K, K, K, K, K}},
    };
    for (const grid_case& k : cases)
        EXPECT_EQ(block(scale3x(pixel_array(3, 3, k.grid)), 1, 1, 3), k.expected);
}

TEST(ReplicatePixels, EveryPixelBecomesABlock) {
    const multi_array<unsigned, 2> source = pixel_array(2, 2, {1, 2, 3, 4});
    for (int n : {2, 3, 4, 5, 7}) {
        const multi_array<unsigned, 2> result = replicate_pixels(source, n);
        ASSERT_EQ(result.bounds(), make_box(0, 0, 2 * n, 2 * n)) << n;
        for (int y = 0; y < 2 * n; ++y)
            for (int x = 0; x < 2 * n; ++x)
                EXPECT_EQ(result(x, y), source(x / n, y / n)) << n << ' ' << x << ' ' << y;
    }
    EXPECT_EQ(replicate_pixels(source, 1), source);
}

TEST(PixelScalers, EmptyArraysComeBackUnchanged) {
    const multi_array<unsigned, 2> none;
    const multi_array<unsigned, 2> flat(vector<int, 2>(4, 0));
    for (const auto& a : {none, flat}) {
        EXPECT_EQ(scale2x(a), a);
        EXPECT_EQ(scale3x(a), a);
        EXPECT_EQ(replicate_pixels(a, 5), a);
    }
}

} // namespace
} // namespace corvane::brightloom
