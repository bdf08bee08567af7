// Effects and songs played through a backend that only records, so streams, gains and
// the song's stream can be looked at directly.

#include "game/sound/music.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "game/sound/sound_system.h"

#include "sound_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace corvane::tessera {
namespace {

// Switches both kinds on and installs a recording backend as the device. The raw pointer is usable
// while audio_device owns the backend. The destructor turns both switches off again, so later
// tests do not inherit them.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        test::use_test_media();
        test::reset_sound(true, true);
        auto owned = std::make_unique<test::recording_backend>();
        backend = owned.get();
        audio_device.backend = std::move(owned);
    }
    ~SoundTest() override { test::reset_sound(false, false); }

    test::recording_backend* backend;
};

// get_sound gives the same object for the same name, and each play asks the backend for its own
// stream.
TEST_F(SoundTest, AnEffectTwiceGivesTwoStreamsOverOneSample) {
    const boost::shared_ptr<Sound> step = get_sound("step");
    EXPECT_EQ(get_sound("step"), step);
    step->play(255, 255);
    step->play(255, 255);
    ASSERT_EQ(backend->streams.size(), 2u);
    ASSERT_FALSE(step->cached_sample().empty());
    // The cache and the two sources share the one decoded clip.
    EXPECT_EQ(step->cached_sample().clip()->use_count(), 3);
    // The step fixture decodes to 24000 samples.
    const auto& samples = step->cached_sample().clip()->samples();
    ASSERT_EQ(samples.size(), 24000u);
    // Volume 255 maps to gain 256, and each stream mixed alone over silence must give back the
    // clip sample for sample.
    for (const audio::stream_ptr& played : backend->streams) {
        EXPECT_TRUE(played->is_playing());
        const std::vector<short> out = test::mix_alone(played, samples.size());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), samples.begin()));
    }
}

// Volumes are clamped to 0..255, then 255 maps to 256 and lower values stay as they are. For
// example, 300 clamps to 255 and gives 256, and -5 gives 0; the int extremes clamp the same way.
TEST(VolumeGain, MapsVolumesOntoGainsAfterClamping) {
    const std::pair<int, int> cases[] = {{255, 256}, {128, 128}, {1, 1},         {0, 0},
                                         {300, 256}, {-5, 0},    {INT_MAX, 256}, {INT_MIN, 0}};
    for (const auto& [volume, gain] : cases) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(volume_gain(volume), gain);
    }
}

// The two volumes 128 and 1 become the gains 128 and 1, so the stream must mix exactly as the
// scalar mixer does with those gains.
TEST_F(SoundTest, AnEffectPlaysAtTheGainsOfItsVolumes) {
    const boost::shared_ptr<Sound> step = get_sound("step");
    step->play(128, 1);
    ASSERT_EQ(backend->streams.size(), 1u);
    const auto& samples = step->cached_sample().clip()->samples();
    std::vector<short> expected(samples.size());
    audio::mix_samples_scalar(expected.data(), samples.data(), samples.size(), 128, 1);
    EXPECT_EQ(test::mix_alone(backend->streams[0], samples.size()), expected);
}

// Playing the current song again adds no stream and leaves the first one playing. A different song
// leaves the old stream stopped and moves music_stream and current_song to the new one.
TEST_F(SoundTest, TheCurrentSongKeepsItsStreamAndAnotherStopsItFirst) {
    music::play(music::get("main"));
    ASSERT_EQ(backend->streams.size(), 1u);
    const audio::stream_ptr first = backend->streams[0];
    EXPECT_EQ(music_stream, first);
    EXPECT_TRUE(first->is_playing());

    music::play(music::get("main"));
    EXPECT_EQ(backend->streams.size(), 1u);
    EXPECT_TRUE(first->is_playing());

    music::play(music::get("other"));
    ASSERT_EQ(backend->streams.size(), 2u);
    EXPECT_TRUE(first->is_stopped());
    EXPECT_EQ(music_stream, backend->streams[1]);
    EXPECT_TRUE(music_stream->is_playing());
    EXPECT_EQ(current_song, music::get("other"));
}

