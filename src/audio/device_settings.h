#pragma once

namespace corvane::audio {

// What a driver's factory is handed; the only backend needs nothing of it.
struct device_settings {};

} // namespace corvane::audio
