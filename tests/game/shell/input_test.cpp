/*
 * Checks Input's per-step view of keys, joystick axes, buttons and typed text. Events are pushed
 * onto the SDL queue, and step() calls Input::update() to consume them. The tests read back held
 * actions (get), strikes on the step a press begins, pulses that also repeat while held, dx/dy
 * directions, and a queue of unbound keys. configure() writes a setting, reopens Input and records
 * the key; the destructor blanks each recorded setting and reopens Input so later tests see the
 * defaults. The full-screen switch is replaced by a counter so Alt+Return can be checked without a
 * real window.
 */
#include "game/shell/input.h"

#include "game/shell/full_screen_toggle.h"
#include "game/shell/interaction.h"
#include "game/shell/quit_exception.h"
#include "game/shell/sdl_system.h"

#include "game_settings.h"
#include "support/dummy_video.h"
#include "support/virtual_joystick.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane::tessera {

// Stands in for the display's full-screen switch.
namespace display {
// Counts calls to the replaced display::toggle_full_screen, read before and after in the
// Alt+Return test.
int full_screen_toggles = 0;
void toggle_full_screen() { ++full_screen_toggles; }
} // namespace display

namespace {

class recording_interaction : public Interaction {
public:
    // Each key press arrives as (0, keycode) and each typed character as (code point, 0).
    void handle_key(int character, int key) override { keys.emplace_back(character, key); }
    void draw() const override {}
    int update() override { return 0; }

    std::vector<std::pair<int, int>> keys;
};

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        corvane::test::use_dummy_video();
        sdl_ = std::make_unique<sdl_system>();
        // Text events are enabled here; SDL_PushEvent drops events of a disabled type, and push()
        // asserts that the event was queued.
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        configure("general", "controller", "keyboard");
        // Consumes whatever the setup left queued, so every test starts with an empty queue.
        step();
    }

    ~InputTest() override {
        // Blanking restores the built-in binding of every setting a test changed; Input is then
        // reopened to read those defaults and reset.
        for (const auto& [section, key] : configured_)
            test::game_settings(section).set(key, "");
        Input::close();
        Input::open();
        Input::close();
        Input::reset();
    }

    // Changes a setting for this test and reopens the input with it.
    void configure(const std::string& section, const std::string& key, const std::string& value) {
        test::game_settings(section).set(key, value);
        configured_.emplace_back(section, key);
        Input::open();
        Input::reset();
    }

    // SDL_PushEvent takes a non-const pointer; the event is copied into the queue.
    static void push(const SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&event)), 1); }

    static void key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        push(event);
    }
    static void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { key(true, sym, mod); }
    static void release(SDL_Keycode sym) { key(false, sym); }

    static void axis(Uint8 number, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.axis = number;
        event.jaxis.value = value;
        push(event);
    }

    static void button(Uint8 number, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.button = number;
        event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(event);
    }

    static void text(const char* bytes) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event is zeroed first and at most size minus one bytes are copied, so the text
        // always stays terminated.
        std::strncpy(event.text.text, bytes, sizeof event.text.text - 1);
        push(event);
    }

    static void step(Interaction* interaction = nullptr) { Input::update(interaction, false); }

private:
    std::unique_ptr<sdl_system> sdl_;
    std::vector<std::pair<std::string, std::string>> configured_;
};

// The press and release fall in one step, so left is struck but not held; any and any_device see
// it too, and the next step clears the strike.
TEST_F(InputTest, APressReleasedWithinOneStepIsAStrikeWithoutHold) {
    press(SDLK_LEFT);
    release(SDLK_LEFT);
    step();
    EXPECT_TRUE(Input::get_strike(Input::left));
    EXPECT_FALSE(Input::get(Input::left));
    EXPECT_TRUE(Input::get_strike(Input::any));
    EXPECT_TRUE(Input::get_pulse(Input::left, Input::any_device));
    step();
    EXPECT_FALSE(Input::get_strike(Input::left));
    EXPECT_FALSE(Input::get_strike(Input::any));
}

