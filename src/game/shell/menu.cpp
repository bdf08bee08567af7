/*
 * Keeps a menu's rows as shared items, draws them beside the animated cursor and moves the
 * selection by the input each frame. update hands the selected item the input first, then checks
 * cancel, then up and down, which wrap round the ends.
 */
#include "game/shell/menu.h"

#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/game_clock.h"
#include "game/shell/input.h"
#include "game/shell/menu_item.h"
#include "game/shell/ui_tiles.h"

#include <algorithm>
#include <cstdlib>

namespace corvane::tessera {

menu::menu(const boost::container::vector<std::string>& texts, int selected) : selected(selected) {
    for (const std::string& text : texts)
        add_item(text, true);
}

void menu::add_item(const std::string& text, bool enabled) {
    add_item(text, boost::function0<void>(), enabled);
}

void menu::add_item(const std::string& text, const boost::function0<void>& action, bool enabled) {
    add_item(new plain_text_menu_item(text, action, enabled));
}

void menu::add_item(menu_item* item) {
    items.push_back(boost::shared_ptr<menu_item>(item));
}

// Computed once, on the first call, from the font cache; every later call returns the stored
// value.
int menu::row_height() {
    static const int h = [] {
        const boost::shared_ptr<font> f = get_font("VeraSeBd.ttf", 16);
        return f->get_ascent() + f->get_descent();
    }();
    return h;
}

bool menu::selection_valid() const {
    return selected >= 0 && selected < int(items.size());
}

void draw_cursor(int x, int y) {
    ui_tiles::draw("misc16x16", 1, x, y, int(game_clock::ticks() / 20));
}

void menu::draw(int x, int y) const {
    const int h = row_height();
    if (selection_valid())
        draw_cursor(x, y + selected * h + 1);
    // Items sit 16 pixels right of the cursor column, and each is told its row distance from the
    // selection, which sets its colour.
    for (int i = 0; i < int(items.size()); ++i)
        items[i]->draw(x + 16, y + i * h, std::abs(i - selected));
}

void menu::move(int delta) {
    const int count = int(items.size());
    // The double modulo keeps the result in 0..count-1 for negative sums: with count 3, selected 0
    // and delta -1 it gives (-1 + 3) % 3 = 2. count must be above 0, which update ensures before
    // calling.
    selected = ((selected + delta) % count + count) % count;
}

int menu::update() {
    // An empty menu, or a selection outside it, can only be cancelled.
    if (selection_valid() && items[selected]->update())
        return 1;
    if (Input::get_strike(Input::cancel))
        return -1;
    if (!selection_valid())
        return 0;
    if (Input::get_dy() < 0 && Input::get_pulse(Input::up, Input::any_device))
        move(-1);
    if (Input::get_dy() > 0 && Input::get_pulse(Input::down, Input::any_device))
        move(1);
    return 0;
}

int menu::get_width() const {
    int widest = 0;
    for (const boost::shared_ptr<menu_item>& item : items)
        widest = std::max(widest, item->get_width());
    return widest + 16;
}

int menu::get_height() const {
    return row_height() * int(items.size()) + 2;
}

} // namespace corvane::tessera
