/*
 * Wraps a source in a shared sample clip that decodes it whole, and hands out fresh sources that
 * play the decoded samples.
 */
#include "audio/sample.h"

#include "audio/source.h"

#include <memory>

namespace corvane::audio {

sample::sample(source* s) {
    // The unique_ptr deletes the source if allocating the clip throws.
    std::unique_ptr<source> owned(s);
    clip_ = new sample_clip(owned.release());
}

source* sample::generate_source() const {
    return clip_ ? clip_->start() : nullptr;
}

} // namespace corvane::audio
