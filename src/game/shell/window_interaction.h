#pragma once

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::tessera {

class menu;

// A framed rectangle drawn over the screen that was showing when it opened, run as a
// nested interaction until its update gives a result: centred at once, or as a pull-down
// sliding in from above the top edge and back out before it returns.
class WindowInteraction {
public:
    explicit WindowInteraction(bool border_style = false) : border_style(border_style) {}
    virtual ~WindowInteraction() = default;

    // Draws the contents with their top-left at (x, y).
    virtual void draw(int x, int y) const = 0;
    // 0 keeps the window open; anything else closes it and is the result.
    virtual int update() = 0;
    virtual void handle_key(int character, int key);

    int run(int w, int h);
    int run_pulldown(int w, int h);

    // Frame tile 1 (timed story boxes) rather than 0.
    bool border_style;
};

// Fills the rectangle black and frames it outside with 8 x 8 frames of tile 0 (style
// false) or 1 of the tile set "border"; nothing for an empty rectangle.
void draw_frame(int x, int y, int w, int h, bool style);

void text_box(const std::string& text);
void pulldown_text_box(const std::string& text);

// The chosen index from 0, or -1 when cancelled.
int pulldown_menu(const boost::container::vector<std::string>& items, int selected);
int pulldown_menu(const menu& choices);
int run_extended_menu(const std::string& title, const boost::container::vector<std::string>& items, int selected);
int run_extended_menu(const std::string& title, const menu& choices);

// Breaks a text into lines of at most n bytes: at line feeds, else at the last blank
// that fits, else inside a word (never inside a UTF-8 sequence when it can be helped).
boost::container::vector<std::string> split_text(const std::string& text, int n);

} // namespace corvane::tessera
