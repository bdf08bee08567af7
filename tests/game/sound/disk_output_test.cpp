// An effect played through SDL's disk output, which writes the mix to a file at full speed.

#include "game/shell/settings_file.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "game/sound/sound_system.h"

#include "../shell/game_settings.h"
#include "sound_test_support.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

namespace corvane::tessera {
namespace {

TEST(SoundOnDisk, AnEffectAtFullVolumeComesOutAsItsDecodedSamples) {
    test::use_test_media();
    test::reset_sound(false, false);
    const corvane::test::temp_folder out;
    const std::string file = out.at("out.raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    test::game_settings("audio").set("effects", "on");
    test::game_settings("audio").set("music", "off");

    const boost::shared_ptr<Sound> step = get_sound("step");
    std::size_t wanted = 0;
    {
        const corvane::test::sdl_audio sdl("disk");
        // Opened paused: the output writes silence at full speed while it runs.
        pause_audio_device();
        std::optional<sound_system> system;
        system.emplace();
        ASSERT_TRUE(audio_device.backend);
        step->play(255, 255);
        ASSERT_FALSE(step->cached_sample().empty());
        wanted = step->cached_sample().clip()->samples().size() * 2 * 2 + 65536;
        unpause_sounds();
        // The silence written while paused may already exceed what is wanted: the effect
        // is in the part written from now on.
        const auto written = [&file] {
            std::error_code missing;
            const std::uintmax_t size = std::filesystem::file_size(file, missing);
            return missing ? 0 : size;
        };
        const std::uintmax_t unpaused_at = written();
        for (int steps = 0; steps < 2000 && written() < unpaused_at + wanted; ++steps)
            SDL_Delay(1);
        const corvane::test::log_capture quiet;
        system.reset();
    }
    const std::string bytes = out.get("out.raw");
    ASSERT_GE(bytes.size(), wanted);
    std::vector<short> recording(bytes.size() / 2);
    std::memcpy(recording.data(), bytes.data(), recording.size() * 2);

    const auto& samples = step->cached_sample().clip()->samples();
    const auto found = std::search(recording.begin(), recording.end(), samples.begin(), samples.end());
    ASSERT_NE(found, recording.end());
    EXPECT_EQ((found - recording.begin()) % 2, 0);
    EXPECT_TRUE(std::all_of(recording.begin(), found, [](short v) { return v == 0; }));
}

} // namespace
} // namespace corvane::tessera
