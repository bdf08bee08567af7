#include "brightloom/bitmap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::brightloom {
namespace {

// Surfaces are built without SDL_Init; the conversion frees them (leaks would show
// under the sanitizer).
SDL_Surface* argb_surface(int w, int h, const std::vector<Uint32>& values) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = values[y * w + x];
    return s;
}

struct surface_case {
    Uint32 argb;
    unsigned keep_alpha, ignore_alpha;
};

TEST(SurfaceConversion, PremultipliesOrDropsTheAlpha) {
    const surface_case cases[] = {
        // Alpha 0x40: transparency 0xBF, colour scaled by 64/255 (0x80 -> 0x20, 0x40 -> 0x10, 0xFF -> 0x40).
        surface_case{0x408040FF, 0xBF201040, 0x008040FF},
        surface_case{0xFF123456, 0x00123456, 0x00123456},
        // Alpha 0 is copied as it is (no blending), giving fully transparent black.
        surface_case{0x00FFFFFF, 0xFF000000, 0x00FFFFFF},
        surface_case{0x80FF0000, 0x7F800000, 0x00FF0000},
    };
    for (const surface_case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.argb);
        const bitmap kept(argb_surface(1, 1, {k.argb}), false);
        EXPECT_EQ(kept[vector2<int>(0, 0)], k.keep_alpha);
        const bitmap opaque(argb_surface(1, 1, {k.argb}), true);
        EXPECT_EQ(opaque[vector2<int>(0, 0)], k.ignore_alpha);
    }
}

TEST(SurfaceConversion, ReadsRowsByPitchAndConvertsOtherFormats) {
    // 3 x 2 at 24 bits: rows are padded to a pitch of 12 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            p[0] = Uint8(0x10 * (y * 3 + x + 1)); // red
            p[1] = 0x22;
            p[2] = 0x33;
        }
    const bitmap b(s, false);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(3, 2)));
    EXPECT_EQ(b.get_data()->hot_spot, (vector<int, 2>(0, 0)));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b[vector2<int>(x, y)], (unsigned(0x10 * (y * 3 + x + 1)) << 16) | 0x2233u)
                << x << ' ' << y;
    EXPECT_TRUE(b.is_opaque());
}

TEST(SurfaceConversion, NullSurfaceIsRefused) {
    EXPECT_THROW(bitmap(static_cast<SDL_Surface*>(nullptr), false), std::invalid_argument);
}

} // namespace
} // namespace corvane::brightloom
