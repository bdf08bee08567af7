#include "audio/sdl_stream.h"

#include "audio/sdl_audio_lock.h"
#include "util/log.h"

#include <SDL_audio.h>

namespace corvane::audio {

sdl_stream::sdl_stream(source* s, std::uint32_t device_id) : stream(s), device_id_(device_id) {}

void sdl_stream::stop_and_detach() {
    const sdl_audio_lock lock(device_id_);
    mark_stopped();
    device_id_ = 0;
}

void sdl_stream::lock() const {
    log_debug("About to lock SDL audio device...");
    if (device_id_ == 0)
        return;
    SDL_LockAudioDevice(device_id_);
    log_debug("SDL audio device locked.");
    // Found stopped: the mixer is done with it, so from now on it needs no lock.
    if (is_stopped_unlocked()) {
        SDL_UnlockAudioDevice(device_id_);
        device_id_ = 0;
        log_debug("SDL audio device unlocked because audio is stopped.");
    }
}

void sdl_stream::unlock() const {
    if (device_id_ != 0)
        SDL_UnlockAudioDevice(device_id_);
    log_debug("SDL audio device unlocked.");
}

} // namespace corvane::audio
