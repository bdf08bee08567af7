#pragma once

namespace corvane::tessera::display {

// Switches the window between full screen and windowed (Alt+Return).
void toggle_full_screen();

} // namespace corvane::tessera::display
