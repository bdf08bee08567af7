/*
 * Holds a tracker module's bytes and starts a fresh module_source for each call, each holding a
 * reference to this clip.
 */
#include "audio/module_clip.h"

#include "audio/module_source.h"

#include <utility>

namespace corvane::audio {

module_clip::module_clip(std::string bytes) : bytes_(std::move(bytes)) {}

source* module_clip::start() const {
    return new module_source(boost::intrusive_ptr<const module_clip>(this));
}

} // namespace corvane::audio
