// The sound system on SDL's dummy output, with the settings file in a temporary folder.

#include "game/shell/data_files.h"
#include "game/shell/settings_file.h"
#include "game/sound/music.h"
#include "game/sound/sound.h"
#include "game/sound/sound_settings.h"
#include "game/sound/sound_state.h"
#include "game/sound/sound_system.h"

#include "../shell/game_settings.h"
#include "sound_test_support.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace corvane::tessera {
namespace {

// Reads back the settings file the game wrote in the user folder, so a test can check what a
// switch saved; read_native throws if the file cannot be opened.
std::string settings_text() {
    return test::read_native(get_user_dir() + "/config");
}

// Each test starts with the test media added, no song, no device, an unpaused flag and both
// switches off. The destructor body runs before the members are destroyed, so the system and the
// device are closed while SDL audio is still open.
class SoundSystemTest : public ::testing::Test {
protected:
    SoundSystemTest() {
        test::use_test_media();
        test::reset_sound(false, false);
    }
    ~SoundSystemTest() override {
        system_.reset();
        test::reset_sound(false, false);
    }

    // Both switches must be in the audio section before the system is built, because the tests
    // then check what the new system opened from them.
    void build(const char* effects, const char* songs) {
        ConfigSection& audio = test::game_settings("audio");
        audio.set("effects", effects);
        audio.set("music", songs);
        system_.emplace();
    }