// Left and a both map to left; the second press adds no strike, and left stays held until both are
// released, keeping dx at -1 in between.
TEST_F(InputTest, ASecondSourceOfAHeldActionGivesNoStrike) {
    press(SDLK_LEFT);
    step();
    EXPECT_TRUE(Input::get_strike(Input::left));
    press(SDLK_a);
    step();
    EXPECT_TRUE(Input::get(Input::left));
    EXPECT_FALSE(Input::get_strike(Input::left));
    EXPECT_EQ(Input::get_frame(Input::left), 1);
    release(SDLK_LEFT);
    step();
    EXPECT_TRUE(Input::get(Input::left));
    EXPECT_EQ(Input::get_dx(), -1);
    release(SDLK_a);
    step();
    EXPECT_FALSE(Input::get(Input::left));
    EXPECT_EQ(Input::get_frame(Input::left), 0);
    EXPECT_EQ(Input::get_dx(), 0);
}

// Up repeats its pulse every 16 steps over 41 steps (0, 16, 32), while confirm, derived from
// Return, pulses once at step 0.
TEST_F(InputTest, AHeldActionPulsesEverySixteenStepsAndADerivedOneOnlyOnce) {
    press(SDLK_UP);
    press(SDLK_RETURN);
    std::vector<int> up_pulses;
    std::vector<int> confirm_pulses;
    for (int frame = 0; frame <= 40; ++frame) {
        step();
        if (Input::get_pulse(Input::up, Input::any_device))
            up_pulses.push_back(frame);
        if (Input::get_pulse(Input::confirm, Input::any_device))
            confirm_pulses.push_back(frame);
    }
    EXPECT_EQ(up_pulses, (std::vector<int>{0, 16, 32}));
    EXPECT_EQ(confirm_pulses, std::vector<int>{0});
    EXPECT_EQ(Input::get_frame(Input::confirm), 1);
    EXPECT_EQ(Input::get_dy(), -1);
}

// Binding a to jump takes it from left's built-in keys; pressing a also holds cancel, and the key
// names follow the bindings.
TEST_F(InputTest, ConfiguredKeysComeBeforeBuiltInOnes) {
    configure("keyboard", "jump", std::to_string(SDLK_a));
    press(SDLK_a);
    step();
    EXPECT_TRUE(Input::get(Input::jump));
    EXPECT_TRUE(Input::get(Input::cancel));
    EXPECT_FALSE(Input::get(Input::left));
    EXPECT_EQ(Input::get_key_name(Input::jump), "A");
    EXPECT_EQ(Input::get_key_name(Input::left), "Left");
}

// With menu and fire both on k, only fire reacts. A value that is not a keycode leaves up on its
// built-in Up.
TEST_F(InputTest, OfTwoActionsOnOneKeyOnlyTheEarlierReacts) {
    configure("keyboard", "menu", std::to_string(SDLK_k));
    configure("keyboard", "fire", std::to_string(SDLK_k));
    configure("keyboard", "up", "not a key");
    press(SDLK_k);
    step();
    EXPECT_TRUE(Input::get(Input::fire));
    EXPECT_FALSE(Input::get(Input::menu));
    EXPECT_EQ(Input::get_key_name(Input::up), "Up");
}

// Only unbound presses are queued, repeats included and in order; Left and key releases are not.
// After two steps the F7 press is gone.
TEST_F(InputTest, UnboundKeysQueueForOneStep) {
    press(SDLK_F5);
    press(SDLK_LEFT);
    press(SDLK_F6);
    release(SDLK_F5);
    press(SDLK_F5);
    step();
    EXPECT_EQ(Input::read_key(), SDLK_F5);
    EXPECT_EQ(Input::read_key(), SDLK_F6);
    EXPECT_EQ(Input::read_key(), SDLK_F5);
    EXPECT_EQ(Input::read_key(), -1);
    press(SDLK_F7);
    step();
    step();
    EXPECT_EQ(Input::read_key(), -1);
}

