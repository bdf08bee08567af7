#include "util/image/bitmap_codec.h"

#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace corvane {
namespace {

namespace failing = test::failing_allocation;

// An image's bytes are whole or not handed back at all, whichever allocation fails.
TEST(BitmapShortOfMemory, EncodesTheWholeImageOrRaises) {
    const multi_array<unsigned int, 2> image(vector<int, 2>(40, 30), 0xFF102030u);
    const std::string whole = encode_bitmap(image);
    const std::size_t runs = test::runs_until_nothing_fails([&](std::size_t n) {
        std::string bytes;
        failing::fail_nth(n);
        try {
            bytes = encode_bitmap(image);
        } catch (const std::bad_alloc&) {
            bytes = "raised";
        }
        const bool failed = failing::disarm();
        EXPECT_EQ(test::content_name(bytes, {{"whole", whole}, {"raised", "raised"}}),
                  failed ? "raised" : "whole")
            << "allocation " << n;
        return failed;
    });
    EXPECT_GT(runs, 3u);
}

} // namespace
} // namespace corvane
