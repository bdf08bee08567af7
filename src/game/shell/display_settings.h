#pragma once

#include "brightloom/display_settings.h"

namespace corvane::tessera {

// Applies the settings file's section "display" to the settings: "driver" (or, without
// one, "open_gl": "on" for "opengl2", anything else for "sdl"), "scale" 1 to 4 times the
// 640 x 480 picture, "target" "window" or full screen. Keys without a value leave theirs.
void load_display_settings(brightloom::display_settings& settings);
// Writes "driver", "target" and "scale" (the settings' width / 640) to section "display".
void save_display_settings(const brightloom::display_settings& settings);

} // namespace corvane::tessera
