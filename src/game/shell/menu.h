#pragma once

#include <boost/container/vector.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::tessera {

class menu_item;

// The animated cursor that marks a selected row, its top-left at (x, y).
void draw_cursor(int x, int y);

// A vertical list of items with one selected, marked by the animated cursor. Copies
// share the items.
class menu {
public:
    menu() = default;
    // One plain enabled item without action per text.
    menu(const boost::container::vector<std::string>& texts, int selected);

    void add_item(const std::string& text, bool enabled);
    void add_item(const std::string& text, const boost::function0<void>& action, bool enabled);
    // The menu takes shared ownership.
    void add_item(menu_item* item);

    void draw(int x, int y) const;
    // 1 when the selected item was chosen, -1 when cancelled, else 0.
    int update();
    int get_width() const;
    int get_height() const;
    // Pixels per row: the ascent and descent of the menus' font.
    static int row_height();

    int selected = 0;
    boost::container::vector<boost::shared_ptr<menu_item>> items;

private:
    bool selection_valid() const;
    void move(int delta);
};

} // namespace corvane::tessera
