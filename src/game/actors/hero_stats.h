#pragma once

#include "util/qstring.h"

namespace corvane::tessera {

// The heroine's hit points and mana, which scripts read and set as her attributes "hp"
// and "mp" in whichever figure she walks: the session's values, or null for other names.
int* hero_stat(qstring name);

} // namespace corvane::tessera
