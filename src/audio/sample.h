#pragma once

#include "audio/sample_clip.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace corvane::audio {

class source;

// A sound effect decoded once and kept: a counted reference to its sample clip.
class sample {
public:
    sample() = default;
    // Decodes the source whole and deletes it.
    explicit sample(source* s);

    // A new source over the samples; none for an empty sample.
    source* generate_source() const;
    const boost::intrusive_ptr<const sample_clip>& clip() const { return clip_; }
    bool empty() const { return !clip_; }

private:
    boost::intrusive_ptr<const sample_clip> clip_;
};

} // namespace corvane::audio
