/*
 * Connects the sound code to the shell's hooks. device_sound_control forwards pause, resume,
 * per-step upkeep and the settings pull-down. sound_system installs that control for its own
 * lifetime, reads the settings, and opens or closes the device at either end.
 */
#include "game/sound/sound_system.h"

#include "audio/loader.h"
#include "audio/sample.h"
#include "game/shell/data_files.h"
#include "game/sound/config_menu_interaction.h"
#include "game/sound/sound_settings.h"
#include "game/sound/sound_state.h"
#include "util/log.h"

namespace corvane::tessera {

void device_sound_control::pause() {
    pause_audio_device();
}

void device_sound_control::unpause() {
    unpause_audio_device();
}

void device_sound_control::update() {
    // Called at each loop step, it frees the streams whose sound has finished.
    audio_device.release_ended();
}

void device_sound_control::configure() {
    configure_sound();
}

sound_system::sound_system() {
    // The hooks are installed before the device opens, so they are in place for the whole life of
    // the device.
    set_sound_control(&control_);
    read_sound_settings();
    // With both switches off, no device is opened; switching either on later opens one.
    if (sound_effects_enabled || music_enabled)
        reopen_audio_device();
}

sound_system::~sound_system() {
    log_error("Shutting down sound system...");
    // The device is closed while the hooks can still reach it, and the hooks are removed
    // afterwards.
    close_audio_device();
    set_sound_control(nullptr);
    log_error("Sound system successfully shut down.");
}

void run_opus_test() {
    log_debug("Running opus test, stage 1...");
    const std::string bytes = data_files.read("sounds/step.opus");
    log_debug("Running opus test, stage 2...");
    // Each stage is logged before it runs, so the log shows which step was reached.
    audio::source* const decoder = audio::load(bytes, "opus");
    log_debug("Running opus test, stage 3...");
    const audio::sample decoded(decoder);
    log_debug("Finished running opus test.");
}

} // namespace corvane::tessera
