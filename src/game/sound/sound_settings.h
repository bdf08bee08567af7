#pragma once

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::tessera {

// The choices of the sound settings pull-down. Each switch inverts its setting, opens or
// closes the device as the two settings now need (effects already playing run to their
// end), and writes the setting to section "audio" of the settings file.

// Sets both switches from the settings file: on unless "off".
void read_sound_settings();
// Switching effects off while music is on leaves the device open.
void switch_sound_effects();
// Switching music on restarts the current song from its beginning.
void switch_music();
// The pull-down's items: "Sound effects: on" or "off", then "Music: on" or "off".
boost::container::vector<std::string> sound_menu_items();

} // namespace corvane::tessera
