#pragma once

namespace corvane::tessera {

// The scoped owner of the game's audio device: built after the display, destroyed first
// at shut-down. Building it reads the "effects" and "music" settings of section "audio"
// (on unless "off") and opens the device when either is on; a device that cannot be
// opened is logged and the game runs silent.
class sound_system {
public:
    sound_system();
    ~sound_system();
    sound_system(const sound_system&) = delete;
    sound_system& operator=(const sound_system&) = delete;
};

// Pause or resume the whole device while the game window is inactive; each does nothing
// when the device already is in that state.
void pause_sounds();
void unpause_sounds();
// Called once before every interaction update; nothing needs doing there.
void update_sound();

// Diagnostic: reads and decodes "sounds/step.opus", logging each stage at dbg.
void run_opus_test();

} // namespace corvane::tessera
