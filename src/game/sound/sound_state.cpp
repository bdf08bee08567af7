/*
 * Defines the process-wide sound state that the other sound files share. It also defines the
 * device controls: closing or reopening the backend, and pausing through a flag kept on the
 * device.
 */
#include "game/sound/sound_state.h"

#include "audio/device_settings.h"
#include "game/sound/sound.h"

namespace corvane::tessera {

// Defined together so that they are built in this order and destroyed in the reverse.
audio::device audio_device;
audio::stream_ptr music_stream;
std::map<std::string, boost::shared_ptr<Sound>> sound_cache;
std::map<std::string, boost::shared_ptr<Sound>> song_cache;
boost::shared_ptr<Sound> current_song;
bool sound_effects_enabled = false;
bool music_enabled = false;

void close_audio_device() {
    // The music stream handle is dropped before the backend, so no handle outlives it.
    music_stream.reset();
    audio_device.backend.reset();
}

void reopen_audio_device() {
    // The device is closed first, so opening always starts with no backend.
    close_audio_device();
    audio_device.open(audio::device_settings{});
}

void pause_audio_device() {
    if (audio_device.paused)
        return;
    // The flag is set even with no backend, so a device opened later can start paused.
    audio_device.paused = true;
    if (audio_device.backend)
        audio_device.backend->pause(true);
}

void unpause_audio_device() {
    if (!audio_device.paused)
        return;
    audio_device.paused = false;
    if (audio_device.backend)
        audio_device.backend->pause(false);
}

} // namespace corvane::tessera
