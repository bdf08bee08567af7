#pragma once

#include <string>

namespace corvane::tessera {

// Plays "cutscenes/<name>.txt" full screen until it ends or is skipped. In test mode (the
// command line's "play <name>") the end only pauses: jump pauses, fire plays it again and
// the menu action leaves. An unreadable file's error passes on, with the play state put
// back as after a normal end.
void play_cutscene(const std::string& name, bool test_mode);

} // namespace corvane::tessera
