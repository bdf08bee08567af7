/*
 * Drives whole songs that start_song reads from script text, and checks each output sample against
 * values worked out by hand. A song is a source: each read runs the script's plays, events, jumps
 * and waits, mixes the voices that are sounding, and returns how many samples it wrote. In every
 * test here a wait of n fills 2n output samples, and a clip of length L sounds for L output
 * samples. Parameters set between reads choose deferred plays, conditional events and the '%s'
 * part of clip names. Errors are checked through the captured log.
 */
#include "audio/isong_source.h"

#include "isong_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::audio {
namespace {

using corvane::test::log_capture;
using test::constant_clip;
using test::ramp_clip;
using test::ramp_value;
using test::read_samples;
using test::start_song;

// A sample at a fade level, as the song adds it.
int at_level(int sample, std::int64_t level) {
    // Levels run from 0 to 65536, where 65536 is full volume, so the shift divides by 65536; for
    // example, sample 2000 at level 32768 gives 1000.
    return static_cast<int>((sample * level) >> 16);
}

TEST(IsongSource, ALoopStartsAVoiceEveryTwoSecondsForever) {
    const std::uint64_t clip_length = 300000;
    const auto song = start_song(":top: play 'intro'; wait 96000; jump top;",
                                 {{qstring("intro"), constant_clip(1, clip_length)}});
    // Reads 768000 samples in reads of 16000, which is four passes of the loop. Each 300000-sample
    // clip outlasts the 192000 samples between starts, so voices overlap: at t = 250000 the voices
    // started at 0 and 192000 both sound and the sample is 2, while at t = 350000 only the second
    // voice sounds.
    for (std::uint64_t t = 0; t < 192000 * 4;) {
        std::uint64_t got = 0;
        const std::vector<short> out = read_samples(*song, 16000, &got);
        ASSERT_EQ(got, 16000u);
        for (std::uint64_t i = 0; i < out.size(); ++i, ++t) {
            int sounding = 0;
            // Counts the voices started at each multiple of 192000 up to t that have not yet run
            // through their 300000 samples; each such voice adds 1.
            for (std::uint64_t start = 0; start <= t; start += 192000)
                sounding += t < start + clip_length;
            ASSERT_EQ(out[i], sounding) << "sample " << t;
        }
    }
}

TEST(IsongSource, ARepeatStartsItsVoicesWaitApart) {
    const auto song = start_song("repeat 3 { play 'a'; wait 10; }", {{qstring("a"), constant_clip(1, 100)}});
    // Voices start at 0, 20 and 40 because each wait 10 spans 20 samples, and each voice lasts 100
    // samples, so t = 50 hears all three and t = 130 hears only the last.
    const std::vector<short> out = read_samples(*song, 200);
    for (int t = 0; t < 200; ++t)
        EXPECT_EQ(out[t], (t < 100) + (t >= 20 && t < 120) + (t >= 40 && t < 140)) << t;
}

TEST(IsongSource, AWaitLetsTheClipSoundThenSilence) {
    const auto song = start_song("play 'a'; wait 48000; play 'b';",
                                 {{qstring("a"), ramp_clip(50000)}, {qstring("b"), constant_clip(7, 10)}});
    // The 50000-sample ramp ends before the wait's 96000 samples run out, which leaves 46000
    // silent samples before 'b' adds its 7 at sample 96000.
    const std::vector<short> out = read_samples(*song, 96010);
    for (int t = 0; t < 96010; ++t)
        ASSERT_EQ(out[t], t < 50000 ? ramp_value(t) : t < 96000 ? 0 : 7) << t;
}

TEST(IsongSource, ADeferredPlayFadesInWhereTheSongStandsUntilItsWaitRunsOut) {
    const auto song = start_song("play 'a' if p; wait 1000; wait 1000;", {{qstring("a"), ramp_clip(40000)}});
    EXPECT_EQ(read_samples(*song, 1000), std::vector<short>(1000, 0));
    // Setting p during the first wait, which spans samples 0 to 1999, starts the held clip at
    // 1000, where the song stands. The clip fades in by one level step per sample, so sample k of
    // the next read is ramp_value(1000 + k) at level k.
    song->set_parameter("p", 1);
    const std::vector<short> out = read_samples(*song, 1000);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(out[k], at_level(ramp_value(1000 + k), k)) << k;

    // Here p is set only after all 2000 samples of the first wait have passed, so no voice starts,
    // and the second wait keeps the read full of silence.
    const auto late =
        start_song("play 'a' if p; wait 1000; wait 1000; event end;", {{qstring("a"), ramp_clip(40000)}});
    read_samples(*late, 2000);
    late->set_parameter("p", 1);
    std::uint64_t got = 0;
    EXPECT_EQ(read_samples(*late, 2000, &got), std::vector<short>(2000, 0));
    EXPECT_EQ(got, 2000u);
}

// Pairs the two variant clips of one case with functions that give the sample each clip holds at a
// position.
struct crossfade_case {
    clip_ptr calm;
    clip_ptr storm;
    std::function<short(std::uint64_t)> calm_at;
    std::function<short(std::uint64_t)> storm_at;
};

TEST(IsongSource, AVariantChangeCrossFadesFromWhereTheOldClipStood) {
    // The second case uses a ramp and its negation, so a new voice started from position 0 instead
    // of 100 would show in the sum.
    const crossfade_case cases[] = {
        {constant_clip(1000, 200000), constant_clip(2000, 200000), [](std::uint64_t) { return short{1000}; },
         [](std::uint64_t) { return short{2000}; }},
        {ramp_clip(200000), test::known_clip(200000, [](std::uint64_t i) { return short(-ramp_value(i)); }),
         ramp_value, [](std::uint64_t i) { return short(-ramp_value(i)); }},
    };
    for (const crossfade_case& c : cases) {
        const auto song = start_song("play 'x_%s'; wait 100000;",
                                     {{qstring("x_calm"), c.calm}, {qstring("x_storm"), c.storm}});
        song->set_parameter("variant", qstring("calm"));
        const std::vector<short> before = read_samples(*song, 100);
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ(before[k], c.calm_at(k));
        song->set_parameter("variant", qstring("storm"));
        const std::vector<short> fade = read_samples(*song, 70000);
        for (int k = 0; k < 70000; ++k) {
            // After 100 samples, the switch fades the old voice out and the new one in over 65536
            // samples, both read from position 100. At k = 32768 each voice adds its sample at
            // half level, and from k = 65536 on only the new clip sounds, at full level.
            const int old_part = k < 65536 ? at_level(c.calm_at(100 + k), 65536 - k) : 0;
            const int new_part = k < 65536 ? at_level(c.storm_at(100 + k), k) : c.storm_at(100 + k);
            ASSERT_EQ(fade[k], old_part + new_part) << k;
        }
    }
}

TEST(IsongSource, SettingTheVariantAgainSpeedsTheFadeOutAndStartsNoSecondVoice) {
    const auto song =
        start_song("play 'x_%s'; wait 100000;", {{qstring("x_calm"), constant_clip(1000, 200000)},
                                                 {qstring("x_storm"), constant_clip(2000, 200000)}});
    song->set_parameter("variant", qstring("calm"));
    read_samples(*song, 100);
    song->set_parameter("variant", qstring("storm"));
    read_samples(*song, 100);
    // The first switch left the old voice at level 65436 after 100 samples. Naming storm again
    // doubles its fall to 2 per sample, so it reaches 0 at k = 32718, while the storm voice keeps
    // fading in from level 100 and no second storm voice is added.
    song->set_parameter("variant", qstring("storm"));
    const std::vector<short> out = read_samples(*song, 40000);
    for (int k = 0; k < 40000; ++k) {
        const int old_level = 65436 - 2 * k;
        ASSERT_EQ(out[k], (old_level > 0 ? at_level(1000, old_level) : 0) + at_level(2000, 100 + k)) << k;
    }
}

TEST(IsongSource, RepeatedFadeOutsStopDoublingAtOneSample) {
    const auto song = start_song("play 'x_%s'; wait 100000;", {{qstring("x_a"), constant_clip(1000, 200000)},
                                                               {qstring("x_b"), constant_clip(0, 200000)}});
    song->set_parameter("variant", qstring("a"));
    read_samples(*song, 2);
    // Reads of zero samples let each setting take effect without moving the song, so the old voice
    // stays at full level while its fade step is doubled forty times.
    for (int i = 0; i < 40; ++i) {
        song->set_parameter("variant", qstring("b"));
        read_samples(*song, 0);
    }
    // The fade step is -65536 by now, not a wrapped-around doubling: the old voice adds
    // its first sample at full level and is gone after it.
    EXPECT_EQ(read_samples(*song, 4), (std::vector<short>{1000, 0, 0, 0}));
}

TEST(IsongSource, EventsComeOncePerPassInOrder) {
    const auto song = start_song(":top: event tick; wait 10; event tock; wait 10; jump top;");
    // Each wait 10 spans 20 samples, so tick falls at 0 and 40 and tock at 20. The read of 40 runs
    // on to the next wait and so also takes the tick at 40, which leaves only the tock at 60 for
    // the read of 20.
    read_samples(*song, 40);
    EXPECT_EQ(song->take_events(), (std::vector<qstring>{"tick", "tock", "tick"}));
    read_samples(*song, 20);
    EXPECT_EQ(song->take_events(), std::vector<qstring>{"tock"});
    const auto conditional = start_song(":top: event a if on; wait 1; jump top;");
    read_samples(*conditional, 4);
    EXPECT_TRUE(conditional->take_events().empty());
    conditional->set_parameter("on", 1);
    // While 'on' is unset, the events are skipped, not kept. Once it is set, the read of samples 4
    // to 7 runs on to the next wait and takes the events at 6 and 8.
    read_samples(*conditional, 4);
    EXPECT_EQ(conditional->take_events(), (std::vector<qstring>{"a", "a"}));
}

TEST(IsongSource, AShortPlayGivesFullReadsThenOneSilentReadThenNothing) {
    const auto song = start_song("play 'a';", {{qstring("a"), constant_clip(5, 100)}});
    std::uint64_t got = 0;
    EXPECT_EQ(read_samples(*song, 64, &got), std::vector<short>(64, 5));
    EXPECT_EQ(got, 64u);
    // The 100-sample clip fills the first read, then gives its last 36 samples followed by
    // silence.
    std::vector<short> second(36, 5);
    second.resize(64, 0);
    EXPECT_EQ(read_samples(*song, 64, &got), second);
    EXPECT_EQ(got, 64u);
    // With no voice left and the program over, one more read of silence is still counted. The read
    // after it returns 0 but still writes zeros, and position() counts only the 192 samples that
    // were returned.
    EXPECT_EQ(read_samples(*song, 64, &got), std::vector<short>(64, 0));
    EXPECT_EQ(got, 64u);
    EXPECT_EQ(read_samples(*song, 64, &got), std::vector<short>(64, 0));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(song->position(), 192u);
}

TEST(IsongSource, AReadOfNothingRunsUpToTheNextWait) {
    const auto song = start_song("event a; wait 10; event b;");
    // got starts at 1, so the zero checked below must come from the read.
    std::uint64_t got = 1;
    // A read of zero samples still runs the program up to its first wait, raising 'a' but not 'b',
    // and leaves the position at 0.
    read_samples(*song, 0, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(song->take_events(), std::vector<qstring>{"a"});
    EXPECT_EQ(song->position(), 0u);
}

TEST(IsongSource, PlaysOfNoClipAreLoggedAndStartNothing) {
    const char* const scripts[][2] = {
        {"play 'nope';", "Audio clip not found: test:nope"},
        {"alias b = nothing; play 'b';", "Audio clip not found: test:b"},
        {"play 'x_%s_%s';", "Audio clip not found: test:x_%s_%s"},
        {"play '100%';", "Audio clip not found: test:100%"},
        {"play 'x_%s';", "Audio clip not found: test:x_"},
        // Only "%s" and "%%" are read; a name with any other use of '%' is kept as written,
        // however large a width or position it seems to ask for.
        {"play 'x_%%_%s';", "Audio clip not found: test:x_%_"},
        {"play 'x_%1%';", "Audio clip not found: test:x_%1%"},
        {"play 'x_%0__2222222222222222222222cs';", "Audio clip not found: test:x_%0__2222222222222222222222cs"},
    };
    // Each script starts no voice, so the first read is 16 samples of silence and the second
    // returns 0, as for a song that has ended. The log holds exactly one error naming the clip,
    // with the folder 'test' in front.
    for (const auto& [script, message] : scripts) {
        const log_capture log;
        const auto song = start_song(script, {{qstring("a"), constant_clip(1, 8)}});
        std::uint64_t got = 0;
        EXPECT_EQ(read_samples(*song, 16, &got), std::vector<short>(16, 0)) << script;
        EXPECT_EQ(got, 16u) << script;
        read_samples(*song, 16, &got);
        EXPECT_EQ(got, 0u) << script;
        EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{message}) << script;
    }
}

TEST(IsongSource, LoopsWithoutAWaitEndTheProgramOnce) {
    for (const char* script : {":a: jump a;", ":a: wait 0; jump a;", ":a: event e; jump a;",
                               "wait 5; :a: event e; jump a if on;"}) {
        const log_capture log;
        const auto song = start_song(script);
        song->set_parameter("on", 1);
        // The read in which the program ends still returns its whole count.
        std::uint64_t got = 0;
        read_samples(*song, 64, &got);
        EXPECT_EQ(got, 64u) << script;
        read_samples(*song, 64, &got);
        EXPECT_EQ(got, 0u) << script;
        EXPECT_EQ(log.texts(log_level::error),
                  std::vector<std::string>{"isong test loops without waiting; its program ends."})
            << script;
        // The loop is cut off before it can raise more than 3 events.
        EXPECT_LE(song->take_events().size(), 3u) << script;
    }
}

TEST(IsongSource, SoundingVoicesOutliveAnEndedLoop) {
    const log_capture log;
    const auto song = start_song("play 'a'; :l: jump l;", {{qstring("a"), constant_clip(3, 100)}});
    std::uint64_t got = 0;
    // The 'a' voice started before the loop goes on sounding after the loop ends the program, and
    // only one error is logged.
    EXPECT_EQ(read_samples(*song, 64, &got), std::vector<short>(64, 3));
    EXPECT_EQ(got, 64u);
    EXPECT_EQ(log.count(log_level::error), 1u);
}

TEST(IsongSource, ManyWaitsOfNothingAreNoLoop) {
    const log_capture log;
    const auto song = start_song("repeat 100 { event e; wait 0; } wait 5;");
    std::uint64_t got = 0;
    // Unlike ':a: wait 0; jump a;', a hundred passes through wait 0 inside a repeat, followed by a
    // real wait, are not treated as a loop: all 100 events arrive and nothing is logged.
    read_samples(*song, 10, &got);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(song->take_events().size(), 100u);
    EXPECT_EQ(log.count(log_level::error), 0u);
}

TEST(IsongSource, LoudVoicesSaturate) {
    const auto loud =
        start_song("play 'a'; play 'a'; play 'b'; wait 8;",
                   {{qstring("a"), constant_clip(30000, 8)}, {qstring("b"), constant_clip(-1000, 8)}});
    // Voices are added in order and clamped after each addition: 30000 + 30000 clamps to 32767,
    // and adding -1000 then gives 31767.
    EXPECT_EQ(read_samples(*loud, 8), std::vector<short>(8, 32767 - 1000));
    const auto low =
        start_song("play 'a'; play 'a'; play 'a'; wait 8;", {{qstring("a"), constant_clip(-30000, 8)}});
    // Three voices of -30000 clamp at -32768, the lowest value a short can hold.
    EXPECT_EQ(read_samples(*low, 8), std::vector<short>(8, -32768));
}

// Starts sources that throw a standard exception when asked to.
class breaking_clip : public clip {
public:
    explicit breaking_clip(bool at_start) : at_start_(at_start) {}
    // Throws from start() itself when at_start_ is set. Otherwise it starts a constant source of 9
    // whose reads throw.
    source* start() const override {
        if (at_start_)
            throw std::runtime_error("clip broke");
        auto* const s = test::constant_source(9, 1000);
        s->throw_on_read = true;
        return s;
    }

private:
    bool at_start_;
};

TEST(IsongSource, AnyFailureIsLoggedAndTheReadReturnsWhatItMade) {
    for (const bool at_start : {true, false}) {
        const log_capture log;
        const auto song = start_song(
            "play 'a'; wait 4; play 'bad'; wait 4; event after;",
            {{qstring("a"), constant_clip(1, 100)}, {qstring("bad"), clip_ptr(new breaking_clip(at_start))}});
        std::uint64_t got = 0;
        // Voice 'a' sounds alone for the first 8 samples (wait 4), and then 'bad' starts. If
        // start() throws, the read stops there and returns 8; if the new voice's read throws, the
        // read still returns all 16. In both cases the error text is logged once.
        const std::vector<short> first = read_samples(*song, 16, &got);
        EXPECT_EQ(got, at_start ? 8u : 16u) << at_start;
        EXPECT_EQ(std::vector<short>(first.begin(), first.begin() + 8), std::vector<short>(8, 1));
        EXPECT_EQ(log.texts(log_level::error),
                  std::vector<std::string>{at_start ? "clip broke" : "source broke"});
        // The broken voice is gone; the song goes on.
        EXPECT_EQ(read_samples(*song, 8, &got), std::vector<short>(8, 1));
        // The event after the second wait still arrives, so the program ran on past the failure.
        EXPECT_EQ(song->take_events(), std::vector<qstring>{"after"});
    }
}

} // namespace
} // namespace corvane::audio
