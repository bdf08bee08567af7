#pragma once

#include "audio/device_impl.h"
#include "audio/mixer.h"

#include <cstdint>

namespace corvane::audio {

struct device_settings;

// The media library's (SDL2's legacy) audio output at 48000 Hz, signed 16-bit stereo,
// 4096 frames a callback, mixed by the mixer on the library's audio thread. Streams the
// mixer drops wait in a retired list that the main thread empties, so that no last
// reference (and no interned string of a source) is released on the audio thread.
class sdl_device_impl : public device_impl {
public:
    // Opens the output, paused; throws corvane::error when there is none or it fails.
    sdl_device_impl();
    ~sdl_device_impl() override;

    stream_ptr play(source* s) override;
    void pause(bool on) override;
    void release_ended() override;

private:
    static void callback(void* self, std::uint8_t* buffer, int length);

    void open_output();
    void close_output();
    void empty_retired();

    stream_list streams_;
    stream_list retired_;
    std::uint32_t device_id_ = 0;
};

// The factory of the driver "sdl".
device_impl* create_sdl_device(const device_settings& settings);

} // namespace corvane::audio
