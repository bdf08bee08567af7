#pragma once

#include "audio/isong_reader.h"
#include "audio/sample_clip.h"
#include "audio/source.h"

#include "audio_test_support.h"

#include <opusfile.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::audio::test {

// A clip held in memory whose sample i is value(i).
inline clip_ptr known_clip(std::uint64_t length, std::function<short(std::uint64_t)> value) {
    return clip_ptr(new sample_clip(new scripted_source(length, std::move(value))));
}

inline clip_ptr constant_clip(short value, std::uint64_t length) {
    return clip_ptr(new sample_clip(constant_source(value, length)));
}

// Sample i is i modulo 30000, so where a clip stands shows in what it renders.
inline short ramp_value(std::uint64_t i) {
    return static_cast<short>(i % 30000);
}
inline clip_ptr ramp_clip(std::uint64_t length) {
    return known_clip(length, ramp_value);
}

// A song of the folder "test" read from a script text.
inline isong_ptr song_of(const std::string& script, isong::clip_map clips = {}) {
    return read_isong(script, qstring("test/isong.txt"), "test", std::move(clips));
}

inline std::unique_ptr<source> start_song(const std::string& script, isong::clip_map clips = {}) {
    return std::unique_ptr<source>(song_of(script, std::move(clips))->start());
}

// One read of count samples; the returned vector holds all count samples written.
inline std::vector<short> read_samples(source& s, std::uint64_t count, std::uint64_t* got = nullptr) {
    std::vector<short> out(count, 12345);
    const std::uint64_t n = s.read(out.data(), count);
    if (got)
        *got = n;
    return out;
}

// What opusfile itself decodes from an Opus file, as interleaved stereo.
inline std::vector<short> opusfile_decode(const std::string& bytes) {
    int result = 0;
    OggOpusFile* const file =
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &result);
    std::vector<short> samples;
    if (!file)
        return samples;
    short buffer[4096];
    while (const int frames = op_read_stereo(file, buffer, 4096)) {
        if (frames < 0)
            break;
        samples.insert(samples.end(), buffer, buffer + frames * 2);
    }
    op_free(file);
    return samples;
}

} // namespace corvane::audio::test
