/*
 * Tests sdl_system, the guard that starts SDL subsystems and counts how many guards are alive. The
 * first guard starts SDL, later guards add subsystems, and only the last one to go shuts SDL down.
 * While a guard lives, SDL's log output is routed into the engine log with its levels mapped. An
 * event filter asks queued caches to release memory when a low-memory event arrives. A failed
 * start throws an error carrying SDL's message and leaves the count and the log hook untouched.
 */
#include "core/input/sdl_system.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "util/cached_base.h"
#include "util/exception.h"

#include <SDL.h>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane {
namespace {

// Dummy video lets video start without a display, and every test must end with no guard alive.
class SdlSystem : public testing::Test {
protected:
    void SetUp() override { corvane::test::use_dummy_video(); }
    void TearDown() override { EXPECT_EQ(sdl_system::live_guards(), 0); }
};

// Dropping the first guard keeps both subsystems running. Only the last guard's destruction shuts
// every subsystem down.
TEST_F(SdlSystem, LaterGuardStartsMorePartsAndLastOneShutsDown) {
    std::optional<sdl_system> video(std::in_place, SDL_INIT_VIDEO);
    std::optional<sdl_system> audio(std::in_place, SDL_INIT_AUDIO);
    EXPECT_EQ(sdl_system::live_guards(), 2);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), Uint32(SDL_INIT_VIDEO | SDL_INIT_AUDIO));
    video.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), Uint32(SDL_INIT_VIDEO | SDL_INIT_AUDIO));
    audio.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// Error, warning and critical messages pass at once, with their levels kept. Info is filtered out
// until the category's priority is lowered, and verbose arrives as debug.
TEST_F(SdlSystem, SdlMessagesReachTheLogUnchanged) {
    const sdl_system guard(SDL_INIT_VIDEO);
    const corvane::test::log_capture log;
    // The percent sign is passed as data through "%s". The expected text shows the message is not
    // formatted a second time on its way to the log.
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", "disk 100% full");
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "a warning");
    SDL_LogCritical(SDL_LOG_CATEGORY_VIDEO, "critical");
    // Below warn nothing passes until a category's priority is lowered.
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "hidden");
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "some info");
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "debugging");
    SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "verbose");
    EXPECT_EQ(log.lines, (decltype(log.lines){{log_level::error, "disk 100% full"},
                                              {log_level::warning, "a warning"},
                                              {log_level::critical, "critical"},
                                              {log_level::info, "some info"},
                                              {log_level::debug, "debugging"},
                                              {log_level::debug, "verbose"}}));
}

// Marks itself queued while it exists and counts each release_cache call, so the tests can see
// whether a low-memory event reached it.
class counted_cache : public cached_base {
public:
    counted_cache() { update_queued_state(true); }
    ~counted_cache() { update_queued_state(false); }
    bool release_cache() override {
        ++releases;
        return true;
    }
    int releases = 0;
};

// SDL_PushEvent runs the installed event filter before it queues the event, so the count can be
// read right after each push.
TEST_F(SdlSystem, LowMemoryEventReleasesCachesOnce) {
    const sdl_system guard(SDL_INIT_VIDEO);
    counted_cache cache;
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(cache.releases, 0);
    event.type = SDL_APP_LOWMEMORY;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(cache.releases, 1);
}

// Both the member and the static filter entry answer 1, which keeps the event in the queue,
// whatever the type. The static entry is called here with null userdata.
TEST_F(SdlSystem, FilterAnswersOneToEveryEvent) {
    sdl_system guard(SDL_INIT_VIDEO);
    counted_cache cache;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    EXPECT_EQ(guard.filter_event(event), 1);
    EXPECT_EQ(sdl_system::event_filter_fn(nullptr, &event), 1);
    EXPECT_EQ(cache.releases, 0);
    event.type = SDL_APP_LOWMEMORY;
    EXPECT_EQ(guard.filter_event(event), 1);
    EXPECT_EQ(cache.releases, 1);
}

// Counts each SDL log message through the int passed as userdata.
void count_message(void* userdata, int, SDL_LogPriority, const char*) {
    ++*static_cast<int*>(userdata);
}

// A custom log hook and a bogus video driver are installed first. The guard must throw SDL's own
// error text, which names the driver, and must leave the live count at 0 and the hook in place.
TEST_F(SdlSystem, FailedStartThrowsSdlTextAndInstallsNothing) {
    int messages = 0;
    SDL_LogSetOutputFunction(&count_message, &messages);
    // The last argument 1 overwrites the dummy driver set by SetUp.
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    try {
        const sdl_system guard(SDL_INIT_VIDEO);
        FAIL() << "a bogus video driver started";
    } catch (const error& e) {
        const std::string* description = boost::get_error_info<error_description_info>(e);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(*description, SDL_GetError());
        EXPECT_NE(description->find("no_such_driver"), std::string::npos) << *description;
    }
    EXPECT_EQ(sdl_system::live_guards(), 0);
    SDL_LogOutputFunction hook = nullptr;
    void* userdata = nullptr;
    SDL_LogGetOutputFunction(&hook, &userdata);
    // The hook still being the counting function shows the failed start did not replace SDL's
    // output function.
    EXPECT_EQ(hook, &count_message);
    EXPECT_EQ(userdata, &messages);

    // The count stayed 0, so the next guard starts SDL from scratch and hooks the log.
    corvane::test::use_dummy_video();
    // After dummy video is restored, this guard starts SDL afresh and routes the log into the
    // engine log.
    const sdl_system guard(SDL_INIT_VIDEO);
    const corvane::test::log_capture log;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "after the retry");
    EXPECT_TRUE(log.has(log_level::error, "after the retry"));
    // A count of 0 shows the counting hook saw no message, neither during the failed start nor
    // after the retry.
    EXPECT_EQ(messages, 0);
}

// raise_sdl_error throws an error holding SDL_GetError's current text, with the throw file and
// line attached.
TEST(RaiseSdlError, ThrowsSdlsLastMessage) {
    SDL_SetError("joystick %d went away", 3);
    try {
        raise_sdl_error();
    } catch (const error& e) {
        EXPECT_EQ(*boost::get_error_info<error_description_info>(e), "joystick 3 went away");
        EXPECT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    }
}

} // namespace
} // namespace corvane
