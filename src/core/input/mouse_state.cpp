/*
 * Keeps one process-wide reader function. buttons calls it with both position pointers null, since
 * only the returned mask is used.
 */
#include "core/input/mouse_state.h"

#include <SDL_mouse.h>

namespace corvane {

namespace {

mouse_state::reader current_reader = &SDL_GetMouseState;

} // namespace

void mouse_state::set_reader(reader read) {
    current_reader = read != nullptr ? read : &SDL_GetMouseState;
}

std::uint32_t mouse_state::buttons() {
    return current_reader(nullptr, nullptr);
}

} // namespace corvane
