#pragma once

#include "game/shell/formatted_text.h"

#include <boost/function.hpp>

#include <string>

namespace corvane::tessera {

// One row of a menu. distance is how many rows the item lies from the selected one.
class menu_item {
public:
    virtual ~menu_item() = default;
    virtual void draw(int x, int y, int distance) const = 0;
    virtual int get_width() const = 0;
    // Called each step for the selected item only; true when the item was chosen.
    virtual bool update() = 0;
    // False for a greyed-out item, which the cursor may rest on but not confirm.
    virtual bool selectable() const = 0;
};

// An item that runs its action when confirmed and stays open, or, without an action,
// is chosen.
class simple_menu_item : public menu_item {
public:
    explicit simple_menu_item(boost::function0<void> action);
    bool update() override;
    bool selectable() const override { return true; }

private:
    boost::function0<void> action;
};

// The 0xRRGGBBAA colour of a row: whether it is selected, selectable, and whether its
// values differ from their saved state.
unsigned int menu_item_colour(int distance, bool selectable, bool changed);

// Labels are laid out for 512 pixels in the menus' font.
formatted_text menu_text(const std::string& text);

class plain_text_menu_item : public simple_menu_item {
public:
    plain_text_menu_item(const std::string& text, boost::function0<void> action, bool enabled);
    void draw(int x, int y, int distance) const override;
    int get_width() const override;
    bool selectable() const override { return enabled; }

private:
    formatted_text text;
    bool enabled;
};

// A label computed at every draw; width in units of 16 pixels.
class dynamic_text_menu_item : public simple_menu_item {
public:
    dynamic_text_menu_item(boost::function0<std::string> text, boost::function0<void> action, int width,
                           boost::function0<bool> enabled);
    void draw(int x, int y, int distance) const override;
    int get_width() const override { return width * 16; }
    bool selectable() const override { return enabled(); }
    static bool true_function() { return true; }

private:
    boost::function0<std::string> text;
    boost::function0<bool> enabled;
    int width;
};

// A settings row: a label and two value columns, in the changed colours when the two
// values differ.
class config_menu_item : public simple_menu_item {
public:
    config_menu_item(const std::string& label, const boost::function0<std::string>& first,
                     const boost::function0<std::string>& second, const boost::function0<void>& action,
                     const boost::function0<bool>& enabled);
    void draw(int x, int y, int distance) const override;
    int get_width() const override { return 512; }
    bool selectable() const override { return enabled(); }
    static bool true_function() { return true; }

private:
    std::string label;
    boost::function0<std::string> first;
    boost::function0<std::string> second;
    boost::function0<bool> enabled;
};

} // namespace corvane::tessera
