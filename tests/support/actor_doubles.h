#pragma once

#include <string>
#include <vector>

namespace corvane::test {

// What item scripts passed to note(text), in order. Of the stand-in built-ins only note(x)
// does something: it records x's text; the other names the game's items use do nothing.
std::vector<std::string>& item_script_notes();

} // namespace corvane::test