TEST_F(InputTest, AxesPressOnlyPastHalfWay) {
    struct axis_case {
        Uint8 axis;
        Sint16 value;
        int pressed;
    };
    const axis_case cases[] = {{0, -16384, -1},         {0, -16385, Input::left}, {0, 16384, -1},
                               {0, 16385, Input::right}, {1, -16385, Input::up},   {1, 16385, Input::down},
                               {1, 16384, -1},           {2, 32767, -1},           {0, -32768, Input::left}};
    for (const axis_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.axis) << " " << c.value);
        axis(c.axis, c.value);
        step();
        for (int action = Input::left; action <= Input::down; ++action) {
            EXPECT_EQ(Input::get(action), action == c.pressed);
            EXPECT_EQ(Input::get_pulse(action, Input::joystick_only), action == c.pressed);
        }
        // Centres the axis and steps again so the next case starts with no direction held.
        axis(c.axis, 0);
        step();
    }
}

// x holds fire from the keyboard only; button 1 gives jump and cancel in the joystick view, and
// confirm shows up only in the any_device view.
TEST_F(InputTest, TheJoystickViewSeesOnlyTheJoystick) {
    press(SDLK_x);
    button(1, true);
    step();
    EXPECT_TRUE(Input::get(Input::fire));
    EXPECT_FALSE(Input::get_pulse(Input::fire, Input::joystick_only));
    EXPECT_TRUE(Input::get_pulse(Input::jump, Input::joystick_only));
    EXPECT_TRUE(Input::get_pulse(Input::cancel, Input::joystick_only));
    EXPECT_FALSE(Input::get_pulse(Input::confirm, Input::joystick_only));
    EXPECT_TRUE(Input::get_pulse(Input::confirm, Input::any_device));
}

TEST_F(InputTest, ButtonsFollowTheSettings) {
    // "none" and "-1" both leave the action with no button, so buttons 0, 1 and 4 press nothing
    // until menu gets button 7.
    configure("joystick", "fire", "none");
    configure("joystick", "jump", "-1");
    configure("joystick", "menu", "7");
    for (Uint8 b : {0, 1, 4})
        button(b, true);
    step();
    EXPECT_FALSE(Input::get(Input::any));
    button(7, true);
    step();
    EXPECT_TRUE(Input::get(Input::menu));
    button(7, false);
    step();
    EXPECT_FALSE(Input::get(Input::menu));
}

// Alt+Return toggles full screen and still strikes inventory, confirm and any. Either Alt works;
// Ctrl+Return does not toggle.
TEST_F(InputTest, AltReturnSwitchesFullScreenAndStillPressesReturn) {
    const int before = display::full_screen_toggles;
    press(SDLK_RETURN, KMOD_LALT);
    step();
    EXPECT_EQ(display::full_screen_toggles, before + 1);
    for (int action : {Input::inventory, Input::confirm, Input::any})
        EXPECT_TRUE(Input::get_strike(action)) << action;
    press(SDLK_RETURN, KMOD_RALT);
    step();
    EXPECT_EQ(display::full_screen_toggles, before + 2);
    press(SDLK_RETURN, KMOD_LCTRL);
    step();
    EXPECT_EQ(display::full_screen_toggles, before + 2);
}

