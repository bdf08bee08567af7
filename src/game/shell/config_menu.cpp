/*
 * The settings menu is a pull-down of three entries, each running its own settings screen; the
 * set-up wizard call does nothing.
 */
#include "game/shell/config_menu.h"

#include "game/shell/display_config.h"
#include "game/shell/input.h"
#include "game/shell/menu.h"
#include "game/shell/sound_hooks.h"
#include "game/shell/window_interaction.h"

namespace corvane::tessera {

void config_menu() {
    menu entries;
    entries.add_item("Input", Input::configure, true);
    entries.add_item("Display", display::config, true);
    entries.add_item("Sound", open_sound_settings, true);
    pulldown_menu(entries);
}

void run_config_wizard() {}

} // namespace corvane::tessera
