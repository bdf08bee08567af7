#pragma once

#include "game/shell/input_setup_interaction.h"

namespace corvane::tessera {

// The keys of actions 0-8, one row each; a captured key taken from another action moves
// that action to its first free built-in key.
class KeyboardSetupInteraction : public InputSetupInteraction {
public:
    void assign(int row) override;
    int get_count() const override;
    std::string get_action_name(int row) const override;
    std::string get_binding_name(int row) const override;

    // Binds the key to the row as a capture does once the key has arrived.
    static void bind(int row, int key);
};

} // namespace corvane::tessera
