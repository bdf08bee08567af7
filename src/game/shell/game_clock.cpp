/*
 * Gives the shell a clock and window state that tests can replace. Each query calls the installed
 * function if one is set, else SDL's tick counter or the current display. The sources are empty
 * function-statics until set.
 */
#include "game/shell/game_clock.h"

#include "brightloom/display.h"

#include <SDL.h>

namespace corvane::tessera::game_clock {
namespace {

std::function<std::uint32_t()>& tick_source() {
    static std::function<std::uint32_t()> source;
    return source;
}

std::function<unsigned int()>& flags_source() {
    static std::function<unsigned int()> source;
    return source;
}

unsigned int display_flags() {
    // Without a window there is nothing to wait for.
    const brightloom::display* const window = brightloom::display::get_ptr();
    return window ? window->get_state_flags() : brightloom::display::shown | brightloom::display::input_focus;
}

} // namespace

std::uint32_t ticks() {
    // SDL_GetTicks counts milliseconds since SDL was initialised.
    return tick_source() ? tick_source()() : SDL_GetTicks();
}

unsigned int window_flags() {
    return flags_source() ? flags_source()() : display_flags();
}

bool window_active() {
    using brightloom::display;
    const unsigned int flags = window_flags();
    // All three must hold, so a window that is shown and focused but minimised counts as inactive.
    return (flags & display::shown) && !(flags & display::minimized) && (flags & display::input_focus);
}

void set_tick_source(std::function<std::uint32_t()> source) {
    tick_source() = std::move(source);
}

void set_window_flags_source(std::function<unsigned int()> source) {
    flags_source() = std::move(source);
}

} // namespace corvane::tessera::game_clock