// Playing no song acts as a stop: the stream is stopped and both the stream and the current song
// are cleared. stop() is checked on the stream of the second play.
TEST_F(SoundTest, StoppingOrPlayingNoSongEndsTheMusic) {
    music::play(music::get("main"));
    const audio::stream_ptr playing = music_stream;
    music::play(nullptr);
    EXPECT_TRUE(playing->is_stopped());
    EXPECT_FALSE(music_stream);
    EXPECT_FALSE(current_song);

    music::play(music::get("main"));
    music::stop();
    EXPECT_TRUE(backend->streams.back()->is_stopped());
    EXPECT_FALSE(current_song);
}

// An empty name gives null and adds no cache entry. The same name asked as a song is music, but
// asked as an effect it is not.
TEST_F(SoundTest, AnEmptySongNameGivesNoSongAndNoEntry) {
    const std::size_t entries = song_cache.size();
    EXPECT_FALSE(music::get(""));
    EXPECT_EQ(song_cache.size(), entries);
    EXPECT_TRUE(music::get("main")->is_music());
    EXPECT_FALSE(get_sound("main")->is_music());
}

// Three guards: effects off drops effects; music off makes no stream but still records the song;
// with no backend, neither kind makes a stream.
TEST_F(SoundTest, SwitchedOffKindsAndAClosedDevicePlayNothing) {
    sound_effects_enabled = false;
    get_sound("step")->play(255, 255);
    EXPECT_TRUE(backend->streams.empty());

    sound_effects_enabled = true;
    music_enabled = false;
    music::play(music::get("main"));
    EXPECT_TRUE(backend->streams.empty());
    EXPECT_EQ(current_song, music::get("main"));

    music_enabled = true;
    audio_device.backend.reset();
    get_sound("step")->play(255, 255);
    music::get("other")->play(255, 255);
    EXPECT_FALSE(music_stream);
}

// A sound whose file is missing or damaged logs one err line naming it and stays silent.
TEST_F(SoundTest, AMissingOrDamagedFileIsLoggedOnceAndSkipped) {
    // Pairs a sound with the quoted name its error line must contain.
    struct failing {
        boost::shared_ptr<Sound> sound;
        const char* named;
    };
    // Covers effects and songs, a missing file, an empty effect name (music::get gives null for an
    // empty name instead) and damaged files.
    const failing cases[] = {{get_sound("missing"), "'missing'"},
                             {get_sound(""), "''"},
                             {get_sound("broken"), "'broken'"},
                             {music::get("missing"), "'missing'"},
                             {music::get("broken"), "'broken'"}};
    for (const failing& c : cases) {
        SCOPED_TRACE(c.sound->name());
        {
            const corvane::test::log_capture log;
            c.sound->play(255, 255);
            const std::vector<std::string> errors = log.texts(log_level::error);
            // The decoder may add a line of its own; ours names the sound.
            EXPECT_EQ(std::count_if(
                          errors.begin(), errors.end(),
                          [&](const std::string& line) { return line.find(c.named) != std::string::npos; }),
                      1);
        }
        // A second play must log nothing at any level and still make no stream.
        const corvane::test::log_capture later;
        c.sound->play(255, 255);
        EXPECT_TRUE(later.lines.empty());
        EXPECT_TRUE(backend->streams.empty());
    }
}

// "lost" is not among the test media, so it fails to load. The old song must still stop, and the
// failed one still becomes current.
TEST_F(SoundTest, AFailingSongStillStopsTheOldOneAndBecomesCurrent) {
    music::play(music::get("main"));
    const audio::stream_ptr playing = music_stream;
    {
        const corvane::test::log_capture quiet;
        music::play(music::get("lost"));
    }
    EXPECT_TRUE(playing->is_stopped());
    EXPECT_FALSE(music_stream);
    EXPECT_EQ(current_song, music::get("lost"));
}

// Asking twice for the same state reaches the backend only once, so it sees exactly one pause and
// one resume.
TEST_F(SoundTest, PausingAndResumingReachTheBackendOnce) {
    pause_audio_device();
    pause_audio_device();
    EXPECT_TRUE(audio_device.paused);
    unpause_audio_device();
    unpause_audio_device();
    EXPECT_FALSE(audio_device.paused);
    EXPECT_EQ(backend->pauses, (std::vector<bool>{true, false}));
}

// With no device, pausing and resuming still set and clear the flag.
TEST(SoundWithoutDevice, PausingKeepsTheFlagForTheNextDevice) {
    test::reset_sound(false, false);
    pause_audio_device();
    EXPECT_TRUE(audio_device.paused);
    unpause_audio_device();
    EXPECT_FALSE(audio_device.paused);
}

} // namespace
} // namespace corvane::tessera
