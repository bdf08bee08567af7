#pragma once

#include "audio/clip.h"

#include <string>

namespace corvane::audio {

// A tracker module file kept whole in memory; each source renders it anew with libopenmpt.
class module_clip : public clip {
public:
    explicit module_clip(std::string bytes);

    // Throws the module library's exception when it cannot load the bytes.
    source* start() const override;
    const std::string& bytes() const { return bytes_; }

private:
    const std::string bytes_;
};

} // namespace corvane::audio
