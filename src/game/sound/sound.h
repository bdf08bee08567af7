#pragma once

#include "audio/sample.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::audio {
class source;
}

namespace corvane::tessera {

// A named sound effect ("sounds/<name>.opus") or song ("music/<name>.it"). An effect is
// decoded once and kept; a song's bytes are read once and every play starts it afresh.
class Sound {
public:
    Sound() = default;
    Sound(const std::string& name, bool is_music) : name_(name), is_music_(is_music) {}

    // Plays at left and right volumes 0 to 255 (out-of-range volumes are clamped). Does
    // nothing while its kind of sound is switched off or no device is open. A missing or
    // damaged file is logged once at err and the sound stays silent from then on.
    void play(int left, int right) const;
    // Drops the decoded effect; the next play decodes it again.
    void flush() { cached_sample_ = audio::sample(); }

    const std::string& name() const { return name_; }
    bool is_music() const { return is_music_; }
    const audio::sample& cached_sample() const { return cached_sample_; }

private:
    bool allowed() const;
    // A new source of the sound, loading what it needs first; throws on bad data.
    audio::source* start() const;
    audio::source* start_effect() const;
    audio::source* start_song() const;
    // Logs why the sound cannot play and silences it.
    void fail(const std::string& why) const;

    mutable audio::sample cached_sample_;
    mutable std::string cached_song_;
    std::string name_;
    bool is_music_ = false;
    mutable bool failed_ = false;
};

// The cached effect of that name, made on the first request; never empty.
boost::shared_ptr<Sound> get_sound(const std::string& name);

// The gain of a volume: 0 to 255 maps onto 0 to 256 (unity); others are clamped first.
int volume_gain(int volume);

} // namespace corvane::tessera
