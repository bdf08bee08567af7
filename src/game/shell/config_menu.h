#pragma once

namespace corvane::tessera {

// The settings menu: "Input", "Display" and "Sound".
void config_menu();

// Kept for callers of old; there is nothing to set up first.
void run_config_wizard();

// The sound options pull-down. The game's sound library, above this one, defines it.
void configure_sound();

} // namespace corvane::tessera
