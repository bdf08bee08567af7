#pragma once

namespace corvane::tessera {

// The sound operations the interaction loop calls. The game's sound system lives above
// this library, so it installs its device operations here when it is built; until then
// they do nothing.
class sound_control {
public:
    virtual ~sound_control() = default;
    virtual void pause() = 0;
    virtual void unpause() = 0;
    virtual void update() = 0;
    // The sound options pull-down of the settings menu.
    virtual void configure() = 0;
};

// Pass nullptr to uninstall; the control must outlive its installation.
void set_sound_control(sound_control* control);

// Pauses the whole audio device unless it is paused already.
void pause_sounds();
// Resumes it unless it is not paused.
void unpause_sounds();
// The per-step sound hook, called before every interaction update.
void update_sound();
// Runs the sound options pull-down; nothing without a sound system.
void open_sound_settings();

} // namespace corvane::tessera
