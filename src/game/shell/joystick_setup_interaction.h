#pragma once

#include "game/shell/input_setup_interaction.h"

namespace corvane::tessera {

// The joystick buttons of actions 4-8 ("fire" ... "menu"), one row each; a button is
// never bound to two rows, and any key removes the row's button.
class JoystickSetupInteraction : public InputSetupInteraction {
public:
    void assign(int row) override;
    int get_count() const override;
    std::string get_action_name(int row) const override;
    std::string get_binding_name(int row) const override;

    // Binds the button (-1: none) to the row as a capture does once it has arrived.
    static void bind(int row, int button);
};

} // namespace corvane::tessera
