/*
 * Feeds counting streams over test sources to mixer::mix and reads back the interleaved left and
 * right shorts it writes. Each call overwrites the buffer with the sum of the playing streams.
 * Each stream is scaled by its left or right gain over 256, and the sum is clamped to ±32767 after
 * every add. The call also drops streams that ended, were stopped or are null, and can hand them
 * to a retired list. The last two tests hold the vector mix_samples to the scalar rules on random
 * data, then check those rules by hand.
 */
#include "audio/mixer.h"

#include "audio_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace corvane::audio {
namespace {

using test::constant_source;
using test::counting_stream;
using test::scripted_source;

// A playing stream over the source at the gains.
stream_ptr playing(source* s, int left = 256, int right = 256, bool loop = false) {
    stream_ptr st(new counting_stream(s));
    // A gain of 256 passes samples through unchanged, and 128 halves them.
    st->set_panning(left, right);
    st->set_loop(loop);
    // Streams are born paused, so this one must be unpaused to take part in the mix.
    st->unpause();
    return st;
}

std::vector<short> mix(stream_list& streams, int samples, stream_list* retired = nullptr) {
    // One extra sample past the end, preset to 12345, catches any write beyond the given length.
    // The length is passed in bytes, two per short.
    std::vector<short> out(static_cast<std::size_t>(samples) + 1, 12345);
    mixer::mix(streams, reinterpret_cast<std::uint8_t*>(out.data()), samples * 2, retired);
    EXPECT_EQ(out.back(), 12345) << "wrote past the buffer";
    out.pop_back();
    return out;
}

TEST(AudioMixer, SumsSaturateAtPlusAndMinus32767) {
    struct saturation_case {
        short value;
        short expected;
    };
    // -32768 twice also clamps to -32767, so the clamp is symmetric, while 100 + 100 = 200 shows
    // that sums within range pass unchanged.
    for (const auto c : {saturation_case{30000, 32767}, saturation_case{-30000, -32767},
                         saturation_case{-32768, -32767}, saturation_case{100, 200}}) {
        stream_list streams = {playing(constant_source(c.value, 64)), playing(constant_source(c.value, 64))};
        const auto out = mix(streams, 8);
        for (short v : out)
            EXPECT_EQ(v, c.expected) << c.value;
    }
}

TEST(AudioMixer, SaturationDependsOnStreamOrder) {
    // 30000 + 30000 clamps to 32767, then -30000 gives 2767; the other order gives 30000.
    stream_list up = {playing(constant_source(30000, 8)), playing(constant_source(30000, 8)),
                      playing(constant_source(-30000, 8))};
    EXPECT_EQ(mix(up, 2)[0], 2767);
    stream_list down = {playing(constant_source(-30000, 8)), playing(constant_source(30000, 8)),
                        playing(constant_source(30000, 8))};
    EXPECT_EQ(mix(down, 2)[0], 30000);
}

TEST(AudioMixer, GainsScaleLeftAndRightRoundingDown) {
    // Even indexes are left and odd indexes are right: -3 at gain 128 is -384 >> 8, which rounds
    // down to -2.
    stream_list streams = {playing(constant_source(-3, 8), 256, 128)};
    EXPECT_EQ(mix(streams, 4), (std::vector<short>{-3, -2, -3, -2}));
}

TEST(AudioMixer, GainsAreClampedWhenSet) {
    stream_list streams = {playing(constant_source(-32768, 8), 1 << 20, -(1 << 20))};
    // -32768 * 65536 >> 8 = -8388608 clamps to -32767; -32768 * -65536 >> 8 to 32767.
    EXPECT_EQ(mix(streams, 4), (std::vector<short>{-32767, 32767, -32767, 32767}));
}

TEST(AudioMixer, SilentStreamsStillAdvanceAndEnd) {
    auto* const src = constant_source(1000, 10);
    stream_list streams = {playing(src, 0, 0)};
    // A stream at zero gain still reads, so its source moves 8 samples; the second call drains its
    // last 2 samples and removes it.
    EXPECT_EQ(mix(streams, 8), std::vector<short>(8, 0));
    EXPECT_EQ(src->position(), 8u);
    EXPECT_EQ(streams.size(), 1u);
    mix(streams, 8);
    EXPECT_TRUE(streams.empty());
}

TEST(AudioMixer, AnEndingStreamLeavesSilenceAndIsGoneAfterThatCallback) {
    const stream_ptr s = playing(constant_source(7, 6));
    stream_list streams = {s, playing(constant_source(1, 100))};
    // The 6-sample stream adds 7 to the other stream's 1 for six samples, and then only the 1
    // remains. It ends within this call and is stopped and removed before the call returns.
    EXPECT_EQ(mix(streams, 10), (std::vector<short>{8, 8, 8, 8, 8, 8, 1, 1, 1, 1}));
    EXPECT_TRUE(s->is_stopped());
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NE(streams[0], s);
}

TEST(AudioMixer, ALoopingStreamGoesOnWithoutAGap) {
    auto* const src = new scripted_source(3, [](std::uint64_t i) { return static_cast<short>(i + 1); });
    stream_list streams = {playing(src, 256, 256, true)};
    // The three samples repeat with no silence where the source wraps.
    EXPECT_EQ(mix(streams, 8), (std::vector<short>{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(streams.size(), 1u);
}

TEST(AudioMixer, ALoopingStreamWhoseSourceStaysDryIsStopped) {
    // A looping stream whose source gives nothing is stopped and removed in the same call.
    const stream_ptr s = playing(constant_source(5, 0), 256, 256, true);
    stream_list streams = {s};
    EXPECT_EQ(mix(streams, 4), std::vector<short>(4, 0));
    EXPECT_TRUE(s->is_stopped());
    EXPECT_TRUE(streams.empty());
}

TEST(AudioMixer, ReadsInChunksOfAtMost16384) {
    struct chunk_case {
        int samples;
        std::vector<std::uint64_t> requests;
    };
    for (const auto& c :
         {chunk_case{8192, {8192}}, chunk_case{16384, {16384}}, chunk_case{40000, {16384, 16384, 7232}}}) {
        auto* const src = constant_source(1, 1 << 20);
        stream_list streams = {playing(src)};
        mix(streams, c.samples);
        EXPECT_EQ(src->requests, c.requests) << c.samples;
    }
}

TEST(AudioMixer, AShortReadIsAskedAgainForTheRest) {
    class trickling_source : public scripted_source {
    public:
        trickling_source() : scripted_source(1000, [](std::uint64_t i) { return static_cast<short>(i); }) {}
        std::uint64_t read(short* buffer, std::uint64_t count) override {
            // Each read yields at most 4 samples, so the mixer must keep asking until all 10 are
            // in, in order.
            return scripted_source::read(buffer, std::min<std::uint64_t>(count, 4));
        }
    };
    stream_list streams = {playing(new trickling_source)};
    EXPECT_EQ(mix(streams, 10), (std::vector<short>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(AudioMixer, PausedStreamsAreSkippedAndStoppedOnesRemovedEvenWithoutLength) {
    const stream_ptr paused = playing(constant_source(9, 100));
    paused->pause();
    const stream_ptr stopped = playing(constant_source(9, 100));
    stopped->stop();
    // With 0 bytes, and with 1 byte, which is less than one short, nothing is written. The stopped
    // stream and the null entry are still removed, and the paused stream is kept unread.
    for (int bytes : {0, 1}) {
        stream_list streams = {paused, stopped, nullptr};
        short out[2] = {77, 77};
        mixer::mix(streams, reinterpret_cast<std::uint8_t*>(out), bytes);
        EXPECT_EQ(out[0], 77);
        EXPECT_EQ(streams, stream_list{paused});
    }
    EXPECT_EQ(paused->get_pos(), 0u);
}

TEST(AudioMixer, EndedStreamsGoToTheRetiredListWhenOneIsGiven) {
    bool destroyed = false;
    stream_list streams = {playing(constant_source(1, 2, &destroyed))};
    stream_list retired;
    // Ended streams move to retired instead of being freed inside mix, so the source is destroyed
    // only when the caller clears the list.
    mix(streams, 4, &retired);
    EXPECT_TRUE(streams.empty());
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_FALSE(destroyed);
    retired.clear();
    EXPECT_TRUE(destroyed);
}

TEST(AudioMixer, AFailingSourceIsLoggedAndEndsOnlyItsStream) {
    auto* const broken = constant_source(1, 100);
    broken->throw_on_read = true;
    const stream_ptr s = playing(broken);
    stream_list streams = {s, playing(constant_source(4, 100))};
    const corvane::test::log_capture log;
    // The throwing stream adds nothing and is stopped, the other stream still gives its 4s, and
    // one error is logged.
    EXPECT_EQ(mix(streams, 4), std::vector<short>(4, 4));
    EXPECT_TRUE(s->is_stopped());
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_EQ(log.count(log_level::error), 1u);
}

TEST(AudioMixer, VectorPathsEqualTheScalarRules) {
    // A fixed seed keeps the data the same on every run. Counts just under, at and over 8 and 32,
    // plus odd sizes, vary the length, and every 13th input is -32768.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    const int gains[][2] = {{0, 0},       {256, 256},     {128, 128},       {300, 300},      {256, 128},
                            {-1, 7},      {65536, 65536}, {-65536, -65536}, {65536, -65536}, {255, 1},
                            {-256, -256}, {0, 256},       {12345, -999},    {1, 1},          {-65535, 65535}};
    for (const auto& [left, right] : gains) {
        for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 31u, 1000u, 1001u}) {
            std::vector<short> in(count), out(count);
            for (std::size_t k = 0; k < count; ++k) {
                in[k] = static_cast<short>(k % 13 == 0 ? -32768 : sample(random));
                // Starting values stay within ±32767, the range that mix itself produces.
                out[k] = static_cast<short>(std::clamp(sample(random), -32767, 32767));
            }
            std::vector<short> expected = out;
            mix_samples_scalar(expected.data(), in.data(), count, left, right);
            mix_samples(out.data(), in.data(), count, left, right);
            EXPECT_EQ(out, expected) << left << "/" << right << " x" << count;
        }
    }
}

TEST(AudioMixer, ScalarRulesFollowTheDefinition) {
    struct rule_case {
        short out, in;
        int left, right;
        short even, odd;
    };
    // For example, 511 at gain 1 adds 511 >> 8 = 1 to 1, and at gain 3 adds 1533 >> 8 = 5, giving
    // 2 and 6. -1 at gain 128 is -128 >> 8 = -1, and 32767 at ±512 gives ±65534, clamped to
    // ±32767.
    for (const auto& c : {rule_case{0, -1, 128, 128, -1, -1}, rule_case{10, 3, 0, 0, 10, 10},
                          rule_case{-32767, -1, 256, 256, -32767, -32767}, rule_case{1, 511, 1, 3, 2, 6},
                          rule_case{0, 32767, 512, -512, 32767, -32767}}) {
        short out[2] = {c.out, c.out};
        const short in[2] = {c.in, c.in};
        mix_samples_scalar(out, in, 2, c.left, c.right);
        EXPECT_EQ(out[0], c.even);
        EXPECT_EQ(out[1], c.odd);
    }
}

} // namespace
} // namespace corvane::audio
