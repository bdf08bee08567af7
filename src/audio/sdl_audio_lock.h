#pragma once

#include <cstdint>

namespace corvane::audio {

// Holds the media library's lock of an audio output while it lives, so no mixer callback
// runs meanwhile; id 0 (no output) locks nothing.
class sdl_audio_lock {
public:
    explicit sdl_audio_lock(std::uint32_t device_id);
    ~sdl_audio_lock();
    sdl_audio_lock(const sdl_audio_lock&) = delete;
    sdl_audio_lock& operator=(const sdl_audio_lock&) = delete;

private:
    std::uint32_t device_id_;
};

} // namespace corvane::audio
