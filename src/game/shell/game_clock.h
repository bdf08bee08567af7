#pragma once

#include <cstdint>
#include <functional>

namespace corvane::tessera {

// The milliseconds and window state the interaction loop and the menus read. Tests put
// in a clock they advance by hand, and window flags, since dummy windows never get focus.
namespace game_clock {

std::uint32_t ticks();
// The display's state flags (brightloom::display::state_flags); shown and focused
// without a display.
unsigned int window_flags();
// Shown, not minimised and with keyboard focus.
bool window_active();

// An empty function restores the media library's own source.
void set_tick_source(std::function<std::uint32_t()> source);
void set_window_flags_source(std::function<unsigned int()> source);

} // namespace game_clock
} // namespace corvane::tessera
