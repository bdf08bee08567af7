#pragma once

#include "game/shell/menu.h"
#include "game/shell/window_interaction.h"

namespace corvane::tessera {

// The sound settings pull-down: "Sound effects: on/off" and "Music: on/off". Choosing a
// row switches that setting at once, writes it to the settings file and shows the new
// state with the cursor left where it was; cancel leaves the menu.
class ConfigMenuInteraction : public WindowInteraction {
public:
    ConfigMenuInteraction();

    void draw(int x, int y) const override;
    int update() override;

    menu choices;

private:
    // Rebuilds the rows from the current settings, keeping the selection.
    void fill();
};

// Runs the sound settings pull-down until it is left.
void configure_sound();

} // namespace corvane::tessera
