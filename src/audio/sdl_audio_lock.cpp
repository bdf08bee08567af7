/*
 * Holds the audio device's lock from construction to destruction; device id 0 makes both calls do
 * nothing.
 */
#include "audio/sdl_audio_lock.h"

#include <SDL_audio.h>

namespace corvane::audio {

sdl_audio_lock::sdl_audio_lock(std::uint32_t device_id) : device_id_(device_id) {
    if (device_id_ != 0)
        SDL_LockAudioDevice(device_id_);
}

sdl_audio_lock::~sdl_audio_lock() {
    if (device_id_ != 0)
        SDL_UnlockAudioDevice(device_id_);
}

} // namespace corvane::audio
