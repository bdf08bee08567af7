/*
 * Holds the game's sound output. open finds the driver "sdl" in the registry and builds a backend
 * through its factory, giving it the stored pause state. The play overloads turn clips into
 * sources and hand them to the backend. Each overload takes ownership first, so a source is
 * destroyed on every early return.
 */
#include "audio/device.h"

#include "audio/driver.h"
#include "audio/source.h"
#include "util/exception.h"
#include "util/log.h"

namespace corvane::audio {

namespace {

constexpr const char* output_driver = "sdl";

} // namespace

device::device() = default;

device::~device() = default;

void device::open(const device_settings& settings) {
    // The old backend is closed before the new one opens, so its streams stop even when opening
    // fails.
    backend.reset();
    const driver* const d = driver::find(output_driver);
    if (!d) {
        log_error("No audio driver named '%s' is registered.", output_driver);
        return;
    }
    try {
        backend.reset(d->factory(settings));
        if (backend)
            backend->pause(paused);
    } catch (const error& e) {
        e.log(log_level::error);
        backend.reset();
    }
}

stream_ptr device::play(source* s) {
    std::unique_ptr<source> owned(s);
    if (!backend || !owned)
        return {};
    return backend->play(owned.release());
}

stream_ptr device::play(clip_ptr c) {
    if (!c)
        return {};
    return play(c->start());
}

stream_ptr device::play(clip_ptr c, const parameter_map& parameters) {
    if (!c)
        return {};
    // The unique_ptr destroys the source if set_parameters throws.
    std::unique_ptr<source> s(c->start());
    s->set_parameters(parameters);
    return play(s.release());
}

void device::release_ended() {
    if (backend)
        backend->release_ended();
}

} // namespace corvane::audio
