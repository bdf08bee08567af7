#pragma once

#include "game/shell/formatted_text.h"
#include "game/shell/interaction.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>
#include <vector>

namespace corvane::tessera {

class font;

// One page of the help: a centred title, text blocks and tile pictures at fixed places.
struct help_page {
    struct text_entry {
        formatted_text text;
        int x = 0;
        int y = 0;
    };
    struct picture_entry {
        std::string tile_set;
        int tile = 0;
        int x = 0;
        int y = 0;
    };

    help_page(const std::string& title, boost::shared_ptr<font> face);
    // The text's "$" key placeholders and "{...}" highlights become markup first.
    void add_text(const std::string& text, int x, int y, int width);
    void add_picture(const std::string& tile_set, int tile, int x, int y);
    void draw() const;

    boost::shared_ptr<font> face;
    formatted_text title;
    std::vector<text_entry> texts;
    std::vector<picture_entry> pictures;
};

// The six help pages in a framed window: the direction keys turn the pages, and the menu
// key, pressed and released inside, leaves.
class HelpInteraction : public Interaction {
public:
    static constexpr int page_count = 6;

    explicit HelpInteraction(int first_page);
    void draw() const override;
    void draw(int) const override { draw(); }
    int update() override;

    int page;
    bool menu_pressed = false;

private:
    std::vector<help_page> pages;
    boost::shared_ptr<font> indicator_font;
};

// Shows the help from that page (0-5) until the player leaves it.
void show_help(int first_page);

// A help text as formatted-text markup: "$" and a letter become the highlighted name of
// that action's key ("$l": "{left key (Left)}"), and every "{" starts a cyan span.
std::string help_markup(const std::string& text);

} // namespace corvane::tessera
