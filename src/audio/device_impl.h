#pragma once

#include "audio/stream.h"

namespace corvane::audio {

class source;

// A sound output made by a driver. Destroying it closes the output and stops and detaches
// every stream it played.
class device_impl {
public:
    device_impl() = default;
    device_impl(const device_impl&) = delete;
    device_impl& operator=(const device_impl&) = delete;
    virtual ~device_impl() = default;

    // A new paused stream for the source, which the stream owns from now on.
    virtual stream_ptr play(source* s) = 0;
    // Stops or resumes the whole output; streams keep their state.
    virtual void pause(bool on) = 0;
    // Frees, on the calling (main) thread, the streams that have ended since the last call.
    virtual void release_ended() {}
};

} // namespace corvane::audio