TEST_F(InputTest, QuitRequestsThrow) {
    const std::vector<std::pair<SDL_Keycode, Uint16>> quit_keys = {
        {SDLK_q, KMOD_LGUI}, {SDLK_q, KMOD_RGUI}, {SDLK_F4, KMOD_LALT}, {SDLK_F4, KMOD_RALT}};
    // The media library ends each poll round with a marker event; a step left by an
    // exception leaves it queued, and the next step only takes it away.
    for (const auto& [sym, mod] : quit_keys) {
        press(sym, mod);
        EXPECT_THROW(step(), quit_exception) << sym << " " << mod;
        step();
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_THROW(step(), quit_exception);
    step();
    // Without GUI or Alt these presses do not quit; they end up in the unbound-key queue instead.
    press(SDLK_q);
    press(SDLK_F4, KMOD_LCTRL);
    EXPECT_NO_THROW(step());
    EXPECT_EQ(Input::read_key(), SDLK_q);
    EXPECT_EQ(Input::read_key(), SDLK_F4);
}

TEST_F(InputTest, KeyPressesAndTypedCharactersReachTheInteraction) {
    recording_interaction screen;
    press(SDLK_LEFT);
    release(SDLK_LEFT);
    press(SDLK_F5);
    // Expected decoding: a valid two-byte sequence gives one code point; a bad lead byte gives
    // U+FFFD and the next byte is read again as '('; a four-byte sequence gives one code point.
    text("\xC3\xA9");
    text("\xC3(");
    text("a\xF0\x9F\x99\x82");
    step(&screen);
    EXPECT_EQ(screen.keys, (std::vector<std::pair<int, int>>{
                               {0, SDLK_LEFT}, {0, SDLK_F5}, {0xE9, 0}, {0xFFFD, 0}, {0x28, 0}, {'a', 0}, {0x1F642, 0}}));
    // An invalid byte must not throw or stall the step; the Right press in the same step still
    // holds right.
    text("\xFF");
    press(SDLK_RIGHT);
    EXPECT_NO_THROW(step());
    EXPECT_TRUE(Input::get(Input::right));
}

// Virtual joysticks attached for one test, detached after it.
class JoystickTest : public InputTest {
protected:
    // Input closes the pad before its virtual device is detached.
    ~JoystickTest() override {
        Input::close();
        corvane::test::detach_virtual_pads();
    }

    // The device index of the new joystick.
    static int attach(const char* name) { return corvane::test::attach_virtual_pad(name); }

    static int instance(int index) { return SDL_JoystickGetDeviceInstanceID(index); }
};

// "Pad #2" opens the only Pad until a second one is attached and Input reopened. "Pad#2" and "Pad
// #x" open nothing, "Pad!#2" opens the second pad, an empty label opens device 0 and "keyboard"
// opens none.
TEST_F(JoystickTest, TheLabelNamesWhichPadToOpen) {
    attach("Other");
    const int first = attach("Pad");
    configure("general", "controller", "Pad #2");
    EXPECT_EQ(Input::get_joystick_instance(), instance(first));
    const int second = attach("Pad");
    Input::open();
    EXPECT_EQ(Input::get_joystick_instance(), instance(second));
    configure("general", "controller", "Pad #1");
    EXPECT_EQ(Input::get_joystick_instance(), instance(first));
    configure("general", "controller", "Pad#2");
    EXPECT_EQ(Input::get_joystick_instance(), -1);
    configure("general", "controller", "Pad!#2");
    EXPECT_EQ(Input::get_joystick_instance(), instance(second));
    configure("general", "controller", "Pad #x");
    EXPECT_EQ(Input::get_joystick_instance(), -1);
    configure("general", "controller", "");
    EXPECT_EQ(Input::get_joystick_instance(), instance(0));
    configure("general", "controller", "keyboard");
    EXPECT_EQ(Input::get_joystick_instance(), -1);
}

TEST_F(JoystickTest, ThePadsButtonsAndSticksDriveTheActions) {
    const int pad = attach("Pad");
    configure("general", "controller", "Pad");
    ASSERT_EQ(Input::get_joystick_instance(), instance(pad));
    SDL_Joystick* const joystick = SDL_JoystickFromInstanceID(instance(pad));
    // Button 3 gives inventory and confirm; axis 1 at 20000, past half way, holds down with dy 1.
    SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, 1, 20000);
    step();
    EXPECT_TRUE(Input::get_pulse(Input::inventory, Input::joystick_only));
    EXPECT_TRUE(Input::get_pulse(Input::confirm, Input::joystick_only));
    EXPECT_TRUE(Input::get(Input::down));
    EXPECT_EQ(Input::get_dy(), 1);
}

// A label matching no attached pad leaves only the keyboard, with instance -1.
TEST_F(JoystickTest, NoPadOfThatNameMeansTheKeyboardAlone) {
    attach("Pad");
    configure("general", "controller", "Stick");
    EXPECT_EQ(Input::get_joystick_instance(), -1);
}

} // namespace
} // namespace corvane::tessera
