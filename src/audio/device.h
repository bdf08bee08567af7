#pragma once

#include "audio/clip.h"
#include "audio/device_impl.h"
#include "audio/parameter_map.h"
#include "audio/stream.h"

#include <memory>

namespace corvane::audio {

struct device_settings;

// The sound output the game holds: a backend while an output is open, and the pause state
// every newly opened backend starts in. Used from the main thread only.
class device {
public:
    device();
    ~device();
    device(const device&) = delete;
    device& operator=(const device&) = delete;

    // Closes the current output and opens one through the driver "sdl". A failure is
    // logged at err and leaves no backend; the game then runs silently.
    void open(const device_settings& settings);

    // Takes ownership of the source. Without a backend, or without a source, the result
    // is empty and the source is gone.
    stream_ptr play(source* s);
    // An empty clip gives an empty handle.
    stream_ptr play(clip_ptr c);
    // The new source gets the parameters before it plays; when that throws, the source
    // is destroyed and the exception passes on.
    stream_ptr play(clip_ptr c, const parameter_map& parameters);
    // Frees the streams that have ended; nothing without a backend.
    void release_ended();

    std::unique_ptr<device_impl> backend;
    bool paused = false;
};

} // namespace corvane::audio
