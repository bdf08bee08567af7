/*
 * Forwards the shell's four sound calls to one installed control kept in a function-local static;
 * each call does nothing while none is installed.
 */
#include "game/shell/sound_hooks.h"

namespace corvane::tessera {
namespace {

sound_control*& installed() {
    static sound_control* control = nullptr;
    return control;
}

} // namespace

void set_sound_control(sound_control* control) {
    // Replaces any earlier control without deleting it.
    installed() = control;
}

void pause_sounds() {
    if (installed())
        installed()->pause();
}

void unpause_sounds() {
    if (installed())
        installed()->unpause();
}

void update_sound() {
    if (installed())
        installed()->update();
}

void open_sound_settings() {
    if (installed())
        installed()->configure();
}

} // namespace corvane::tessera
