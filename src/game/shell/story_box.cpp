/*
 * Runs story boxes as window interactions. Quoted speech is first marked up in the speaker's
 * colour; update then steps a phase machine that types the text one character per step, waits for
 * a key or a timeout, and closes once input is released. StoryBoxMenu reuses that machine but lets
 * its menu handle the waiting phase, and the free functions turn the window's result into a bool
 * or an index.
 */
#include "game/shell/story_box.h"

#include "game/shell/font_cache.h"
#include "game/shell/input.h"
#include "game/shell/menu_item.h"

#include <boost/format.hpp>

#include <algorithm>

namespace corvane::tessera {
namespace {

constexpr unsigned int story_text_colour = 0xffff00ff;

bool any_held() {
    return Input::get(Input::any);
}

} // namespace

std::string mark_speech(const std::string& text, int colour) {
    // Only the low 24 bits, padded to six hex digits: 0x8000 becomes 008000, so say "hi" becomes
    // say {008000:"hi"}.
    const std::string hex = (boost::format("%06x") % (unsigned(colour) & 0xFFFFFFu)).str();
    std::string marked;
    bool open = false;
    for (const char c : text) {
        if (c == '"') {
            marked += open ? "\"}" : "{" + hex + ":\"";
            open = !open;
        } else {
            marked += c;
        }
    }
    return marked;
}

StoryBox::StoryBox(const std::string& text, int colour, bool timed, const story_portrait* portrait)
    : WindowInteraction(timed), portrait(portrait) {
    const int portrait_width = portrait ? portrait->width() : 0;
    // Text wraps to 512 less the portrait's width, so text and portrait together fit within 512.
    this->text = formatted_text(mark_speech(text, colour), 512 - portrait_width, get_font("VeraSeBd.ttf", 16));
    width = this->text.get_width() + portrait_width;
    height = std::max(this->text.get_height(), portrait ? portrait->height() : 0);
}

void StoryBox::draw(int x, int y) const {
    if (portrait) {
        portrait->draw(x, y);
        x += portrait->width();
    }
    text.draw(x, y, story_text_colour, phase == typing ? shown : -1);
}

void StoryBox::type() {
    if (Input::get(Input::menu)) {
        skipped = true;
        phase = closing;
        return;
    }
    // Fire reveals the whole text at once; otherwise one more character shows each step, and the
    // method returns until the last one is shown.
    if (Input::get(Input::fire))
        shown = text.get_length();
    else if (shown < text.get_length() && ++shown < text.get_length())
        return;
    // Waiting until every input is released keeps the key that ended the typing from also counting
    // as a strike in wait; shown is reset because wait reuses it to count steps.
    if (!any_held()) {
        shown = 0;
        phase = waiting;
    }
}

void StoryBox::wait() {
    if (Input::get(Input::menu)) {
        skipped = true;
        phase = closing;
    }
    if (border_style) {
        // A timed box closes when its step count reaches twice the text length plus 127, e.g. 207
        // for a 40-character text.
        if (shown == 2 * text.get_length() + 127)
            phase = closing;
        ++shown;
    }
    if (Input::get_strike(Input::any))
        phase = closing;
}

int StoryBox::update() {
    switch (phase) {
    case typing:
        type();
        return 0;
    case waiting:
        wait();
        return 0;
    default:
        if (any_held())
            return 0;
        // The box closes only after the key that closed it has been let go.
        return skipped ? 2 : 1;
    }
}

StoryBoxMenu::StoryBoxMenu(const std::string& text, const boost::container::vector<std::string>& choices,
                           int colour, const story_portrait* portrait)
    : StoryBox(text, colour, false, portrait), choices(choices, 0) {
    height += this->choices.get_height();
    width = std::max(width, this->choices.get_width());
}

void StoryBoxMenu::draw(int x, int y) const {
    StoryBox::draw(x, y);
    // A box skipped while typing closes without ever showing its choices.
    if (phase != typing && !skipped)
        choices.draw(x, y + text.get_height());
}

int StoryBoxMenu::update() {
    if (phase == waiting) {
        const int chosen = choices.update();
        if (chosen == -1) {
            phase = closing;
        } else if (chosen == 1) {
            result = choices.selected + 1;
            phase = closing;
        }
        return 0;
    }
    // Outside the waiting phase the base machine runs; its non-zero close returns result, which
    // stays -1 when the box was skipped.
    return StoryBox::update() != 0 ? result : 0;
}

bool story_box(const std::string& text, int colour, bool timed, const story_portrait* portrait) {
    StoryBox box(text, colour, timed, portrait);
    return box.run(box.width, box.height) == 1;
}

int story_box_menu(const std::string& text, const boost::container::vector<std::string>& choices, int colour,
                   const story_portrait* portrait) {
    StoryBoxMenu box(text, choices, colour, portrait);
    const int result = box.run(box.width, box.height);
    // Maps selected+1 back to an index from 0; -1 passes through.
    return result > 0 ? result - 1 : result;
}

} // namespace corvane::tessera
