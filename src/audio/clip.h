#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

namespace corvane::audio {

class source;

// An immutable piece of sound. One clip feeds any number of sources on any thread; its
// count is atomic because the mixer may drop the last reference on the audio thread.
class clip : public boost::intrusive_ref_counter<clip, boost::thread_safe_counter> {
public:
    clip() = default;
    clip(const clip&) = delete;
    clip& operator=(const clip&) = delete;
    virtual ~clip() = default;

    // A new source at the beginning of the clip; the caller owns it.
    virtual source* start() const = 0;
};

using clip_ptr = boost::intrusive_ptr<const clip>;

} // namespace corvane::audio
