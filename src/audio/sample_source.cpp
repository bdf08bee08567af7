/*
 * Plays a decoded sample clip by copying slices of its samples out. Each read advances the
 * position and marks the source finished once the end is reached.
 */
#include "audio/sample_source.h"

#include <algorithm>
#include <utility>

namespace corvane::audio {

sample_source::sample_source(boost::intrusive_ptr<const sample_clip> clip) : clip_(std::move(clip)) {
    length_ = clip_->samples().size();
}

std::uint64_t sample_source::read(short* buffer, std::uint64_t count) {
    // A seek to or past the end also lands here, so the read writes nothing.
    if (position_ >= length_)
        return 0;
    const std::uint64_t n = std::min(count, length_ - position_);
    std::copy_n(clip_->samples().data() + position_, n, buffer);
    position_ += n;
    if (position_ >= length_)
        finished_ = true;
    return n;
}

} // namespace corvane::audio
