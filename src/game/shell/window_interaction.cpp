/*
 * Runs windows as nested interactions. run and run_pulldown wrap a WindowInteraction in an
 * Interaction adapter that places it, draws the background, frame and contents, and forwards keys
 * and updates until the window's update returns non-zero. The pull-down adapter first slides the
 * window in from above, and holds the window's result until it has slid back out. Text boxes and
 * titled menus are built on these two runs, menu results become indices from 0, and split_text
 * wraps text by bytes.
 */
#include "game/shell/window_interaction.h"

#include "game/shell/display.h"
#include "game/shell/font_cache.h"
#include "game/shell/formatted_text.h"
#include "game/shell/input.h"
#include "game/shell/interaction.h"
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"
#include "game/shell/ui_tiles.h"

#include <algorithm>

namespace corvane::tessera {
namespace {

constexpr unsigned int window_text_colour = 0xffc000ff;
constexpr int slide_step = 8;

class WindowInteractionImpl : public Interaction {
public:
    // Centres the window: for example, x is 110 on a 320-wide screen for w 100, and a window wider
    // than the screen gets a negative x.
    WindowInteractionImpl(WindowInteraction& window, int w, int h)
        : window(window), w(w), h(h), x((screen_size.x - w) / 2), y((screen_size.y - h) / 2) {}

    void handle_key(int character, int key) override { window.handle_key(character, key); }

    void draw() const override {
        draw_background();
        draw_frame(x, y, w, h, window.border_style);
        window.draw(x, y);
    }

    int update() override { return window.update(); }

protected:
    WindowInteraction& window;
    int w;
    int h;
    int x;
    int y;
};

class PulldownInteractionImpl : public WindowInteractionImpl {
public:
    PulldownInteractionImpl(WindowInteraction& window, int w, int h)
        : WindowInteractionImpl(window, w, h), hidden_y(-h), target_y(y) {
        y = hidden_y;
    }

    // The window moves 8 pixels a step as it slides in, then runs, then slides out. Every step
    // returns 0, so the nested loop ends only once the window is out of sight, and then it returns
    // the kept result.
    int update() override {
        switch (phase) {
        case sliding_in:
            if (y < target_y)
                y += slide_step;
            else
                phase = running;
            return 0;
        case running:
            result = window.update();
            if (result != 0)
                phase = sliding_out;
            return 0;
        default:
            if (y > hidden_y) {
                y -= slide_step;
                return 0;
            }
            return result;
        }
    }

private:
    enum { sliding_in, running, sliding_out };
    int hidden_y;
    int target_y;
    int phase = sliding_in;
    int result = 0;
};

formatted_text window_text(const std::string& text) {
    return menu_text(text);
}

class TextBoxInteraction : public WindowInteraction {
public:
    explicit TextBoxInteraction(const std::string& text) : text(window_text(text)) {}

    void draw(int x, int y) const override { text.draw(x, y, window_text_colour, -1); }
    // Any key strike closes the box with 1.
    int update() override { return Input::get_strike(Input::any) ? 1 : 0; }

    int width() const { return text.get_width(); }
    int height() const { return text.get_height(); }

private:
    formatted_text text;
};

class MenuInteraction : public WindowInteraction {
public:
    MenuInteraction(const std::string& title, const menu& choices) : title(window_text(title)), choices(choices) {}

    void draw(int x, int y) const override {
        title.draw(x, y, window_text_colour, -1);
        choices.draw(x, y + title.get_height());
    }

    int update() override {
        const int result = choices.update();
        // 0 and -1 pass through. A confirmed item that is not selectable keeps the window open;
        // any other gives selected+1, so index 0 stays distinct from 0 meaning open.
        if (result != 1)
            return result;
        return choices.items[choices.selected]->selectable() ? choices.selected + 1 : 0;
    }

