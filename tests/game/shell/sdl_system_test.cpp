/*
 * Tests sdl_system, which starts SDL's video, audio and joystick parts on construction and shuts
 * SDL down when destroyed. Callbacks registered through the static on_exit() run last-first before
 * shutdown. Each callback runs once per owner, and exceptions from a callback are logged while the
 * rest continue. Registering with no live owner throws, and a library that will not start throws
 * std::runtime_error.
 */
#include "game/shell/sdl_system.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "util/exception.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <boost/exception/get_error_info.hpp>

#include <stdexcept>

namespace corvane::tessera {
namespace {

using corvane::test::log_capture;

void callback_a() { log(log_level::info, "a"); }
void callback_b() { log(log_level::info, "b"); }
void callback_c() { log(log_level::info, "c"); }
void throwing_callback() { throw std::runtime_error("cache broken"); }
// Throws a non-exception type, to reach the handler for unknown exceptions.
void throwing_anything() { throw 7; }

class SdlSystem : public ::testing::Test {
protected:
    // The dummy video driver lets SDL start without a display.
    SdlSystem() { corvane::test::use_dummy_video(); }
};

TEST_F(SdlSystem, StartsTheLibraryAndRunsTheExitCallbacksLastFirst) {
    const log_capture log;
    {
        const sdl_system sdl;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK),
                  static_cast<Uint32>(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK));
        sdl_system::on_exit(callback_a);
        sdl_system::on_exit(callback_b);
        sdl_system::on_exit(callback_c);
    }
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"c", "b", "a", "Shutting down SDL...", "SDL successfully shut down."}));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Trace: the callbacks run last-first. throwing_callback logs its what(), the int gives "<Unknown
// exception>", and a still runs after both.
TEST_F(SdlSystem, AFailingCallbackIsLoggedAndTheRestStillRun) {
    const log_capture log;
    {
        const sdl_system sdl;
        sdl_system::on_exit(callback_a);
        sdl_system::on_exit(throwing_anything);
        sdl_system::on_exit(throwing_callback);
    }
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Exception in SDL exit callback: cache broken",
                                                     "Exception in SDL exit callback: <Unknown exception>", "a",
                                                     "Shutting down SDL...", "SDL successfully shut down."}));
    EXPECT_EQ(log.count(log_level::error), 2u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// As the caches do, which register whenever they fill anew: each owner of the library runs
// each callback once, at the place of its first registration.
TEST_F(SdlSystem, EachOwnerRunsACallbackOnceHoweverOftenItWasRegistered) {
    // Each callback is registered 100 times, yet b then a appear once, in the order of first
    // registration. The second pass shows that a new owner starts with an empty list.
    for (int owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        const log_capture log;
        {
            const sdl_system sdl;
            for (int refill = 0; refill < 100; ++refill) {
                sdl_system::on_exit(callback_a);
                sdl_system::on_exit(callback_b);
            }
        }
        EXPECT_EQ(log.texts(),
                  (std::vector<std::string>{"b", "a", "Shutting down SDL...", "SDL successfully shut down."}));
    }
}

TEST_F(SdlSystem, ACallbackWithoutALiveOwnerIsRefusedAndNeverRuns) {
    const log_capture log;
    // Registration is refused both before any owner exists and after one has ended.
    for (const bool owner_came_and_went : {false, true}) {
        if (owner_came_and_went) {
            const sdl_system ended;
        }
        try {
            sdl_system::on_exit(callback_a);
            ADD_FAILURE() << "registered without a live owner";
        } catch (const error& e) {
            const std::string* const text = boost::get_error_info<error_description_info>(e);
            ASSERT_TRUE(text);
            EXPECT_EQ(*text, "Exit callbacks need a live sdl_system.");
        }
    }
    {
        // When this owner ends it must not run the refused callback.
        const sdl_system later;
    }
    EXPECT_FALSE(log.contains("a"));
}

TEST_F(SdlSystem, ALibraryThatCannotStartIsAnError) {
    setenv("SDL_VIDEODRIVER", "bogus", 1);
    try {
        const sdl_system sdl;
        ADD_FAILURE() << "started with a bogus video driver";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // The message must start with the prefix and add SDL's reason after it.
        EXPECT_EQ(text.rfind("Error initializing SDL: ", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Error initializing SDL: ").size());
    }
    // Shuts down whatever the failed start may have brought up.
    SDL_Quit();
}

} // namespace
} // namespace corvane::tessera
