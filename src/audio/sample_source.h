#pragma once

#include "audio/sample_clip.h"
#include "audio/source.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace corvane::audio {

// Copies a sample clip's samples out; seeking to 0 plays it again.
class sample_source : public source {
public:
    explicit sample_source(boost::intrusive_ptr<const sample_clip> clip);

    std::uint64_t read(short* buffer, std::uint64_t count) override;

private:
    boost::intrusive_ptr<const sample_clip> clip_;
};

} // namespace corvane::audio
