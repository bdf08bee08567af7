/*
 * A function-local static registers the sdl driver on the first call only.
 */
#include "audio/driver.h"
#include "audio/sdl_device_impl.h"

namespace corvane::audio {

void register_builtin_drivers() {
    static const driver sdl(&create_sdl_device, "sdl");
}

} // namespace corvane::audio
