#pragma once

#include "audio/clip.h"

#include <string>

namespace corvane::audio {

// An Ogg Opus file kept whole in memory; each source decodes it anew.
class opus_clip : public clip {
public:
    explicit opus_clip(std::string bytes);

    // Throws corvane::error when the bytes are not a usable Opus file.
    source* start() const override;
    const std::string& bytes() const { return bytes_; }

private:
    const std::string bytes_;
};

} // namespace corvane::audio
