/*
 * Plays named effects and songs on the shared audio_device. Sound::play checks the setting and any
 * earlier failure, then start builds a source. An effect's source comes from a decoded sample that
 * is kept. A song's source is a new decoder over file bytes that are kept. The device takes the
 * source and returns a stream; a song's stream replaces music_stream. A load error of either kind
 * marks the sound failed, so every later play returns at once.
 */
#include "game/sound/sound.h"

#include "audio/loader.h"
#include "audio/source.h"
#include "game/shell/data_files.h"
#include "game/sound/sound_state.h"
#include "util/exception.h"
#include "util/log.h"

#include <boost/make_shared.hpp>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <memory>

namespace corvane::tessera {

namespace {

constexpr int full_volume = 255;

} // namespace

int volume_gain(int volume) {
    // With unity 256, a volume of 128 gives 128*256/255 = 128, and a volume of 300 is clamped to
    // 255, which gives 256.
    return std::clamp(volume, 0, full_volume) * audio::stream::unity_gain / full_volume;
}

void Sound::play(int left, int right) const {
    if (failed_ || !allowed())
        return;
    log_debug("Loading sound file (%s)...", name_);
    std::unique_ptr<audio::source> source;
    try {
        source.reset(start());
    } catch (const error& e) {
        fail(exception_text(e));
        return;
    } catch (const openmpt::exception& e) {
        fail(e.what());
        return;
    }
    log_debug("Playing sound file...");
    // release hands the source to the device; the unique_ptr only guards against a throw before
    // this point.
    const audio::stream_ptr stream = audio_device.play(source.release());
    if (is_music_) {
        // Only one song plays at a time, so the previous song's stream is stopped before it is
        // replaced.
        if (music_stream)
            music_stream->stop_and_detach();
        music_stream = stream;
    }
    log_debug("Setting volume/panning...");
    // The device may return no stream. The panning is set before unpausing, so the sound starts at
    // the requested volumes.
    if (stream) {
        stream->set_panning(volume_gain(left), volume_gain(right));
        stream->unpause();
    }
    log_debug("Music or sound effect should now be playing.");
}

bool Sound::allowed() const {
    return audio_device.backend && (is_music_ ? music_enabled : sound_effects_enabled);
}

audio::source* Sound::start() const {
    return is_music_ ? start_song() : start_effect();
}

audio::source* Sound::start_effect() const {
    // An empty sample means the effect was never decoded or flush dropped it.
    if (cached_sample_.empty())
        cached_sample_ = audio::sample(audio::load(data_files.read("sounds/" + name_ + ".opus"), "opus"));
    return cached_sample_.generate_source();
}

audio::source* Sound::start_song() const {
    if (cached_song_.empty())
        cached_song_ = data_files.read("music/" + name_ + ".it");
    // Each play decodes the kept bytes again, so a song always starts from its beginning.
    return audio::load(cached_song_, "module");
}

void Sound::fail(const std::string& why) const {
    log_error("Cannot play %s '%s': %s", is_music_ ? "song" : "sound", name_, why);
    // failed_ is mutable because play is const. Once it is set, play returns before loading
    // anything.
    failed_ = true;
}

boost::shared_ptr<Sound> get_sound(const std::string& name) {
    boost::shared_ptr<Sound>& cached = sound_cache[name];
    if (!cached)
        cached = boost::make_shared<Sound>(name, false);
    return cached;
}

} // namespace corvane::tessera
