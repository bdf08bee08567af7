/*
 * Draws and drives the item grid shared by the inventory windows. list fills the items and the row
 * count, draw lays the cells out row by row with the selected item's description and the funds
 * line under the grid, and update reads input once per step. Subclasses decide how a cell looks,
 * which items are enabled and what choosing one does; update returns 1 to close the window and 0
 * to keep it open.
 */
#include "game/actors/base_inventory_menu.h"

#include "game/actors/item_shelf.h"
#include "game/shell/display.h"
#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/input.h"
#include "game/world/tile.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_set.h"

#include <boost/format.hpp>

namespace corvane::tessera {

namespace {

constexpr int description_width = 63;
constexpr unsigned int white = 0xFFFFFFFFu;

} // namespace

BaseInventoryMenu::BaseInventoryMenu(item_shelf& inventory_) : inventory(inventory_) {}

void BaseInventoryMenu::list(std::vector<int> listed) {
    items = std::move(listed);
    count = int(items.size());
    // Rounds up: 17 items in 16 columns give (17 + 15) / 16 = 2 rows, and no items give 0 rows.
    rows = (count + columns - 1) / columns;
}

void BaseInventoryMenu::run() {
    run_pulldown(get_width(), get_height());
}

int BaseInventoryMenu::gold_coin() const {
    return inventory.item_number("GOLD_COIN");
}

const boost::shared_ptr<font>& BaseInventoryMenu::text_font() const {
    // Loaded on first use and kept; the member is mutable so const drawing can fill it.
    if (!font_)
        font_ = get_font("default", 8);
    return font_;
}

void BaseInventoryMenu::draw_text(int x, int y, const std::string& text) const {
    text_font()->draw_string(x, y, text, white);
}

void BaseInventoryMenu::tell(const std::string& text) const {
    text_box(text);
}

void BaseInventoryMenu::draw(int x, int y) const {
    // The grid is rows * 32 pixels tall; the funds line and the description are placed from here.
    const int below_grid = y + rows * cell;
    for (int i = 0; i < count; ++i) {
        const int item = items[std::size_t(i)];
        // A disabled item leaves its cell blank but keeps its place in the grid.
        if (!is_enabled(item))
            continue;
        // Index 17 lands in column 1 of row 1, at (x + 32, y + 32).
        draw_cell(x + (i % columns) * cell, y + (i / columns) * cell, item);
        if (i != selection)
            continue;
        // The description lines start 12 pixels below the grid and are spaced 8 pixels apart.
        const auto lines = split_text(inventory.text(item), description_width);
        for (std::size_t k = 0; k < lines.size(); ++k)
            draw_text(x + 4, below_grid + 12 + 8 * int(k), lines[k]);
    }
    // The selection can rest on a cell past the last item, so the frame is drawn even where there
    // is no item.
    display::draw_rectangle(x + (selection % columns) * cell, y + (selection / columns) * cell, cell, cell, 0xFFFFFF);
    const int funds = get_funds();
    if (funds >= 0)
        draw_text(x + 4, below_grid + 4, "Current funds: " + std::to_string(funds));
}

void BaseInventoryMenu::draw_icon(int x, int y, int item) const {
    const Tile* tile = inventory.appearance(item).get();
    if (!tile || !tile->tile_set)
        return;
    const int w = tile->tile_set->tile_width;
    const int h = tile->tile_set->tile_height;
    // Centred in the cell; step is passed as the frame, so icons animate as update runs.
    tile->draw(x + (cell - w) / 2, y + (cell - h) / 2, step, 0, 255);
}

void BaseInventoryMenu::draw_count(int x, int y, int n) const {
    draw_text(x + 4, y + 20, (boost::format("%3d") % n).str());
}

void BaseInventoryMenu::draw_price(int x, int y, int price) const {
    const std::string text = "$" + std::to_string(price);
    // Text 8 pixels per character wide: "$150" has 4 characters and starts at x + 32 - 32 = x.
    draw_text(x + cell - 8 * int(text.size()), y + 12, text);
}

int BaseInventoryMenu::update() {
    // Advanced on every update; draw_icon uses it as the animation frame.
    ++step;
    if (Input::get(Input::cancel) || Input::get_strike(Input::inventory))
        return 1;
    // The cursor can sit past the last item, so selection < count keeps the lookup inside items.
    if (Input::get_strike(Input::fire) && selection < count && is_enabled(items[std::size_t(selection)]) &&
        choose(items[std::size_t(selection)]))
        return 1;
    move_cursor();
    return 0;
}

// Over every cell of the grid, wrapping at the edges; a window without rows keeps cell 0.
void BaseInventoryMenu::move_cursor() {
    const int cells = rows * columns;
    if (cells <= 0) {
        selection = 0;
        return;
    }
    if (Input::get_dx() < 0 && Input::get_pulse(Input::left, Input::any_device))
        selection = selection == 0 ? cells - 1 : selection - 1;
    if (Input::get_dx() > 0 && Input::get_pulse(Input::right, Input::any_device))
        selection = (selection + 1) % cells;
    if (Input::get_dy() < 0 && Input::get_pulse(Input::up, Input::any_device))
        selection = selection < columns ? selection + cells - columns : selection - columns;
    if (Input::get_dy() > 0 && Input::get_pulse(Input::down, Input::any_device))
        selection = (selection + columns) % cells;
}

} // namespace corvane::tessera
