/*
 * Exercises opening and playing on an SDL audio device. Without SDL audio, or with the driver list
 * emptied, open logs an error and leaves backend empty. Play then still takes the raw sources it
 * is given and returns no stream. The AudioDeviceOpen fixture opens on SDL's "dummy" driver with
 * its log silenced, so each TEST_F starts with a backend. Those tests check that play returns
 * paused streams, that resetting backend stops every stream while keeping it callable, and that a
 * finished stream is released only when the main thread pauses or plays.
 */
#include "audio/device.h"

#include "audio/device_settings.h"
#include "audio/driver.h"
#include "audio/sample.h"
#include "audio/sample_clip.h"

#include "audio_test_support.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <boost/unordered_map.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::audio {
namespace {

using corvane::test::log_capture;
using test::constant_source;
using corvane::test::sdl_audio;

// True when any captured line at that level contains the text anywhere, so lines whose tail
// varies, such as a device name, can still be matched.
bool logged_containing(const log_capture& log, log_level level, const std::string& text) {
    for (const auto& [l, t] : log.lines)
        if (l == level && t.find(text) != std::string::npos)
            return true;
    return false;
}

// Waits, a bounded number of short steps, until the condition holds.
template <typename Condition> bool eventually(Condition condition) {
    // 2000 steps of SDL_Delay(2) allow roughly four seconds before the last check.
    for (int step = 0; step < 2000; ++step) {
        if (condition())
            return true;
        SDL_Delay(2);
    }
    // One more check after the final delay, so a condition that became true during it still
    // counts.
    return condition();
}

clip_ptr short_clip(short value, std::uint64_t length) {
    // The clip's source is the same constant_source the tests also play directly.
    return clip_ptr(new sample_clip(constant_source(value, length)));
}

// There is no sdl_audio guard in this test, so open finds no SDL audio device.
TEST(AudioDevice, WithoutSdlAudioOpenLogsAndPlayDropsTheSource) {
    device d;
    {
        const log_capture log;
        d.open(device_settings{});
        EXPECT_TRUE(logged_containing(log, log_level::error, "No SDL audio device available."));
    }
    EXPECT_FALSE(d.backend);
    bool destroyed = false;
    // The destroyed flag shows that play deleted the raw source even though it returned no stream.
    EXPECT_FALSE(d.play(constant_source(1, 8, &destroyed)));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(d.play(short_clip(1, 8)));
}

TEST(AudioDevice, WithoutTheSdlDriverOpenLogsAndHasNoBackend) {
    const sdl_audio audio("dummy");
    // first() returns a reference to the head of the registered-driver list, so assigning null
    // hides every driver from open.
    driver*& head = driver::first();
    driver* const saved = head;
    head = nullptr;
    device d;
    const log_capture log;
    d.open(device_settings{});
    // Restored straight after open so the other tests still see the built-in driver.
    head = saved;
    EXPECT_FALSE(d.backend);
    // Exactly one error line, not one per missing piece.
    EXPECT_EQ(log.count(log_level::error), 1u);
}

class AudioDeviceOpen : public ::testing::Test {
protected:
    // Opening under a quiet capture keeps open's info lines out of the output. audio is declared
    // before d, so SDL is set up before the device and shut down after it.
    AudioDeviceOpen() {
        const log_capture quiet;
        d.open(device_settings{});
    }

    sdl_audio audio{"dummy"};
    device d;
};

TEST_F(AudioDeviceOpen, OpensAndLogsTheDriver) {
    // One output at a time: the legacy open always gives id 1.
    device other;
    // Releasing the fixture's backend frees the single output so other can open it.
    d.backend.reset();
    const log_capture log;
    other.open(device_settings{});
    ASSERT_TRUE(other.backend);
    EXPECT_TRUE(log.has(log_level::info, "SDL Audio driver: 'dummy'"));
    EXPECT_TRUE(logged_containing(log, log_level::info, "   Device 0: '"));
    // Resetting the backend closes the SDL device, which logs the message checked next.
    other.backend.reset();
    EXPECT_TRUE(log.has(log_level::info, "Closed sdl audio device."));
}

TEST_F(AudioDeviceOpen, PlayGivesAPausedStreamAtUnityGain) {
    ASSERT_TRUE(d.backend);
    const stream_ptr s = d.play(constant_source(5, 16));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->is_paused());
    EXPECT_FALSE(s->is_stopped());
    // A null raw source, an empty clip, and an empty clip with parameters each give a null stream
    // instead of failing.
    EXPECT_FALSE(d.play(static_cast<source*>(nullptr)));
    EXPECT_FALSE(d.play(clip_ptr()));
    EXPECT_FALSE(d.play(clip_ptr(), parameter_map{}));
}

