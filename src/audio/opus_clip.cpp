/*
 * Holds an Ogg Opus file's bytes and starts a fresh opus_source for each call, each holding a
 * reference to this clip.
 */
#include "audio/opus_clip.h"

#include "audio/opus_source.h"

#include <utility>

namespace corvane::audio {

opus_clip::opus_clip(std::string bytes) : bytes_(std::move(bytes)) {}

source* opus_clip::start() const {
    return new opus_source(boost::intrusive_ptr<const opus_clip>(this));
}

} // namespace corvane::audio
