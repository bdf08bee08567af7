#include "util/image/bitmap_codec.h"

#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// An image's bytes are whole or not handed back at all, whichever allocation fails.
TEST(BitmapShortOfMemory, EncodesTheWholeImageOrRaises) {
    const multi_array<unsigned int, 2> image(vector<int, 2>(40, 30), 0xFF102030u);
    EXPECT_GT(test::runs_of_a_whole_or_raising_build([&] { return encode_bitmap(image); }), 3u);
}

} // namespace
} // namespace corvane
