#pragma once

#include "game/shell/window_interaction.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace corvane::tessera {

class font;
class item_shelf;

// A pull-down window of item cells, 16 to a row, 32 x 32 pixels each, with the selected
// item's description under the grid and, in the shops, the player's gold. The windows
// differ in which items they list, how a cell looks and what choosing one does.
class BaseInventoryMenu : public WindowInteraction {
public:
    explicit BaseInventoryMenu(item_shelf& inventory);

    void draw(int x, int y) const override;
    int update() override;

    virtual void draw_cell(int x, int y, int item) const = 0;
    // True closes the window.
    virtual bool choose(int item) = 0;
    virtual bool is_enabled(int item) const = 0;
    // Negative: no funds line.
    virtual int get_funds() const { return -1; }
    virtual void refresh() {}

    // Runs the window as a pull-down sized to its rows.
    void run();
    int get_width() const { return 512; }
    int get_height() const { return rows * cell + 40; }

    static constexpr int cell = 32;
    static constexpr int columns = 16;

    std::vector<int> items;
    int count = 0;
    int step = 0;
    int rows = 0;
    int selection = 0;

protected:
    // Lists these items and sizes the grid to them.
    void list(std::vector<int> listed);
    void draw_icon(int x, int y, int item) const;
    // Right-aligned in three characters.
    void draw_count(int x, int y, int n) const;
    // "$" and the price, ending at the cell's right edge.
    void draw_price(int x, int y, int price) const;
    virtual void draw_text(int x, int y, const std::string& text) const;
    // Why a choice did nothing, in a text box the player closes.
    virtual void tell(const std::string& text) const;
    int gold_coin() const;

    item_shelf& inventory;

private:
    void move_cursor();
    const boost::shared_ptr<font>& text_font() const;

    mutable boost::shared_ptr<font> font_;
};

} // namespace corvane::tessera
