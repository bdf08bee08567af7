#pragma once

#include "audio/device.h"
#include "audio/stream.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace corvane::tessera {

class Sound;

// The game's sound state, one for the process, used from the main thread only.
extern audio::device audio_device;
// The stream of the song that plays now.
extern audio::stream_ptr music_stream;
// Every effect and song requested so far; never pruned.
extern std::map<std::string, boost::shared_ptr<Sound>> sound_cache;
extern std::map<std::string, boost::shared_ptr<Sound>> song_cache;
// The song last made current; empty after music::stop.
extern boost::shared_ptr<Sound> current_song;
// The two sound settings; false until the sound system is built.
extern bool sound_effects_enabled;
extern bool music_enabled;

// Closes the device (stopping every stream) and drops the music stream.
void close_audio_device();
// Closes the device and opens it again; a failure is logged and leaves it closed.
void reopen_audio_device();
// Pause or resume the whole device; each does nothing when the device already is in that
// state. The flag outlives the device, so a device opened while paused starts paused.
void pause_audio_device();
void unpause_audio_device();

} // namespace corvane::tessera
