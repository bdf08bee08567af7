/*
 * Draws and drives the rows of a binding window: each action name on the left and its binding
 * right-aligned, in colours that mark the selected row and a capture in progress. The cursor moves
 * with pulsed up and down and wraps at both ends. Confirm hands the row to assign, which calls
 * capture; capture blocks on raw events while redrawing the screen, until a wanted event arrives.
 */
#include "game/shell/input_setup_interaction.h"

#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/formatted_text.h"
#include "game/shell/input.h"
#include "game/shell/interaction.h"
#include "game/shell/menu.h"
#include "game/shell/quit_exception.h"

namespace corvane::tessera {
namespace {

constexpr int row_height = 18;
constexpr int list_width = 512;
constexpr unsigned int selected_colour = 0xffffffff;
constexpr unsigned int capturing_colour = 0x00ffffff;
constexpr unsigned int row_colour = 0xffc000ff;
// About one update step: the capture redraws its window between waits.
constexpr int capture_wait_ms = 20;

// The selected row is drawn in one of two colours, depending on whether a capture is running.
unsigned int colour_of(int row, int selection, bool capturing) {
    if (row != selection)
        return row_colour;
    return capturing ? capturing_colour : selected_colour;
}

// Wraps negative rows too: wrap(-1, 9) is (-1 + 9) % 9 = 8, the last row.
int wrap(int row, int count) { return (row % count + count) % count; }

} // namespace

void InputSetupInteraction::draw(int x, int y) const {
    const auto font = get_font("VeraSeBd.ttf", 16);
    draw_cursor(x, y + row_height * selection + 1);
    for (int r = 0; r < get_count(); ++r) {
        const unsigned int c = colour_of(r, selection, capturing);
        const int row_y = y + row_height * r;
        formatted_text(get_action_name(r), list_width, font).draw(x + 16, row_y, c, -1);
        const formatted_text binding(get_binding_name(r), list_width, font);
        binding.draw(x + list_width - binding.get_width(), row_y, c, -1);
    }
}

int InputSetupInteraction::update() {
    // Confirm comes first, so a step that strikes both finishes the capture before the window
    // closes.
    if (Input::get_strike(Input::confirm))
        assign(selection);
    if (Input::get_strike(Input::cancel))
        return -1;
    const bool up = Input::get(Input::up);
    const bool down = Input::get(Input::down);
    // Holding both directions moves nothing; one direction alone moves once per pulse, so a held
    // key repeats every 16 steps.
    if (up && !down) {
        if (Input::get_pulse(Input::up, Input::any_device))
            selection = wrap(selection - 1, get_count());
    } else if (down && !up) {
        if (Input::get_pulse(Input::down, Input::any_device))
            selection = wrap(selection + 1, get_count());
    }
    return 0;
}

SDL_Event InputSetupInteraction::capture(const std::function<bool(const SDL_Event&)>& wanted) {
    // The capture consumes its events itself, so Input would never see the confirm key's release;
    // resetting first keeps that key from staying held after the capture.
    Input::reset();
    SDL_Event event;
    for (;;) {
        // Set only while rendering, so draw shows the capture colours without the flag staying on.
        capturing = true;
        Interaction::render();
        capturing = false;
        // Each pass waits up to 20 ms and then drains the queue; events that are not wanted are
        // dropped.
        for (int got = SDL_WaitEventTimeout(&event, capture_wait_ms); got; got = SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                throw quit_exception();
            if (wanted(event))
                return event;
        }
    }
}

} // namespace corvane::tessera
