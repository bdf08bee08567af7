#pragma once

namespace corvane::tessera {

// A screen of the game. Input delivers every key press and typed character of an update
// step to the running screen through handle_key.
class Interaction {
public:
    // character is a typed code point (key 0), or 0 for a key press with its keycode.
    virtual void handle_key(int character, int key);
    virtual ~Interaction() = default;
};

} // namespace corvane::tessera
