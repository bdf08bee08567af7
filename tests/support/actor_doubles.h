#pragma once

#include <string>
#include <vector>

namespace corvane::tessera {
class Sound;
}

namespace corvane::test {

// What item scripts passed to note(text), in order. Of the stand-in built-ins only note(x)
// does something: it records x's text; the other names the game's items use do nothing.
std::vector<std::string>& item_script_notes();

// The sounds the stand-in of positional sound was asked to play, in order.
std::vector<const tessera::Sound*>& sounds_played();

} // namespace corvane::test
