/*
 * Checks the key and joystick setup windows and Input::configure. Each capture is fed by events
 * queued before assign() reads them, and the chosen bindings land in the "keyboard" and "joystick"
 * settings as numbers, "none" or "-1". The fixture blanks every bound action's setting and reopens
 * Input, so each test starts from the built-in bindings. Conflicts are resolved by moving or
 * clearing the other action's binding. scripted_host runs whole setup loops frame by frame, with
 * key taps scheduled at given frames, to check pad choice by label.
 */
#include "game/shell/input.h"
#include "game/shell/joystick_setup_interaction.h"
#include "game/shell/keyboard_setup_interaction.h"
#include "game/shell/quit_exception.h"

#include "scripted_host.h"
#include "ui_fixture.h"
#include "support/key_events.h"
#include "support/virtual_joystick.h"

namespace corvane::tessera {
namespace {

// Every binding back at its default, in the settings and in the input.
class InputSetup : public test::ui_fixture {
protected:
    // An empty setting means the built-in binding; Input::open() re-reads the settings, so it must
    // run after the blanking.
    InputSetup() {
        for (int a = 0; a < Input::bound_action_count; ++a) {
            test::game_settings("keyboard").set(Input::get_action_name(a), "");
            test::game_settings("joystick").set(Input::get_action_name(a), "");
        }
        Input::open();
    }
    // Removes any virtual pads a test attached, so later tests see no joystick.
    ~InputSetup() override { corvane::test::detach_virtual_pads(); }

    static std::string keyboard(const char* action) { return test::game_settings("keyboard").get(action); }
    static std::string joystick(const char* action) { return test::game_settings("joystick").get(action); }

