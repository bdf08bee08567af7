// Sound through SDL's disk driver, which writes the mixed output to a file at full speed.

#include "audio/device.h"
#include "audio/device_settings.h"
#include "audio/loader.h"
#include "audio/sample.h"
#include "audio/source.h"

#include "audio_test_support.h"
#include "it_writer.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <opusfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::audio {
namespace {

using corvane::test::sdl_audio;

// The environment is set in the constructor, before record opens SDL's disk driver.
// SDL_DISKAUDIOFILE sends its output to out.raw in the temp folder, and a delay of 0 removes its
// pacing.
class AudioEndToEnd : public ::testing::Test, public corvane::test::temp_folder {
protected:
    AudioEndToEnd() {
        setenv("SDL_DISKAUDIOFILE", at("out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }

    // Opens the disk output paused, plays the source (made beforehand: the output writes
    // silence at full speed while it is open) at the gains, resumes the output until done
    // holds or a bounded number of short steps have passed, closes it and returns what it
    // wrote.
    std::vector<short> record(source* s, int left, int right, const std::function<bool(stream&)>& done) {
        {
            const sdl_audio audio("disk");
            device d;
            // Opening paused keeps the device from pulling from the mixer until the stream is set
            // up and unpaused.
            d.paused = true;
            {
                const corvane::test::log_capture quiet;
                d.open(device_settings{});
            }
            if (!d.backend) {
                ADD_FAILURE() << "the disk output did not open";
                // play never sees the source on this path, so it is deleted here.
                delete s;
                return {};
            }
            const stream_ptr played = d.play(s);
            played->set_panning(left, right);
            played->unpause();
            d.backend->pause(false);
            // At most 2000 one-millisecond steps, checking done before each.
            for (int step = 0; step < 2000 && !done(*played); ++step)
                SDL_Delay(1);
            EXPECT_TRUE(done(*played));
            d.backend.reset();
            // Closing the backend must leave the stream stopped even when done returned true
            // before the source ended.
            EXPECT_TRUE(played->is_stopped());
        }
        // Read after the inner scope, once the device and SDL audio are gone, so the file holds
        // everything the disk driver wrote.
        const std::string bytes = get("out.raw");
        // The bytes are read two at a time as native 16-bit samples, and an odd trailing byte is
        // dropped.
        std::vector<short> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::vector<short> record_to_end(source* s, int left, int right) {
        // Waits until the stream stops at the end of its own source.
        return record(s, left, right, [](stream& played) { return played.is_stopped(); });
    }
};

// Where the expected samples begin in the recording, or npos; whole frames only.
std::size_t find_in(const std::vector<short>& recording, const std::vector<short>& expected) {
    // An empty pattern, or a recording shorter than the pattern, never matches.
    if (expected.empty() || recording.size() < expected.size())
        return std::string::npos;
    // Stepping by 2 keeps left and right aligned. The bound stops a match from reading past the
    // end.
    for (std::size_t at = 0; at + expected.size() <= recording.size(); at += 2)
        if (std::equal(expected.begin(), expected.end(), recording.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    return std::string::npos;
}

TEST_F(AudioEndToEnd, AKnownSampleAppearsExactlyAtItsGains) {
    const auto value = [](std::uint64_t i) {
        // i * 7919 % 40001 lies in 0..40000, so the values span -20000..20000 and fit a short. For
        // example, i = 1 gives 7919 - 20000 = -12081.
        return static_cast<short>(static_cast<int>(i * 7919 % 40001) - 20000);
    };
    const sample s(new test::scripted_source(30000, value));
    // Gain 256 leaves a channel unchanged and 128 halves it. That is why only odd (right) indices
    // are shifted below: value(1) = -12081 becomes -12081 >> 1 = -6041.
    const std::vector<short> recording = record_to_end(s.generate_source(), 256, 128);
    std::vector<short> expected(30000);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<short>(i % 2 == 0 ? value(i) : value(i) >> 1);
    const std::size_t at = find_in(recording, expected);
    ASSERT_NE(at, std::string::npos);
    // Silence before and after, in the same buffers.
    EXPECT_TRUE(std::all_of(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(at),
                            [](short v) { return v == 0; }));
    const auto after = recording.begin() + static_cast<std::ptrdiff_t>(at + expected.size());
    EXPECT_TRUE(std::all_of(after, recording.end(), [](short v) { return v == 0; }));
}

TEST_F(AudioEndToEnd, AnOpusFileEqualsOpusfilesOwnDecode) {
    const std::string bytes = test::fixture("tone_1s.opus");
    int result = 0;
    OggOpusFile* const file =
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &result);
    ASSERT_NE(file, nullptr);
    // opusfile decodes at 48 kHz, so 96000 shorts are 48000 stereo frames.
    std::vector<short> expected(96000);
    for (std::size_t at = 0; at < expected.size();) {
        // The size passed and the count returned are in different units: shorts in the buffer,
        // frames per channel back. Hence the * 2.
        const int frames = op_read_stereo(file, expected.data() + at, static_cast<int>(expected.size() - at));
        ASSERT_GT(frames, 0);
        at += static_cast<std::size_t>(frames) * 2;
    }
    op_free(file);
    // Unity gain on both sides, so the recording should hold opusfile's own decode sample for
    // sample.
    const std::vector<short> recording = record_to_end(load(bytes, "opus"), 256, 256);
    const std::size_t at = find_in(recording, expected);
    EXPECT_NE(at, std::string::npos);
}

// Counts what its inner source renders.
class counting_proxy : public source {
public:
    // The inner length is copied so the stream sees the same length as without the proxy.
    explicit counting_proxy(source* inner) : inner_(inner) { length_ = inner->length(); }
    std::uint64_t read(short* buffer, std::uint64_t count) override {
        const std::uint64_t got = inner_->read(buffer, count);
        // Atomic because read runs on the audio thread while the done predicate reads the count on
        // the main thread.
        rendered += got;
        return got;
    }
    std::atomic<std::uint64_t> rendered{0};

private:
    std::unique_ptr<source> inner_;
};

TEST_F(AudioEndToEnd, AModuleIsAudible) {
    auto* const proxy = new counting_proxy(load(tools::write_it(tools::minimal_it_module()), "module"));
    // Two seconds of the module.
    const std::vector<short> recording =
        record(proxy, 256, 256, [&](stream&) { return proxy->rendered.load() >= 192000; });
    const auto loud =
        std::count_if(recording.begin(), recording.end(), [](short v) { return std::abs(v) > 1000; });
    // More than half of the 192000 rendered samples must exceed 1000 in magnitude. Silence before
    // the module only adds quiet samples.
    EXPECT_GT(loud, 96000);
}

} // namespace
} // namespace corvane::audio
