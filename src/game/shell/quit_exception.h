#pragma once

namespace corvane::tessera {

// Thrown for a request to leave the game (window closed, a termination signal, Command+Q,
// Alt+F4); it unwinds every running screen to the game's main function.
class quit_exception {
public:
    // Set on the way out when the running game it interrupted could not be saved.
    bool game_unsaved = false;
};

} // namespace corvane::tessera
