/*
 * Tests the menu widget against the UI fixture: keys are pressed or released, then step() advances
 * input so that menu::update() can read them. update() returns 0 while nothing is chosen, -1 on
 * cancel, and a confirmed item's result otherwise; it moves `selected` as it goes. Drawing is
 * checked through the fixture's recorded tiles and its screen pixels. Tests that press the same
 * key again release it first, so each press arrives as a new strike.
 */
#include "game/shell/menu.h"
#include "game/shell/menu_item.h"

#include "ui_fixture.h"

#include <string>

namespace corvane::tessera {
namespace {

class Menu : public test::ui_fixture {
protected:
    // One input step with these keys newly pressed (and held).
    void step_with(std::initializer_list<SDL_Keycode> keys) {
        // Each key is pressed first and a single step() follows, so all of them become strikes in
        // the same input step.
        for (const SDL_Keycode k : keys)
            press(k);
        step();
    }
    // This also steps, so the release is seen; a later press of the same key then counts as new.
    void release_all(std::initializer_list<SDL_Keycode> keys) {
        for (const SDL_Keycode k : keys)
            release(k);
        step();
    }
};

// Selection starts at item 0, which UpAndDownWrapAround relies on for its wrap from 0 to 2.
menu three() {
    return menu({"one", "two", "three"}, 0);
}

TEST_F(Menu, UpAndDownWrapAround) {
    menu m = three();
    step_with({SDLK_UP});
    EXPECT_EQ(m.update(), 0);
    EXPECT_EQ(m.selected, 2);
    release_all({SDLK_UP});
    step_with({SDLK_DOWN});
    EXPECT_EQ(m.update(), 0);
    EXPECT_EQ(m.selected, 0);
}

// Over i = 0..32 the selection moves at i = 0, 16 and 32, which is 3 moves.
TEST_F(Menu, HeldUpMovesOnceThenAtThePulseRate) {
    menu m = three();
    int moves = 0;
    step_with({SDLK_UP});
    for (int i = 0; i < 33; ++i) {
        const int before = m.selected;
        m.update();
        moves += m.selected != before;
        step();
    }
    // At once, then every 16 steps held.
    EXPECT_EQ(moves, 3);
}

// The two opposite keys arrive in the same step and cancel out.
TEST_F(Menu, UpWithDownMovesNothing) {
    menu m = three();
    m.selected = 1;
    step_with({SDLK_UP, SDLK_DOWN});
    m.update();
    EXPECT_EQ(m.selected, 1);
}

// The action item runs its callback and still returns 0, the "choice" item returns 1, the greyed
// item returns 0 without running anything, and z cancels with -1.
TEST_F(Menu, ConfirmAndCancel) {
    int runs = 0;
    menu m;
    m.add_item("action", [&] { ++runs; }, true);
    m.add_item("choice", true);
    m.add_item("greyed", false);
    const struct {
        int selected;
        SDL_Keycode key;
        int result;
    } cases[] = {{0, SDLK_x, 0}, {1, SDLK_x, 1}, {2, SDLK_x, 0}, {1, SDLK_z, -1}};
    for (const auto& c : cases) {
        m.selected = c.selected;
        step_with({c.key});
        EXPECT_EQ(m.update(), c.result) << c.selected;
        release_all({c.key});
    }
    // Only the action item's callback fired, and it fired once.
    EXPECT_EQ(runs, 1);
}

TEST_F(Menu, AnEmptyMenuOrAStraySelectionOnlyCancels) {
    menu empty;
    step_with({SDLK_DOWN, SDLK_x});
    EXPECT_EQ(empty.update(), 0);
    menu stray = three();
    // This index lies past the three items: update() must neither choose nor move it, and draw()
    // must place no cursor.
    stray.selected = 5;
    EXPECT_EQ(stray.update(), 0);
    EXPECT_EQ(stray.selected, 5);
    // Clearing here means only the two draws below are counted.
    tiles.clear();
    stray.draw(0, 0);
    empty.draw(0, 0);
    EXPECT_TRUE(tiles.empty());
    release_all({SDLK_DOWN, SDLK_x});
    step_with({SDLK_z});
    EXPECT_EQ(empty.update(), -1);
}

// Each row pins the packed colour for one mix of distance, selectable and changed.
TEST_F(Menu, Colours) {
    const struct {
        int distance;
        bool selectable;
        bool changed;
        unsigned int colour;
    } cases[] = {
        {0, true, false, 0xffffffff}, {2, true, false, 0xffc000ff}, {0, true, true, 0xff8f8fff},
        {1, true, true, 0xff8000ff},  {0, false, true, 0xc0c0c0ff}, {3, false, false, 0x808080ff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu_item_colour(c.distance, c.selectable, c.changed), c.colour);
}

// Strongly red, half green, no blue: orange rather than gold.
bool orange(unsigned int pixel) {
    // The red channel sits in bits 16-23, green in bits 8-15 and blue in bits 0-7.
    const unsigned int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 0xE0 && g > 0x60 && g < 0xA0 && b < 0x20;
}

// Draws the label and values in the colour the row chose.
TEST_F(Menu, ASettingsRowDifferingOnlyInCaseIsChanged) {
    // The two value functions give strings that differ only in letter case.
    const auto row = [](std::string a, std::string b) {
        return config_menu_item("Driver", [a] { return a; }, [b] { return b; }, {}, config_menu_item::true_function);
    };
    const auto drawn = [&](const config_menu_item& item) {
        // The screen is blanked first so that pixels from the previous item do not count.
        display::draw_bar(0, 0, 640, 480, 0);
        item.draw(0, 0, 1);
        // Only the band x 224-299, y 0-23 is scanned for orange.
        for (int y = 0; y < 24; ++y)
            for (int x = 224; x < 300; ++x)
                if (orange(screen.at(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn(row("opengl", "OpenGL")));
    EXPECT_FALSE(drawn(row("OpenGL", "OpenGL")));
}

TEST_F(Menu, SizeAndCursor) {
    menu m = three();
    const int h = menu::row_height();
    EXPECT_GT(h, 0);
    // Trace: three rows of h each, plus 2.
    EXPECT_EQ(m.get_height(), h * 3 + 2);
    int widest = 0;
    for (const auto& item : m.items)
        widest = std::max(widest, item->get_width());
    EXPECT_EQ(widest, menu_text("three").get_width());
    EXPECT_EQ(m.get_width(), widest + 16);
    // An empty menu is the 16 padding alone.
    EXPECT_EQ(menu().get_width(), 16);
    m.selected = 2;
    now = 1000;
    m.draw(40, 50);
    ASSERT_EQ(tiles.size(), 1u);
    // With selected = 2, the cursor tile lands at y = 50 + 2*h + 1.
    EXPECT_EQ(tiles[0], test::tile_draw("misc16x16", 1, 40, 50 + 2 * h + 1, 50));
}

TEST_F(Menu, ADynamicLabelFollowsItsFunction) {
    std::string label = "first";
    dynamic_text_menu_item item([&] { return label; }, {}, 4, dynamic_text_menu_item::true_function);
    EXPECT_EQ(item.get_width(), 64);
    display::draw_bar(0, 0, 640, 480, 0);
    item.draw(0, 0, 0);
    const auto pixels = [&] {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                n += screen.at(x, y) != 0;
        return n;
    };
    // The lit-pixel count with the short label is the baseline. The item is redrawn after the
    // label changes, and the count must grow, which shows the function is read at draw time.
    const int first = pixels();
    label = "a much longer label";
    display::draw_bar(0, 0, 640, 480, 0);
    item.draw(0, 0, 0);
    EXPECT_GT(pixels(), first);
}

} // namespace
} // namespace corvane::tessera
