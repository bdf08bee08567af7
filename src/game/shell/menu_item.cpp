/*
 * Gives menu rows their behaviour and look. Confirming runs an item's action or, when it has none,
 * reports the item chosen. A row's colour follows selection, selectability and change. Plain rows
 * lay out their text once; dynamic and settings rows call their functions and lay out the text
 * anew at every draw.
 */
#include "game/shell/menu_item.h"

#include "game/shell/font_cache.h"
#include "game/shell/input.h"

#include <utility>

namespace corvane::tessera {

simple_menu_item::simple_menu_item(boost::function0<void> action) : action(std::move(action)) {}

bool simple_menu_item::update() {
    if (!selectable() || !Input::get_strike(Input::confirm))
        return false;
    // An empty action makes menu::update return 1, which closes the menu; a set action runs and
    // returns false, so the menu stays open.
    if (action.empty())
        return true;
    action();
    return false;
}

unsigned int menu_item_colour(int distance, bool selectable, bool changed) {
    const bool selected = distance == 0;
    // Selectability is checked before change, so a greyed-out row stays grey even when its values
    // differ.
    if (!selectable)
        return selected ? 0xc0c0c0ff : 0x808080ff;
    if (changed)
        return selected ? 0xff8f8fff : 0xff8000ff;
    return selected ? 0xffffffff : 0xffc000ff;
}

formatted_text menu_text(const std::string& text) {
    return formatted_text(text, 512, get_font("VeraSeBd.ttf", 16));
}

plain_text_menu_item::plain_text_menu_item(const std::string& text, boost::function0<void> action, bool enabled)
    : simple_menu_item(std::move(action)), text(menu_text(text)), enabled(enabled) {}

void plain_text_menu_item::draw(int x, int y, int distance) const {
    text.draw(x, y, menu_item_colour(distance, selectable(), false), -1);
}

int plain_text_menu_item::get_width() const {
    return text.get_width();
}

dynamic_text_menu_item::dynamic_text_menu_item(boost::function0<std::string> text, boost::function0<void> action,
                                               int width, boost::function0<bool> enabled)
    : simple_menu_item(std::move(action)), text(std::move(text)), enabled(std::move(enabled)), width(width) {}

void dynamic_text_menu_item::draw(int x, int y, int distance) const {
    menu_text(text()).draw(x, y, menu_item_colour(distance, selectable(), false), -1);
}

config_menu_item::config_menu_item(const std::string& label, const boost::function0<std::string>& first,
                                   const boost::function0<std::string>& second,
                                   const boost::function0<void>& action, const boost::function0<bool>& enabled)
    : simple_menu_item(action), label(label), first(first), second(second), enabled(enabled) {}

void config_menu_item::draw(int x, int y, int distance) const {
    const std::string a = first();
    const std::string b = second();
    // Both values are fetched once per draw, so the comparison matches the text shown. The label
    // is drawn at x and the values 224 and 368 pixels right of it.
    const unsigned int colour = menu_item_colour(distance, selectable(), a != b);
    menu_text(label).draw(x, y, colour, -1);
    menu_text(a).draw(x + 224, y, colour, -1);
    menu_text(b).draw(x + 368, y, colour, -1);
}

} // namespace corvane::tessera
