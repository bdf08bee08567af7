/*
 * Tests for TextInput, a text field with a length limit, a per-character filter and a whole-text
 * validator. handle_key takes a character and a key code and returns 1 to finish, -1 to cancel and
 * 0 otherwise. Return finishes only while the validator accepts the text, and a rejected text is
 * drawn red. The keyboard tests call handle_key directly. The joystick fixture attaches a virtual
 * pad, opens Input on it and drives update through button presses. The drawing tests set the
 * fixture's clock to choose the cursor's blink phase.
 */
#include "game/shell/text_input.h"

#include "ui_fixture.h"
#include "support/virtual_joystick.h"

#include <cctype>
#include <string>

namespace corvane::tessera {
namespace {

// The cast to unsigned char keeps std::isalpha defined for chars with negative values.
bool letters_and_spaces(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == ' ';
}

// Rejects texts that hold a "q", so tests can make the text invalid by typing.
bool without_q(const std::string& text) {
    return text.find('q') == std::string::npos;
}

// Accepts every character, so a test can check the length limit without the filter refusing
// anything.
bool any_char(char) {
    return true;
}

class TextInputTest : public test::ui_fixture {};

// Each case starts full, holding "abcd" at limit 4. Inserting X at cursor 1 makes five characters
// and the last is cut, giving "aXbc". At cursor 4 the X itself is cut. The cursor does not move in
// a full field.
TEST_F(TextInputTest, TypingInsertsAtTheCursorAndAFullFieldLosesTheLastCharacter) {
    const struct {
        int cursor;
        std::string text;
        int new_cursor;
    } cases[] = {{1, "aXbc", 1}, {4, "abcd", 4}, {0, "Xabc", 0}};
    for (const auto& c : cases) {
        TextInput field(4, "abcd", letters_and_spaces, without_q);
        field.cursor = c.cursor;
        EXPECT_EQ(field.handle_key('X', 0), 0);
        EXPECT_EQ(field.text, c.text) << c.cursor;
        EXPECT_EQ(field.cursor, c.new_cursor) << c.cursor;
    }
}

// With room left, each insertion moves the cursor past the new character: "ab" plus ' ' and 'c'
// leaves it at 4.
TEST_F(TextInputTest, TypingIntoRoomMovesTheCursor) {
    TextInput field(8, "ab", letters_and_spaces, without_q);
    field.handle_key(' ', 0);
    field.handle_key('c', 0);
    EXPECT_EQ(field.text, "ab c");
    EXPECT_EQ(field.cursor, 4);
}

TEST_F(TextInputTest, OnlyPrintableAsciiThatTheFilterAcceptsEnters) {
    TextInput field(8, "", letters_and_spaces, without_q);
    // Codes above ASCII, a digit the filter refuses, tab, 127 and 31 are each dropped, so text and
    // cursor stay empty.
    for (const int character : {0xE9, 0x1F642, int('1'), int('\t'), 127, 31})
        field.handle_key(character, 0);
    EXPECT_EQ(field.text, "");
    EXPECT_EQ(field.cursor, 0);
}

// Editing keys pass 0 as the character. Backspace removes the character before the cursor and
// moves back, and Delete removes the one at the cursor. At the text's ends each key changes
// nothing, as with Backspace at 0 or Right at 4.
TEST_F(TextInputTest, EditingKeys) {
    const struct {
        int cursor;
        int key;
        std::string text;
        int new_cursor;
    } cases[] = {
        {2, SDLK_BACKSPACE, "acd", 1}, {0, SDLK_BACKSPACE, "abcd", 0}, {1, SDLK_DELETE, "acd", 1},
        {4, SDLK_DELETE, "abcd", 4},   {2, SDLK_HOME, "abcd", 0},      {1, SDLK_END, "abcd", 4},
        {3, SDLK_RIGHT, "abcd", 4},    {4, SDLK_RIGHT, "abcd", 4},     {1, SDLK_LEFT, "abcd", 0},
        {0, SDLK_LEFT, "abcd", 0},
    };
    for (const auto& c : cases) {
        TextInput field(4, "abcd", letters_and_spaces, without_q);
        field.cursor = c.cursor;
        EXPECT_EQ(field.handle_key(0, c.key), 0);
        EXPECT_EQ(field.text, c.text) << c.cursor << " " << c.key;
        EXPECT_EQ(field.cursor, c.new_cursor) << c.cursor << " " << c.key;
    }
}

TEST_F(TextInputTest, ReturnFinishesOnlyAnAcceptedTextAndEscapeAlwaysCancels) {
    TextInput field(8, "good", letters_and_spaces, without_q);
    // Return and keypad Enter both finish while the text is accepted. After 'q' is typed, Return
    // gives 0, while Escape still gives -1.
    EXPECT_EQ(field.handle_key(0, SDLK_RETURN), 1);
    EXPECT_EQ(field.handle_key(0, SDLK_KP_ENTER), 1);
    field.handle_key('q', 0);
    EXPECT_EQ(field.handle_key(0, SDLK_RETURN), 0);
    EXPECT_EQ(field.handle_key(0, SDLK_ESCAPE), -1);
}

// An initial text over the limit is kept whole, with the cursor at its end, 6. The next insertion
// cuts the text to 3 and drops the x too, and later edits work on the cut text.
TEST_F(TextInputTest, AnInitialTextLongerThanTheFieldIsKeptAndCutOnTheNextInsertion) {
    TextInput field(3, "abcdef", any_char, without_q);
    EXPECT_EQ(field.text, "abcdef");
    EXPECT_EQ(field.cursor, 6);
    field.handle_key('x', 0);
    EXPECT_EQ(field.text, "abc");
    EXPECT_EQ(field.cursor, 3);
    field.handle_key(0, SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "ab");
}

// Return and Escape that arrive as input events read by update, rather than through handle_key,
// leave the field open.
TEST_F(TextInputTest, KeysBoundToActionsDoNotFinishTheField) {
    TextInput field(8, "good", letters_and_spaces, without_q);
    press(SDLK_RETURN);
    press(SDLK_ESCAPE);
    step();
    EXPECT_EQ(field.update(), 0);
}

TEST_F(TextInputTest, TheCursorBlockBlinksAtSixteenPixelsACharacter) {
    TextInput field(8, "ab", letters_and_spaces, without_q);
    const int x = 100;
    const int y = 50;
    // The cursor block fills one 16-pixel character cell, spanning x+32 to x+47 at cursor 2. At
    // time 200 its centre is not white; at 399 the whole cell is, and the next cell and the row
    // below are not.
    now = 200;
    field.draw(x, y);
    EXPECT_NE(screen.at(x + 16 * 2 + 8, y + 8), 0x00FFFFFFu);
    now = 399;
    field.draw(x, y);
    EXPECT_EQ(screen.at(x + 16 * 2, y), 0x00FFFFFFu);
    EXPECT_EQ(screen.at(x + 16 * 2 + 15, y + 15), 0x00FFFFFFu);
    EXPECT_NE(screen.at(x + 16 * 3, y + 8), 0x00FFFFFFu);
    EXPECT_NE(screen.at(x + 16 * 2 + 8, y + 16), 0x00FFFFFFu);
}

TEST_F(TextInputTest, ARejectedTextIsDrawnInRed) {
    TextInput field(8, "ab", letters_and_spaces, without_q);
    now = 200;
    field.draw(0, 0);
    // A pixel inside the first glyph is sampled before and after 'q' makes the text rejected.
    const unsigned int accepted = screen.at(4, 4);
    field.handle_key('q', 0);
    field.draw(0, 0);
    const unsigned int rejected = screen.at(4, 4);
    // Cyan and red, at the glyph's own brightness.
    EXPECT_EQ(accepted & 0xFF0000, 0u);
    EXPECT_NE(accepted & 0x00FF00, 0u);
    // Green equal to blue shifted up one byte shows cyan at the glyph's own brightness.
    EXPECT_EQ(accepted & 0x00FF00, (accepted & 0xFF) << 8);
    EXPECT_EQ(rejected & 0x00FFFF, 0u);
    EXPECT_NE(rejected & 0xFF0000, 0u);
}

class TextInputJoystick : public test::ui_fixture {
protected:
    // Attaches a virtual pad named "Pad" and selects it as the controller before Input::open, so
    // Input opens that pad. The handle then comes from the instance Input reports.
    TextInputJoystick() {
        corvane::test::attach_virtual_pad("Pad");
        test::game_settings("general").set("controller", "Pad");
        Input::open();
        pad = SDL_JoystickFromInstanceID(Input::get_joystick_instance());
        EXPECT_NE(pad, nullptr);
    }
    ~TextInputJoystick() override {
        // Input is closed before the virtual pads it opened are detached.
        Input::close();
        corvane::test::detach_virtual_pads();
    }

    // One step with the button held.
    int step_with_button(TextInput& field, int button) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        step();
        const int result = field.update();
        // Releasing and stepping again clears the button, so the next call starts from a fresh
        // press.
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        step();
        return result;
    }

    // In the test below, button 0 confirms and button 1 cancels.
    static constexpr int fire_button = 0;
    static constexpr int jump_button = 1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(TextInputJoystick, ConfirmFinishesAnAcceptedTextAndCancelAlwaysCancels) {
    TextInput field(8, "good", letters_and_spaces, without_q);
    EXPECT_EQ(step_with_button(field, fire_button), 1);
    field.handle_key('q', 0);
    EXPECT_EQ(step_with_button(field, fire_button), 0);
    EXPECT_EQ(step_with_button(field, jump_button), -1);
}

} // namespace
} // namespace corvane::tessera