    int width() const { return std::max(choices.get_width(), title.get_width()); }
    int height() const { return choices.get_height() + title.get_height(); }

private:
    formatted_text title;
    menu choices;
};

int chosen_index(int result) {
    // Turns selected+1 into the index from 0 and keeps -1 for cancel.
    return result > 0 ? result - 1 : result;
}

int run_menu_window(const std::string& title, const menu& choices, bool pulldown) {
    MenuInteraction window(title, choices);
    const int result = pulldown ? window.run_pulldown(window.width(), window.height())
                                : window.run(window.width(), window.height());
    return chosen_index(result);
}

// The start of the UTF-8 sequence that holds byte `at`; at itself for ASCII, or when no
// start lies after `from`.
std::size_t sequence_start(const std::string& text, std::size_t from, std::size_t at) {
    std::size_t start = at;
    // Steps back over continuation bytes, those of the form 10xxxxxx; e.g. in the bytes 61 C3 A9,
    // at 2 falls back to 1.
    while (start > from && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start > from ? start : at;
}

} // namespace

void WindowInteraction::handle_key(int, int) {}

int WindowInteraction::run(int w, int h) {
    WindowInteractionImpl running(*this, w, h);
    return running();
}

int WindowInteraction::run_pulldown(int w, int h) {
    PulldownInteractionImpl running(*this, w, h);
    return running();
}

void draw_frame(int x, int y, int w, int h, bool style) {
    if (w <= 0 || h <= 0)
        return;
    // Frames 0 are for the top and bottom edges and 1 for the sides; 2 to 5 are the corners, going
    // anticlockwise from the top-left.
    const int tile = style ? 1 : 0;
    const auto frame = [tile](int fx, int fy, int n) { ui_tiles::draw("border", tile, fx, fy, n); };
    display::draw_bar(x, y, w, h, 0);
    for (int c = x; c < x + w; c += 8) {
        frame(c, y - 8, 0);
        frame(c, y + h, 0);
    }
    for (int r = y; r < y + h; r += 8) {
        frame(x - 8, r, 1);
        frame(x + w, r, 1);
    }
    // Corners go last to cover edge pieces that overrun when w or h is not a multiple of 8; e.g. w
    // 20 puts the last top piece at x+16, reaching under the corner at x+20.
    frame(x - 8, y - 8, 2);
    frame(x - 8, y + h, 3);
    frame(x + w, y + h, 4);
    frame(x + w, y - 8, 5);
}

void text_box(const std::string& text) {
    TextBoxInteraction window(text);
    // The result is dropped; a text box only waits for a key.
    window.run(window.width(), window.height());
}

void pulldown_text_box(const std::string& text) {
    TextBoxInteraction window(text);
    window.run_pulldown(window.width(), window.height());
}

int pulldown_menu(const boost::container::vector<std::string>& items, int selected) {
    return run_menu_window("", menu(items, selected), true);
}

int pulldown_menu(const menu& choices) {
    return run_menu_window("", choices, true);
}

int run_extended_menu(const std::string& title, const boost::container::vector<std::string>& items, int selected) {
    return run_menu_window(title, menu(items, selected), false);
}

int run_extended_menu(const std::string& title, const menu& choices) {
    return run_menu_window(title, choices, false);
}

boost::container::vector<std::string> split_text(const std::string& text, int n) {
    // An n below 1 counts as 1, so each line takes at least one byte.
    const std::size_t width = std::size_t(std::max(n, 1));
    boost::container::vector<std::string> lines;
    std::size_t d = 0;
    for (;;) {
        std::size_t next;
        const std::size_t lf = text.find('\n', d);
        // A line feed within n bytes ends the line and is dropped; one exactly n bytes on still
        // counts.
        if (lf != std::string::npos && lf - d <= width) {
            lines.push_back(text.substr(d, lf - d));
            next = lf + 1;
        } else if (d + width >= text.size()) {
            lines.push_back(text.substr(d));
            return lines;
        } else {
            // This finds the last blank at or before byte d+n. For example, one two three with n 7
            // breaks after "one two" and skips the run of blanks that follows.
            const std::size_t blank = text.rfind(' ', d + width);
            // A blank right at d would give an empty line, so that case cuts inside the word
            // instead.
            if (blank != std::string::npos && blank > d) {
                lines.push_back(text.substr(d, blank - d));
                next = text.find_first_not_of(' ', blank);
                if (next == std::string::npos)
                    next = text.size();
            } else {
                // The cut always lies past d, even when the slice is all continuation bytes, so
                // every pass moves on.
                const std::size_t cut = sequence_start(text, d, d + width);
                lines.push_back(text.substr(d, cut - d));
                next = cut;
            }
        }
        // A line feed or run of blanks at a break that ends the text adds no empty last line.
        if (next >= text.size())
            return lines;
        d = next;
    }
}

} // namespace corvane::tessera
