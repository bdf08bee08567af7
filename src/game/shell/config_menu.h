#pragma once

namespace corvane::tessera {

// The settings menu: "Input", "Display" and "Sound".
void config_menu();

// Kept for callers of old; there is nothing to set up first.
void run_config_wizard();

} // namespace corvane::tessera