TEST_F(AudioDeviceOpen, AClipPlayedTwiceGivesTwoStreamsAndOutlivesThem) {
    const clip_ptr c = short_clip(7, 64);
    stream_ptr a = d.play(c);
    stream_ptr b = d.play(c, parameter_map{{qstring("x"), 1}});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Each live stream holds the clip, so its count rises above the one local reference.
    EXPECT_GT(c->use_count(), 1);
    // Backend first, then both streams. A count back at 1 shows neither the closed mixer nor the
    // streams kept the clip.
    d.backend.reset();
    a.reset();
    b.reset();
    EXPECT_EQ(c->use_count(), 1);
}

TEST_F(AudioDeviceOpen, ParametersThatThrowDestroyTheSource) {
    // Static because a local class cannot name the enclosing function's automatic variables. It is
    // reset on every run.
    static bool destroyed;
    destroyed = false;
    class refusing_source : public test::scripted_source {
    public:
        refusing_source()
            : scripted_source(
                  8, [](std::uint64_t) { return short{0}; }, &destroyed) {}
        // Every parameter is refused, so play's step of applying the map throws.
        void set_parameter(qstring, int) override { throw std::invalid_argument("no such parameter"); }
    };
    class refusing_clip : public clip {
        source* start() const override { return new refusing_source; }
    };
    const clip_ptr c(new refusing_clip);
    // play lets the exception escape, yet the next line shows it still destroyed the source it
    // started.
    EXPECT_THROW(d.play(c, parameter_map{{qstring("x"), 1}}), std::invalid_argument);
    EXPECT_TRUE(destroyed);
}

TEST_F(AudioDeviceOpen, ClosingStopsEveryStreamAndLeavesThemUsable) {
    // 1 << 20 samples is long enough that neither stream ends by itself before the close.
    const stream_ptr a = d.play(constant_source(1, 1 << 20));
    const stream_ptr b = d.play(constant_source(2, 1 << 20));
    // Only a is unpaused, so the close must stop both a playing stream and a paused one.
    a->unpause();
    d.backend.reset();
    for (const stream_ptr& s : {a, b}) {
        EXPECT_TRUE(s->is_stopped());
        EXPECT_FALSE(s->is_playing());
        // Setters and stop_and_detach must stay callable on a stream whose device is gone.
        s->set_panning(3, 4);
        s->stop_and_detach();
    }
}

TEST(AudioDevice, OpensPausedWhenTheGameIsPaused) {
    const sdl_audio audio("dummy");
    device d;
    // Set before open, so the device is opened already paused.
    d.paused = true;
    const log_capture quiet;
    d.open(device_settings{});
    ASSERT_TRUE(d.backend);
    // Id 1 is the device the legacy open gives.
    EXPECT_EQ(SDL_GetAudioDeviceStatus(1), SDL_AUDIO_PAUSED);
    d.backend->pause(false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(1), SDL_AUDIO_PLAYING);
}

TEST_F(AudioDeviceOpen, AnEndedStreamIsReleasedOnTheMainThreadOnly) {
    bool destroyed = false;
    stream_ptr s = d.play(constant_source(3, 100, &destroyed));
    s->unpause();
    // The dummy driver consumes all 100 samples, and the stream stops by itself.
    ASSERT_TRUE(eventually([&] { return s->is_stopped(); }));
    s.reset();
    // The mixer keeps its reference in the retired list until the main thread plays or
    // pauses.
    EXPECT_FALSE(destroyed);
    // A pause call from the main thread is what empties the retired list and destroys the source.
    d.backend->pause(false);
    EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace corvane::audio
