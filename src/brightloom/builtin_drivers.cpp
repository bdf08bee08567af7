#include "brightloom/driver.h"
#include "brightloom/opengl2_display_impl.h"
#include "brightloom/sw_driver.h"

namespace corvane::brightloom {

// Each entry goes to the front, so the registry lists "software" before "opengl2".
void register_builtin_drivers() {
    static const driver opengl2(&create_opengl2_display, "opengl2");
    static const driver software(&create_sw_display, "software");
}

} // namespace corvane::brightloom
