/*
 * Tests the driver registry. Drivers are found by exact, case-sensitive name. A newly constructed
 * driver becomes the head of the list, so it shadows an older one with the same name. Destroying a
 * driver unlinks only that entry, wherever it sits. no_device is a factory that returns null;
 * these tests only look drivers up.
 */
#include "audio/driver.h"

#include "audio/device_impl.h"
#include "audio/device_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane::audio {
namespace {

device_impl* no_device(const device_settings&) {
    return nullptr;
}

TEST(AudioDriver, TheBuiltInSdlDriverIsRegisteredBeforeMain) {
    // The built-in driver is already in the list when tests run.
    const driver* const sdl = driver::find("sdl");
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(sdl->name, "sdl");
    // Neither another case nor a prefix matches.
    EXPECT_EQ(driver::find("SDL"), nullptr);
    EXPECT_EQ(driver::find("sd"), nullptr);
}

TEST(AudioDriver, TheLaterOfTwoSameNamedDriversIsFoundFirst) {
    const driver* const builtin = driver::find("sdl");
    {
        const driver later(&no_device, "sdl");
        EXPECT_EQ(driver::find("sdl"), &later);
        EXPECT_EQ(driver::first(), &later);
        const auto all = driver::find_all();
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all.front(), &later);
        EXPECT_NE(std::find(all.begin(), all.end(), builtin), all.end());
    }
    // Leaving, the later driver unlinks only itself.
    EXPECT_EQ(driver::find("sdl"), builtin);
}

TEST(AudioDriver, AnEntryInTheMiddleUnlinksWithoutLosingTheOthers) {
    const driver* const builtin = driver::find("sdl");
    const driver outer(&no_device, "outer");
    {
        const driver inner(&no_device, "inner");
        EXPECT_EQ(driver::find("outer"), &outer);
    }
    // Heap-allocated so it can be destroyed while drivers built before and after it are still
    // alive, unlinking from the middle of the list.
    auto* const middle = new driver(&no_device, "middle");
    const driver top(&no_device, "top");
    delete middle;
    EXPECT_EQ(driver::find("middle"), nullptr);
    EXPECT_EQ(driver::find("inner"), nullptr);
    EXPECT_EQ(driver::find("top"), &top);
    EXPECT_EQ(driver::find("outer"), &outer);
    EXPECT_EQ(driver::find("sdl"), builtin);
}

} // namespace
} // namespace corvane::audio
