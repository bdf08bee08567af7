#pragma once

#include "audio/device_impl.h"
#include "audio/mixer.h"
#include "audio/source.h"
#include "audio/stream.h"
#include "game/shell/data_files.h"
#include "game/sound/music.h"
#include "game/sound/sound_state.h"

#include "it_writer.h"
#include "support/sdl_audio.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::tessera::test {

// A stream without an output behind it.
class idle_stream : public audio::stream {
public:
    explicit idle_stream(audio::source* s) : stream(s) {}
    void stop_and_detach() override { stop(); }
    void lock() const override {}
    void unlock() const override {}
};

// A backend that keeps every stream it is asked to play and every pause request.
class recording_backend : public audio::device_impl {
public:
    audio::stream_ptr play(audio::source* s) override {
        streams.emplace_back(new idle_stream(s));
        return streams.back();
    }
    void pause(bool on) override { pauses.push_back(on); }

    std::vector<audio::stream_ptr> streams;
    std::vector<bool> pauses;
};

// What a stream adds onto silence over count samples.
inline std::vector<short> mix_alone(const audio::stream_ptr& played, std::size_t count) {
    audio::stream_list list{played};
    std::vector<short> out(count);
    audio::mixer::mix(list, reinterpret_cast<std::uint8_t*>(out.data()), static_cast<int>(count * 2));
    return out;
}

inline std::string read_native(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's data files for these tests, added once: the effect "step", the songs "main"
// and "other", and the damaged "broken" of each kind.
inline void use_test_media() {
    static const corvane::test::temp_folder media;
    static bool added = false;
    if (added)
        return;
    added = true;
    media.put("sounds/step.opus", read_native(std::string(CORVANE_SOUND_FIXTURES) + "/step.opus"));
    media.put("sounds/broken.opus", "OggS but nothing more");
    const std::string song = tools::write_it(tools::minimal_it_module());
    media.put("music/main.it", song);
    media.put("music/other.it", song);
    media.put("music/broken.it", "IMPM" + std::string(40, '\x7f'));
    data_files.add_dir_archive(media.folder());
}

using corvane::test::sdl_audio;

// Starts every test with no song, no device, an unpaused flag and the given switches.
inline void reset_sound(bool effects, bool songs) {
    music::stop();
    close_audio_device();
    audio_device.paused = false;
    sound_effects_enabled = effects;
    music_enabled = songs;
}

} // namespace corvane::tessera::test
