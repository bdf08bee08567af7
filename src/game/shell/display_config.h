#pragma once

#include "brightloom/display_settings.h"

namespace corvane::tessera {

// The display screen's settings, kept for the whole run: what the player asked for, what
// was last confirmed (a refused change rolls back to it) and what the driver really
// opened with (what the screen shows).
struct display_config_state {
    brightloom::display_settings requested{640, 480};
    brightloom::display_settings saved{640, 480};
    brightloom::display_settings active{640, 480};
};
display_config_state& get_display_config_state();

namespace display {

// The display settings screen: rasterizer, resolution, the frame counter and a reset;
// a new driver or resolution applies at once and is kept only when confirmed.
void config();

} // namespace display
} // namespace corvane::tessera
