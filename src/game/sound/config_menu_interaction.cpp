/*
 * Runs the sound settings pull-down. Its rows come from sound_menu_items; picking a row calls the
 * matching switch, and fill then rebuilds the rows so that the labels show the new state.
 */
#include "game/sound/config_menu_interaction.h"

#include "game/sound/sound_settings.h"

#include <utility>

namespace corvane::tessera {

namespace {

// These row numbers follow the order of sound_menu_items: effects first, then music.
enum { effects_row, music_row };

constexpr int pulldown_width = 320;
constexpr int pulldown_height = 48;

} // namespace

ConfigMenuInteraction::ConfigMenuInteraction() {
    fill();
}

void ConfigMenuInteraction::fill() {
    // The new menu is given the current selection, so rebuilding it does not move the cursor.
    menu rows(sound_menu_items(), choices.selected);
    choices = std::move(rows);
}

void ConfigMenuInteraction::draw(int x, int y) const {
    choices.draw(x, y);
}

int ConfigMenuInteraction::update() {
    // choices.update() gives -1 to leave and 1 when a row is picked. Any other value keeps the
    // menu open unchanged.
    const int result = choices.update();
    if (result == -1)
        return -1;
    if (result != 1)
        return 0;
    if (choices.selected == effects_row)
        switch_sound_effects();
    else if (choices.selected == music_row)
        switch_music();
    // The labels read the settings only when they are built, so they must be rebuilt after a
    // switch.
    fill();
    return 0;
}

void configure_sound() {
    ConfigMenuInteraction pulldown;
    pulldown.run_pulldown(pulldown_width, pulldown_height);
}

} // namespace corvane::tessera
