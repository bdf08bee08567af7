/*
 * Checks the help screen as the rest of the game drives it: keys are queued, step() runs one input
 * update, and then HelpInteraction::update() returns 0 while the help stays open and 1 once it
 * closes. The tests cover page turning, which wraps between the first page 0 and the last page 5,
 * and closing on Escape. They also check the drawn page indicator and pictures, how help_markup
 * turns key placeholders and braces into coloured markup, and show_help running its own loop until
 * the help is left.
 */
#include "game/shell/help_interaction.h"

#include "game/shell/font_cache.h"
#include "game/shell/input.h"

#include "ui_fixture.h"

#include <algorithm>

namespace corvane::tessera {
namespace {

class Help : public test::ui_fixture {
protected:
    // All keys are pressed before the single step so that update() sees them together; the
    // releases are only queued here and take effect at the caller's next step.
    void step_with(std::initializer_list<SDL_Keycode> keys) {
        for (const SDL_Keycode k : keys)
            press(k);
        step();
        for (const SDL_Keycode k : keys)
            release(k);
    }
};

TEST_F(Help, DirectionKeysTurnThePagesAround) {
    const struct {
        int from;
        std::initializer_list<SDL_Keycode> keys;
        int to;
    } cases[] = {
        {0, {SDLK_LEFT}, 5}, {0, {SDLK_UP}, 5},    {5, {SDLK_RIGHT}, 0},         {5, {SDLK_DOWN}, 0},
        {2, {SDLK_RIGHT}, 3}, {2, {SDLK_LEFT}, 1}, {2, {SDLK_UP, SDLK_RIGHT}, 2},
    };
    for (const auto& c : cases) {
        HelpInteraction help(c.from);
        step_with(c.keys);
        EXPECT_EQ(help.update(), 0);
        EXPECT_EQ(help.page, c.to) << c.from;
        // Consumes the queued releases so the next case starts with no direction key still held.
        step();
    }
}

// Holding Escape keeps the help open across steps; only the step that sees the release makes
// update() return 1.
TEST_F(Help, ClosesWhenTheMenuKeyPressedInsideIsReleased) {
    HelpInteraction help(0);
    press(SDLK_ESCAPE);
    step();
    EXPECT_EQ(help.update(), 0);
    step();
    EXPECT_EQ(help.update(), 0);
    release(SDLK_ESCAPE);
    step();
    EXPECT_EQ(help.update(), 1);
}

// The Escape press came before the help existed, so its later release must not close it.
TEST_F(Help, AMenuKeyHeldFromBeforeDoesNotCloseIt) {
    press(SDLK_ESCAPE);
    step();
    HelpInteraction help(0);
    step();
    EXPECT_EQ(help.update(), 0);
    release(SDLK_ESCAPE);
    step();
    EXPECT_EQ(help.update(), 0);
}

// A press and a release seen by the same step close the help on that step's update.
TEST_F(Help, APressAndReleaseInOneStepClosesAtOnce) {
    HelpInteraction help(0);
    press(SDLK_ESCAPE);
    release(SDLK_ESCAPE);
    step();
    EXPECT_EQ(help.update(), 1);
}

TEST_F(Help, ThePageIndicatorEndsAtTheRightMargin) {
    const HelpInteraction help(0);
    help.draw();
    // "Page 1 of 6" is eleven characters: 624 - 16 * 11 = 448.
    int leftmost = 640;
    // Scans the bottom text rows right of the middle for any non-zero pixel; the leftmost one
    // found must lie within four pixels of the computed start.
    for (int y = 448; y < 466; ++y)
        for (int x = 300; x < 624; ++x)
            if (screen.at(x, y) != 0u)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 448);
    EXPECT_LT(leftmost, 452);
}

TEST_F(Help, PicturesAreDrawnFromTheirTileSets) {
    HelpInteraction help(4);
    // Drops the tile draws recorded before this draw, so only page 4's draws are compared.
    tiles.clear();
    help.draw();
    const std::vector<test::tile_draw> expected_pictures = {
        {"items", 0, 16, 304, 0}, {"items", 1, 16, 352, 0}, {"healingglobe", 0, 16, 400, 0}};
    std::vector<test::tile_draw> pictures;
    // Border tiles are filtered out; the pictures must come in exactly this order with these set
    // names and indices.
    std::copy_if(tiles.begin(), tiles.end(), std::back_inserter(pictures),
                 [](const test::tile_draw& t) { return std::get<0>(t) != "border"; });
    EXPECT_EQ(pictures, expected_pictures);
}

TEST_F(Help, KeyPlaceholdersAndHighlights) {
    const struct {
        const char* text;
        const char* markup;
    } cases[] = {
        {"$l", "{00ffff:left key (Left)}"},
        {"walk $r now", "walk {00ffff:right key (Right)} now"},
        {"$s", "{00ffff:status key (Space)}"},
        {"a$xb", "ab"},
        {"end$", "end"},
        {"{left}", "{00ffff:left}"},
        {"plain", "plain"},
    };
    // A "$" plus a known letter becomes the key's name in cyan, an unknown letter or a trailing
    // "$" vanishes, and "{text}" gets the cyan prefix.
    for (const auto& c : cases)
        EXPECT_EQ(help_markup(c.text), c.markup) << c.text;
}

TEST_F(Help, AKeyPlaceholderDrawsCyan) {
    // Parsing the markup at width 512 must give one line holding a single run in 0x00ffff.
    const formatted_text text(help_markup("$l"), 512, get_font("VeraSeBd.ttf", 16));
    ASSERT_EQ(text.get_lines().size(), 1u);
    const formatted_text::line expected = {{"left key (Left)", 0x00ffff}};
    EXPECT_EQ(text.get_lines()[0], expected);
}

TEST_F(Help, ShowHelpReturnsWhenLeft) {
    // The help draws only itself, so the clock moves on by itself here.
    game_clock::set_tick_source([this] { return now += 10; });
    press(SDLK_ESCAPE);
    release(SDLK_ESCAPE);
    // Escape is already pressed and released in the queue, so show_help returns after its first
    // loop steps; the sound must have been updated at least once.
    show_help(0);
    EXPECT_GE(sound.updates, 1);
}

} // namespace
} // namespace corvane::tessera
