#pragma once

#include "audio/stream.h"

#include <cstdint>

namespace corvane::audio {

// A stream on the media library's audio output, locked with that output's lock until it
// is detached (stopped by stop_and_detach, or found stopped by lock).
class sdl_stream : public stream {
public:
    sdl_stream(source* s, std::uint32_t device_id);

    void stop_and_detach() override;
    void lock() const override;
    void unlock() const override;

private:
    mutable std::uint32_t device_id_;
};

} // namespace corvane::audio