    // Declared before system_, so it is destroyed after it, and SDL audio stays up while the
    // system shuts down.
    const corvane::test::sdl_audio sdl_{"dummy"};
    std::optional<sound_system> system_;
};

// Pausing reaches the device only while a sound_system exists. After the reset, pause_sounds
// leaves the flag false; the capture keeps the shutdown lines out of the output.
TEST_F(SoundSystemTest, TheLoopsHooksReachTheDeviceOnlyWhileTheSoundSystemLives) {
    build("on", "off");
    ASSERT_TRUE(audio_device.backend);
    pause_sounds();
    EXPECT_TRUE(audio_device.paused);
    unpause_sounds();
    EXPECT_FALSE(audio_device.paused);
    {
        const corvane::test::log_capture quiet;
        system_.reset();
    }
    pause_sounds();
    EXPECT_FALSE(audio_device.paused);
}

// With both kinds off no device opens and the effect is dropped, yet music::play still records
// current_song. switch_music then opens the device, starts that song and writes music=on into the
// section.
TEST_F(SoundSystemTest, BothOffOpensNoDeviceYetMusicOnStartsTheRecordedSong) {
    build("off", "off");
    EXPECT_FALSE(audio_device.backend);
    get_sound("step")->play(255, 255);
    music::play(music::get("main"));
    EXPECT_FALSE(music_stream);
    EXPECT_EQ(current_song, music::get("main"));

    switch_music();
    EXPECT_TRUE(audio_device.backend);
    ASSERT_TRUE(music_stream);
    EXPECT_TRUE(music_stream->is_playing());
    EXPECT_NE(settings_text().find("[audio]\neffects=off\nmusic=on\n"), std::string::npos);
}

// Only the exact lowercase "off" turns a kind off: an empty value, "OFF" and "off" with a trailing
// space all count as on. Each case is read again by read_sound_settings.
TEST_F(SoundSystemTest, AnySettingButOffMeansOn) {
    const std::pair<const char*, bool> cases[] = {{"", true},    {"on", true},   {"yes", true},
                                                  {"OFF", true}, {"off ", true}, {"off", false}};
    for (const auto& [value, on] : cases) {
        SCOPED_TRACE(value);
        test::game_settings("audio").set("effects", value);
        test::game_settings("audio").set("music", value);
        read_sound_settings();
        EXPECT_EQ(sound_effects_enabled, on);
        EXPECT_EQ(music_enabled, on);
    }
}

// The settings file is read once per process, so a file without the section needs a
// fresh one.
TEST(SoundSystemFresh, NoAudioSectionPlaysBoth) {
    // The threadsafe style runs the statement in a freshly started process, where the settings
    // file has not been read yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child points the user folder at an empty temporary folder, so there is no audio section.
    // Both switches must come out on and the song must play; the result is carried only by the
    // exit code.
    EXPECT_EXIT(
        {
            test::use_test_media();
            const corvane::test::temp_folder folder;
            get_user_dir() = folder.folder();
            const corvane::test::sdl_audio sdl("dummy");
            bool ok = false;
            {
                const sound_system system;
                ok = sound_effects_enabled && music_enabled && audio_device.backend;
                music::play(music::get("main"));
                ok = ok && music_stream && music_stream->is_playing();
                const corvane::test::log_capture quiet;
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundSystemTest, TheStepUpdateReleasesAnEffectThatHasEnded) {
    build("on", "off");
    ASSERT_TRUE(audio_device.backend);
    const boost::shared_ptr<Sound> step = get_sound("step");
    step->play(255, 255);
    const audio::sample_clip* const clip = step->cached_sample().clip().get();
    ASSERT_TRUE(clip);
    // The playing stream's source holds the decoded clip until the stream is released;
    // nothing else plays or pauses meanwhile.
    EXPECT_GT(clip->use_count(), 1);
    // Polls at most 2000 times with 2 ms waits, so about four seconds, until the dummy output has
    // played the effect out and update_sound has released its stream.
    for (int i = 0; i < 2000 && clip->use_count() > 1; ++i) {
        update_sound();
        SDL_Delay(2);
    }
    // A count of one means only the sample cache still holds the clip.
    EXPECT_EQ(clip->use_count(), 1);
}

// Each switch changes the menu text and the file at once; the search matches the whole section,
// with effects before music.
TEST_F(SoundSystemTest, TheMenuShowsAndWritesEachSwitchAtOnce) {
    build("on", "on");
    EXPECT_EQ(sound_menu_items(), (boost::container::vector<std::string>{"Sound effects: on", "Music: on"}));
    switch_sound_effects();
    EXPECT_EQ(sound_menu_items()[0], "Sound effects: off");
    EXPECT_NE(settings_text().find("[audio]\neffects=off\nmusic=on\n"), std::string::npos);
    switch_music();
    EXPECT_EQ(sound_menu_items()[1], "Music: off");
    EXPECT_NE(settings_text().find("[audio]\neffects=off\nmusic=off\n"), std::string::npos);
    switch_sound_effects();
    EXPECT_EQ(sound_menu_items(), (boost::container::vector<std::string>{"Sound effects: on", "Music: off"}));
}

// Effects are the only kind on, so switching them off leaves nothing to play and the device
// closes; switching them back on reopens it.
TEST_F(SoundSystemTest, SwitchingTheLastSettingOffClosesTheDeviceAndOnReopensIt) {
    build("on", "off");
    ASSERT_TRUE(audio_device.backend);
    switch_sound_effects();
    EXPECT_FALSE(audio_device.backend);
    switch_sound_effects();
    EXPECT_TRUE(audio_device.backend);
}

// While music is on, effects off keeps the very same device object and the song playing. Music off
// then stops the song and closes the device, but current_song is kept for a later switch back on.
TEST_F(SoundSystemTest, EffectsOffWhileMusicPlaysLeavesTheDeviceAndTheSongAlone) {
    build("on", "on");
    music::play(music::get("main"));
    const audio::stream_ptr song = music_stream;
    const audio::device_impl* const open = audio_device.backend.get();
    switch_sound_effects();
    EXPECT_EQ(audio_device.backend.get(), open);
    EXPECT_TRUE(song->is_playing());
    switch_music();
    EXPECT_TRUE(song->is_stopped());
    EXPECT_FALSE(music_stream);
    EXPECT_FALSE(audio_device.backend);
    EXPECT_EQ(current_song, music::get("main"));
}

// Shutdown logs exactly these two lines at error level and stops the playing song.
TEST_F(SoundSystemTest, ShuttingDownLogsAndClosesTheDevice) {
    build("on", "on");
    music::play(music::get("main"));
    const audio::stream_ptr song = music_stream;
    const corvane::test::log_capture log;
    system_.reset();
    EXPECT_EQ(
        log.texts(log_level::error),
        (std::vector<std::string>{"Shutting down sound system...", "Sound system successfully shut down."}));
    EXPECT_FALSE(audio_device.backend);
    EXPECT_FALSE(music_stream);
    EXPECT_TRUE(song->is_stopped());
}

// No filter on texts(), so the four stage lines must be the only lines logged at any level.
TEST_F(SoundSystemTest, TheOpusTestReadsAndDecodesTheStepEffect) {
    const corvane::test::log_capture log;
    run_opus_test();
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Running opus test, stage 1...", "Running opus test, stage 2...",
                                        "Running opus test, stage 3...", "Finished running opus test."}));
}

} // namespace
} // namespace corvane::tessera