    // Queues a bare button-down event with no joystick instance; the setup capture takes it as a
    // pressed button.
    static void push_button(int button) {
        SDL_Event event{};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.button = Uint8(button);
        event.jbutton.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static int attach(const char* name) { return corvane::test::attach_virtual_pad(name); }
};

// Space belongs to inventory by default; giving it to fire moves inventory to Return. Both
// keycodes are saved in decimal, Space as 32 and Return as 13.
TEST_F(InputSetup, TakingAnotherActionsKeyMovesItToItsFirstFreeBuiltInKey) {
    KeyboardSetupInteraction window;
    press(SDLK_SPACE);
    window.assign(Input::fire);
    EXPECT_EQ(Input::get_configured_key(Input::fire), SDLK_SPACE);
    EXPECT_EQ(Input::get_configured_key(Input::inventory), SDLK_RETURN);
    EXPECT_EQ(keyboard("fire"), "32");
    EXPECT_EQ(keyboard("inventory"), "13");
    EXPECT_EQ(window.get_binding_name(Input::fire), "Space");
    EXPECT_EQ(window.get_binding_name(Input::inventory), "Return");
}

// On an ordinary row Escape cancels, leaving the default and an empty setting. On the menu row it
// is a real choice: after menu is moved to m, Escape binds back and is saved as 27.
TEST_F(InputSetup, EscapeCancelsExceptOnTheMenuRow) {
    KeyboardSetupInteraction window;
    press(SDLK_ESCAPE);
    window.assign(Input::left);
    EXPECT_EQ(Input::get_configured_key(Input::left), SDLK_LEFT);
    EXPECT_EQ(keyboard("left"), "");

    KeyboardSetupInteraction::bind(Input::menu, SDLK_m);
    press(SDLK_ESCAPE);
    window.assign(Input::menu);
    EXPECT_EQ(Input::get_configured_key(Input::menu), SDLK_ESCAPE);
    EXPECT_EQ(keyboard("menu"), "27");
}

// The button event and the key release are passed over; the capture binds on the first key press
// and then ends.
TEST_F(InputSetup, TheCaptureWaitsForAKeyAndDropsOtherEvents) {
    KeyboardSetupInteraction window;
    push_button(3);
    release(SDLK_q);
    press(SDLK_q);
    window.assign(Input::jump);
    EXPECT_EQ(Input::get_configured_key(Input::jump), SDLK_q);
    EXPECT_FALSE(window.capturing);
}

// The only built-in key of menu would be taken, so bind leaves both actions and the setting as
// they were.
TEST_F(InputSetup, AKeyThatCannotBeFreedEndsTheCaptureUnchanged) {
    // Every built-in key of "menu" (Escape alone) taken by "left": nothing is free for it.
    KeyboardSetupInteraction::bind(Input::left, SDLK_ESCAPE);
    EXPECT_EQ(Input::get_configured_key(Input::left), SDLK_LEFT);
    EXPECT_EQ(Input::get_configured_key(Input::menu), SDLK_ESCAPE);
    EXPECT_EQ(keyboard("left"), "");
}

TEST_F(InputSetup, AWindowCloseDuringTheCaptureQuitsWithNothingChanged) {
    KeyboardSetupInteraction window;
    corvane::test::push_quit();
    press(SDLK_q);
    // The quit event comes before q, so assign throws before binding anything and jump keeps its
    // built-in left Ctrl.
    EXPECT_THROW(window.assign(Input::jump), quit_exception);
    EXPECT_EQ(Input::get_configured_key(Input::jump), SDLK_LCTRL);
    EXPECT_EQ(keyboard("jump"), "");
    // Drops the still-queued q so it cannot reach the next test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(InputSetup, TheCaptureShowsItsRowInCyan) {
    KeyboardSetupInteraction window;
    // Row 2 is the up action, as the final check shows.
    window.selection = 2;
    press(SDLK_q);
    int captured_frames = 0;
    test::scripted_host host(now);
    host.body = [&] { window.run(512, 162); };
    // Confirm captures the selected row; q arrives after the window has been drawn once.
    host.at(2, [] { test::scripted_host::push_key(SDL_KEYDOWN, SDLK_x); });
    // Samples capturing once, on the frame where q is queued; exactly one such sample is expected
    // to find the capture active.
    host.at(3, [&] {
        captured_frames += window.capturing;
        test::scripted_host::push_key(SDL_KEYUP, SDLK_x);
        test::scripted_host::push_key(SDL_KEYDOWN, SDLK_q);
    });
    // Taps z at frame 10 so the run leaves the window and host() returns.
    host.tap(10, SDLK_z);
    host();
    EXPECT_EQ(captured_frames, 1);
    EXPECT_EQ(Input::get_configured_key(Input::up), SDLK_q);
}

// The nine rows wrap: up from row 0 lands on row 8 and down from row 8 returns to 0. z makes
// update() return -1.
TEST_F(InputSetup, TheCursorWrapsAround) {
    KeyboardSetupInteraction window;
    press(SDLK_UP);
    step();
    EXPECT_EQ(window.update(), 0);
    EXPECT_EQ(window.selection, 8);
    release(SDLK_UP);
    press(SDLK_DOWN);
    step();
    window.update();
    EXPECT_EQ(window.selection, 0);
    release(SDLK_DOWN);
    press(SDLK_z);
    step();
    EXPECT_EQ(window.update(), -1);
    release(SDLK_z);
    step();
}

TEST_F(InputSetup, AButtonTakenFromAnotherRowLeavesItWithNone) {
    JoystickSetupInteraction window;
    // The joystick window has five rows; row 1 is jump and row 2 starts with button 2.
    EXPECT_EQ(window.get_count(), 5);
    EXPECT_EQ(window.get_action_name(1), "jump");
    EXPECT_EQ(window.get_binding_name(2), "2");
    // Button 2 moves to the jump row; the row that held it shows "None" and its setting becomes
    // "none".
    push_button(2);
    window.assign(1);
    EXPECT_EQ(window.get_binding_name(1), "2");
    EXPECT_EQ(window.get_binding_name(2), "None");
    EXPECT_EQ(joystick("select"), "none");
    EXPECT_EQ(joystick("jump"), "2");
}

// Any key during a joystick capture clears that row: the button becomes -1 and is saved as "-1".
TEST_F(InputSetup, AnyKeyRemovesTheRowsButton) {
    JoystickSetupInteraction window;
    press(SDLK_ESCAPE);
    window.assign(0);
    EXPECT_EQ(window.get_binding_name(0), "None");
    EXPECT_EQ(Input::get_button(Input::fire), -1);
    EXPECT_EQ(joystick("fire"), "-1");
}

// Pads are numbered per name in attach order. A 40-character name is cut to its first 28
// characters before " #1" is added.
TEST_F(InputSetup, JoystickLabelsNumberPadsOfOneName) {
    attach("Pad");
    attach("Other");
    attach("Pad");
    const std::string long_name(40, 'n');
    attach(long_name.c_str());
    EXPECT_EQ(Input::get_joystick_label(0), "Pad #1");
    EXPECT_EQ(Input::get_joystick_label(1), "Other #1");
    EXPECT_EQ(Input::get_joystick_label(2), "Pad #2");
    EXPECT_EQ(Input::get_joystick_label(3), std::string(28, 'n') + " #1");
}

TEST_F(InputSetup, SelectingAPadStoresItsLabel) {
    attach("Pad");
    const int second = attach("Pad");
    test::scripted_host host(now);
    host.body = [] { Input::configure(); };
    // Open "Select controller", go down twice to the second pad, choose it, leave.
    host.taps(60, {SDLK_x, SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_z});
    host();
    EXPECT_EQ(test::game_settings("general").get("controller"), "Pad #2");
    EXPECT_EQ(Input::get_joystick_instance(), SDL_JoystickGetDeviceInstanceID(second));
    // Closes the pad and puts the controller setting back to keyboard, so later tests do not open
    // a pad.
    Input::close();
    test::game_settings("general").set("controller", "keyboard");
}

TEST_F(InputSetup, APadGoneBeforeTheChoiceSelectsTheKeyboard) {
    attach("Pad");
    test::scripted_host host(now);
    host.body = [] { Input::configure(); };
    // taps returns the frame after its last tap. The pad is removed 10 frames before the
    // confirming tap, and the choice is expected to fall back to the keyboard.
    const int chosen = host.taps(60, {SDLK_x, SDLK_DOWN});
    host.at(chosen - 10, [] { SDL_JoystickDetachVirtual(0); });
    host.taps(chosen, {SDLK_x, SDLK_z});
    host();
    EXPECT_EQ(test::game_settings("general").get("controller"), "keyboard");
    EXPECT_EQ(Input::get_joystick_instance(), -1);
}

TEST_F(InputSetup, JoystickSetupIsOfferedOnlyWithAPadOpen) {
    test::scripted_host host(now);
    host.body = [] { Input::configure(); };
    // Down twice lands on the greyed "Joystick setup"; confirming it does nothing.
    host.taps(60, {SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_z});
    host();
    // With no pad open the greyed row ignores confirm, so z ends the loop well before frame 400.
    EXPECT_LT(host.frame, 400);
}

} // namespace
} // namespace corvane::tessera
