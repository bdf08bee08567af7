#pragma once

namespace corvane::tessera {

// Thrown for a request to leave the game (window closed, Command+Q, Alt+F4); it unwinds
// every running screen to the game's main function.
class quit_exception {};

} // namespace corvane::tessera
