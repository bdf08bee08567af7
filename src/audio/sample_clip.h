#pragma once

#include "audio/clip.h"

#include <boost/container/vector.hpp>

#include <cstdint>

namespace corvane::audio {

// A whole sound decoded into memory, so playing it costs a copy and no decoding.
class sample_clip : public clip {
public:
    using sample_array = boost::container::vector<short>;

    // Decodes the source whole and deletes it; none gives an empty clip. An endless
    // source throws data_error.
    explicit sample_clip(source* s);
    // Decodes a fresh source of the clip whole; none gives an empty clip.
    explicit sample_clip(clip_ptr c);

    source* start() const override;
    const sample_array& samples() const { return samples_; }

private:
    void decode(source* s);

    sample_array samples_;
};

} // namespace corvane::audio
