#pragma once

#include <string>

namespace corvane::tessera {

// Plays "cutscenes/<name>.txt" full screen and returns when it has ended. In test mode
// (the command line's "play <name>") the menu key ends it and the script can be paused and
// rewound. The actors' library defines it.
void play_cutscene(const std::string& name, bool test_mode);

} // namespace corvane::tessera
