/*
 * Checks that steady reads of an isong source make no heap allocations. allocations_of counts the
 * allocations made while running a callable. The second test shows the counter does see a plain
 * new and delete.
 */
#include "audio/isong_source.h"

#include "isong_test_support.h"
#include "support/allocation_seam.h"

#include <gtest/gtest.h>

namespace corvane::audio {
namespace {

using corvane::test::allocation_seam::allocations_of;

TEST(IsongSourceAllocation, SteadyReadsAllocateNothing) {
    const auto song = test::start_song(
        "play 'long'; play 'x_%s' if p; wait 100000; jump far; :far: wait 100000;",
        {{qstring("long"), test::ramp_clip(400000)}, {qstring("x_"), test::constant_clip(3, 400000)}});
    std::vector<short> buffer(4096);
    // The warm-up reads and the parameter change stay outside the measured callable, so what they
    // allocate is not counted.
    song->read(buffer.data(), buffer.size());
    song->set_parameter("p", 1);
    song->read(buffer.data(), buffer.size());
    // Two voices, one of them still fading in, and the wait running out into the next.
    EXPECT_EQ(allocations_of([&] {
                  for (int i = 0; i < 80; ++i)
                      song->read(buffer.data(), buffer.size() - static_cast<std::size_t>(i % 3) * 2);
              }),
              0);
}

TEST(IsongSourceAllocation, TheCounterSeesAllocations) {
    EXPECT_GT(allocations_of([] {
                  // Through a volatile pointer, so the compiler keeps the new and delete.
                  int* volatile p = new int(1);
                  delete p;
              }),
              0);
}

} // namespace
} // namespace corvane::audio
