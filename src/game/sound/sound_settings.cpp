/*
 * Keeps the two sound switches in the settings file's "audio" section and in the global flags. It
 * also opens or closes the device so that the device is open while either switch is on.
 */
#include "game/sound/sound_settings.h"

#include "game/shell/settings_file.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"

namespace corvane::tessera {

namespace {

constexpr const char* section_name = "audio";
constexpr const char* effects_key = "effects";
constexpr const char* music_key = "music";

const char* on_off(bool on) {
    return on ? "on" : "off";
}

bool setting_on(const char* key) {
    // Any stored value other than "off" counts as on.
    return get_config_section(section_name).get(key) != "off";
}

void write_setting(const char* key, bool on) {
    get_config_section(section_name).set(key, on_off(on));
}

} // namespace

void read_sound_settings() {
    sound_effects_enabled = setting_on(effects_key);
    music_enabled = setting_on(music_key);
}

void switch_sound_effects() {
    sound_effects_enabled = !sound_effects_enabled;
    // While music is on, the device stays open anyway, so only the effects switch decides.
    if (!music_enabled) {
        if (sound_effects_enabled)
            reopen_audio_device();
        else
            close_audio_device();
    }
    // The setting is written after the device has changed, with the new value.
    write_setting(effects_key, sound_effects_enabled);
}

void switch_music() {
    music_enabled = !music_enabled;
    // Turning music off stops only the music stream; effects that are already playing run on
    // unless the device closes.
    if (!music_enabled) {
        if (music_stream) {
            music_stream->stop_and_detach();
            music_stream.reset();
        }
        if (!sound_effects_enabled)
            close_audio_device();
    } else {
        // The device is reopened only when effects are off, because otherwise it is already open.
        if (!sound_effects_enabled)
            reopen_audio_device();
        // play decodes the song anew, so it restarts from its beginning.
        if (current_song)
            current_song->play(255, 255);
    }
    write_setting(music_key, music_enabled);
}

boost::container::vector<std::string> sound_menu_items() {
    return {std::string("Sound effects: ") + on_off(sound_effects_enabled),
            std::string("Music: ") + on_off(music_enabled)};
}

} // namespace corvane::tessera
