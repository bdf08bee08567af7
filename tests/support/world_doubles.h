#pragma once

#include <vector>

namespace corvane::tessera {
class Sound;
}

namespace corvane::test {

// The sounds the stand-in of positional sound was asked to play, in order.
std::vector<const tessera::Sound*>& sounds_played();

} // namespace corvane::test
