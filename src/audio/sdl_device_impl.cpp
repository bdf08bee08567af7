/*
 * Opens the legacy SDL audio output and mixes the device's streams into it from the audio
 * callback. play wraps a source in an sdl_stream and appends it to the stream list under the
 * device lock. The callback hands that list to the mixer, which moves the references it drops into
 * the retired list. The main thread drains the retired list on each play, pause and release_ended,
 * and detaches each dropped stream outside the lock.
 */
#include "audio/sdl_device_impl.h"

#include "audio/sdl_audio_lock.h"
#include "audio/sdl_stream.h"
#include "audio/source.h"
#include "util/exception.h"
#include "util/log.h"

#include <SDL_audio.h>
#include <SDL_error.h>

#include <iterator>
#include <memory>
#include <utility>

namespace corvane::audio {

namespace {

constexpr int output_rate = 48000;
// 4096 stereo frames are 8192 samples, about 85 ms at 48000 Hz.
constexpr int output_frames = 4096;

} // namespace

// The device list is only logged; open_output opens the default output through the legacy call.
sdl_device_impl::sdl_device_impl() {
    log_info("SDL Audio driver: '%s'", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "");
    const int count = SDL_GetNumAudioDevices(0);
    // A count of zero, or a negative error count, throws before anything is opened.
    if (count <= 0)
        BOOST_THROW_EXCEPTION(error("No SDL audio device available."));
    for (int i = 0; i < count; ++i) {
        const char* const name = SDL_GetAudioDeviceName(i, 0);
        log_info("   Device %s: '%s'", i, name ? name : "");
    }
    open_output();
}

// The device is paused first so that no callback reads the lists while the streams are detached;
// the output is closed last.
sdl_device_impl::~sdl_device_impl() {
    if (device_id_ != 0)
        SDL_PauseAudioDevice(device_id_, 1);
    for (const stream_ptr& s : streams_)
        if (s)
            s->stop_and_detach();
    for (const stream_ptr& s : retired_)
        s->stop_and_detach();
    log_info("Closed sdl audio device.");
    close_output();
}

void sdl_device_impl::open_output() {
    SDL_AudioSpec desired{};
    desired.freq = output_rate;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = output_frames;
    desired.callback = &sdl_device_impl::callback;
    desired.userdata = this;
    // An output that is already open is closed first, so a second call replaces it instead of
    // failing in the legacy open.
    close_output();
    // The legacy call converts to the hardware's format itself and always gives id 1.
    if (SDL_OpenAudio(&desired, nullptr) != 0)
        BOOST_THROW_EXCEPTION(error(std::string("Failed to open SDL audio device: ") + SDL_GetError()));
    device_id_ = 1;
}

void sdl_device_impl::close_output() {
    if (device_id_ == 1)
        SDL_CloseAudio();
    else if (device_id_ != 0)
        SDL_CloseAudioDevice(device_id_);
    device_id_ = 0;
}

stream_ptr sdl_device_impl::play(source* s) {
    std::unique_ptr<source> owned(s);
    // The unique_ptr gives up the source only after the stream holds it, so the source is deleted
    // if allocating the stream throws.
    const stream_ptr played(new sdl_stream(owned.get(), device_id_));
    owned.release();
    {
        // The callback may be walking the list on the audio thread, so the append waits for the
        // lock.
        const sdl_audio_lock lock(device_id_);
        streams_.push_back(played);
    }
    // Each control call drains the retired list, so streams the mixer dropped are released on this
    // thread soon afterwards.
    empty_retired();
    return played;
}

void sdl_device_impl::pause(bool on) {
    SDL_PauseAudioDevice(device_id_, on ? 1 : 0);
    empty_retired();
}

void sdl_device_impl::release_ended() {
    empty_retired();
}

// Takes the mixer's dropped references out under the lock and releases them after it,
// then makes room for every stream still listed, so the callback never allocates.
void sdl_device_impl::empty_retired() {
    stream_list dropped;
    {
        const sdl_audio_lock lock(device_id_);
        dropped.assign(std::make_move_iterator(retired_.begin()), std::make_move_iterator(retired_.end()));
        retired_.clear();
        retired_.reserve(streams_.size());
    }
    // This runs after the lock is released: stop_and_detach takes the lock itself, and the last
    // reference may drop here rather than on the audio thread.
    for (const stream_ptr& s : dropped)
        s->stop_and_detach();
}

void sdl_device_impl::callback(void* self, std::uint8_t* buffer, int length) {
    auto& device = *static_cast<sdl_device_impl*>(self);
    try {
        // Exceptions must not escape into the C library's callback, so they are logged here.
        mixer::mix(device.streams_, buffer, length, &device.retired_);
    } catch (...) {
        log_current_exception();
    }
}

// The settings are not read; the output format is fixed.
device_impl* create_sdl_device(const device_settings&) {
    return new sdl_device_impl();
}

} // namespace corvane::audio
