#pragma once

#include "util/qstring.h"

namespace corvane {

// Fixed, layout-independent names of keyboard scancodes ("A", "KP_ENTER", "LSHIFT"). A
// scancode without a name is written "_" and its number ("_300", "_-5"), and such names
// read back. Takes an int so that any number, SDL_Scancode values included, can be named.
qstring get_scancode_name(int scancode);

// The scancode of a name, or 0 (after an error line) for a name that is neither in the
// table nor a numeric name. "UNKNOWN" counts as no name.
int get_scancode_from_name(const qstring& name);

} // namespace corvane
