#pragma once

#include "game/shell/sound_hooks.h"

namespace corvane::tessera {

// Pauses and resumes the audio device for the interaction loop, and releases the streams
// that have ended at each of its steps.
class device_sound_control : public sound_control {
public:
    void pause() override;
    void unpause() override;
    void update() override;
    void configure() override;
};

// The scoped owner of the game's audio device: built after the display, destroyed first
// at shut-down. Building it reads the "effects" and "music" settings of section "audio"
// (on unless "off") and opens the device when either is on; a device that cannot be
// opened is logged and the game runs silent. While it lives, the interaction loop's sound
// hooks reach the device.
class sound_system {
public:
    sound_system();
    ~sound_system();
    sound_system(const sound_system&) = delete;
    sound_system& operator=(const sound_system&) = delete;

private:
    device_sound_control control_;
};

// Diagnostic: reads and decodes "sounds/step.opus", logging each stage at dbg.
void run_opus_test();

} // namespace corvane::tessera
