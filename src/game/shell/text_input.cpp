/*
 * Implements the field's editing. The cursor is a byte index; keys move it or erase around it, and
 * printable characters that pass the owner's filter are inserted at it. The validator is asked
 * afresh on every draw, confirm and return.
 */
#include "game/shell/text_input.h"

#include "game/shell/display.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"

#include <SDL.h>

#include <algorithm>

namespace corvane::tessera {
namespace {

constexpr int cell_width = 16;
constexpr unsigned int accepted_colour = 0xFFFFFF;
constexpr unsigned int rejected_colour = 0xFF0000FF;
constexpr unsigned int cursor_colour = 0xFFFFFF;

int length(const std::string& text) {
    return static_cast<int>(text.size());
}

} // namespace

TextInput::TextInput(int max_length_, const std::string& initial, filter_function filter_,
                     validator_function validator_)
    : text(initial), max_length(max_length_), cursor(length(initial)), text_font(get_font("default", 16)),
      filter(filter_), validator(validator_) {}

int TextInput::handle_key(int character, int key) {
    switch (key) {
    case SDLK_BACKSPACE:
        // Backspace steps back and then erases, so at the start of the text it does nothing.
        if (cursor > 0) {
            --cursor;
            erase_at_cursor();
        }
        return 0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // A rejected text keeps the field open.
        return accepted() ? 1 : 0;
    case SDLK_ESCAPE:
        return -1;
    case SDLK_DELETE:
        erase_at_cursor();
        return 0;
    case SDLK_HOME:
        cursor = 0;
        return 0;
    case SDLK_END:
        cursor = length(text);
        return 0;
    case SDLK_RIGHT:
        cursor = std::min(cursor + 1, length(text));
        return 0;
    case SDLK_LEFT:
        cursor = std::max(cursor - 1, 0);
        return 0;
    default:
        // Key presses arrive with character 0, so insert's range check drops them.
        insert(character);
        return 0;
    }
}

int TextInput::update() {
    if (Input::get_pulse(Input::confirm, Input::joystick_only) && accepted())
        return 1;
    return Input::get_pulse(Input::cancel, Input::joystick_only) ? -1 : 0;
}

void TextInput::draw(int x, int y) const {
    text_font->draw_string(x, y, text, accepted() ? accepted_colour : rejected_colour);
    // The cursor blinks, showing on every other 100-tick period (e.g. ticks 100 to 199), in a
    // 16-pixel cell for each byte before it.
    if (game_clock::ticks() / 100 % 2 == 1)
        display::draw_bar(x + cell_width * cursor, y, cell_width, cell_width, cursor_colour);
}

void TextInput::insert(int character) {
    // Only bytes 32 to 126 reach the filter, so each insertion adds exactly one byte and one
    // cursor step.
    if (character < 32 || character > 126 || !filter(static_cast<char>(character)))
        return;
    // Example: with max_length 5, text abcde and cursor 2, typing x gives abxcd with the cursor
    // still at 2.
    text.insert(text.begin() + cursor, static_cast<char>(character));
    if (length(text) > max_length) {
        // The character pushed past the end is lost and the cursor stays; a text that
        // started out longer than the field is cut too, so the cursor is kept inside it.
        text.resize(std::max(max_length, 0));
        cursor = std::min(cursor, length(text));
    } else {
        ++cursor;
    }
}

void TextInput::erase_at_cursor() {
    // Delete at the end of the text does nothing.
    if (cursor < length(text))
        text.erase(text.begin() + cursor);
}

bool TextInput::accepted() const {
    return validator(text);
}

} // namespace corvane::tessera
