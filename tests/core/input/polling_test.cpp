/*
 * Tests raw_input_channel::poll, which reads the current device state for one channel. Joystick
 * axes read as the raw position, as digital on/off beyond half travel, or as steps; joystick
 * buttons and hat directions read as 0 or 1; keys read SDL's keyboard state array; and mouse
 * buttons read a replaceable mouse_state reader. Joysticks are looked up through joystick_list,
 * which is filled when the first input_system is built and emptied when the last one goes away.
 * The fixtures attach SDL virtual joysticks, set their controls, and call SDL_JoystickUpdate
 * before polling.
 */
#include "core/input/input_system.h"
#include "core/input/joystick_list.h"
#include "core/input/mouse_state.h"
#include "core/input/raw_input_channel.h"

#include "core/input/sdl_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <cstdint>
#include <optional>

namespace corvane {
namespace {

using channel = raw_input_channel;

// One virtual joystick with two axes, four buttons and one hat, opened by an input system.
class Polling : public corvane::test::SdlTest {
protected:
    void SetUp() override {
        corvane::test::SdlTest::SetUp();
        // The joystick is attached before the input system is built, because a system opens only
        // the joysticks present when the first one is created.
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
        ASSERT_GE(device_, 0) << SDL_GetError();
        // Holding the system in an optional lets TearDown destroy it before SDL shuts down and
        // lets tests reset it early.
        inputs_.emplace();
        ASSERT_EQ(joystick_list::size(), 1u);
        joystick_ = joystick_list::get(device_);
        ASSERT_NE(joystick_, nullptr);
    }
    void TearDown() override {
        inputs_.reset();
        corvane::test::SdlTest::TearDown();
    }

    void set_axis(int axis, int position) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(position)), 0);
        // Without the update, the new virtual position would not be visible to poll.
        SDL_JoystickUpdate();
    }

    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::optional<input_system> inputs_;
};

TEST_F(Polling, DigitalAxisCountsBeyondHalfTravel) {
    // 16384 counts as centred, so 16385 and -16385 are the first positions that turn a digital
    // direction on. A digital channel with direction 0 always reads 0, and the range channel
    // returns the raw position.
    const struct {
        int position;
        int positive;
        int negative;
    } cases[] = {{0, 0, 0},      {16384, 0, 0},  {16385, 1, 0}, {32767, 1, 0},
                 {-16384, 0, 0}, {-16385, 0, 1}, {-32768, 0, 1}};
    for (const auto& c : cases) {
        set_axis(1, c.position);
        EXPECT_EQ(channel(channel::joystick_axis_digital, 0, 1, 1).poll(), c.positive) << c.position;
        EXPECT_EQ(channel(channel::joystick_axis_digital, 0, 1, -1).poll(), c.negative) << c.position;
        EXPECT_EQ(channel(channel::joystick_axis_digital, 0, 1, 0).poll(), 0) << c.position;
        EXPECT_EQ(channel(channel::joystick_axis_range, 0, 1, 0).poll(), c.position);
    }
}

TEST_F(Polling, SteppedAxisCountsThirds) {
    // Each 16383 of travel is one step: 16383 reaches step 1, 32766 (2 × 16383) reaches step 2,
    // and the negative side mirrors this down to -32768.
    const struct {
        int position;
        int positive;
        int negative;
    } cases[] = {{16382, 0, 0},  {16383, 1, 0},  {32765, 1, 0},  {32766, 2, 0},
                 {32767, 2, 0},  {-16382, 0, 0}, {-16383, 0, 1}, {-32765, 0, 1},
                 {-32766, 0, 2}, {-32768, 0, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        set_axis(0, c.position);
        EXPECT_EQ(channel(channel::joystick_axis_stepped, 0, 0, 1).poll(), c.positive) << c.position;
        EXPECT_EQ(channel(channel::joystick_axis_stepped, 0, 0, -1).poll(), c.negative) << c.position;
        // A stepped channel without a direction reads the positive half.
        EXPECT_EQ(channel(channel::joystick_axis_stepped, 0, 0, 0).poll(), c.positive) << c.position;
    }
}

TEST_F(Polling, ButtonsAndHats) {
    // Button 2 is pressed and the hat is held at RIGHTUP.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, 2, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick_, 0, SDL_HAT_RIGHTUP), 0);
    SDL_JoystickUpdate();
    EXPECT_EQ(channel(channel::joystick_button, 0, 2, 0).poll(), 1);
    EXPECT_EQ(channel(channel::joystick_button, 0, 1, 0).poll(), 0);
    // A button number beyond the joystick's four buttons reads 0.
    EXPECT_EQ(channel(channel::joystick_button, 0, 40, 0).poll(), 0);
    // A hat channel's last argument is a mask, and poll gives 1 when any of its bits is held:
    // LEFTUP shares UP with RIGHTUP, while LEFT and LEFTDOWN share nothing.
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, SDL_HAT_UP).poll(), 1);
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, SDL_HAT_RIGHT).poll(), 1);
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, SDL_HAT_LEFT).poll(), 0);
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, SDL_HAT_LEFTDOWN).poll(), 0);
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, SDL_HAT_LEFTUP).poll(), 1);
}

TEST_F(Polling, DeviceOutsideTheListPollsZero) {
    set_axis(0, 32767);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, 0, SDL_PRESSED), 0);
    SDL_JoystickUpdate();
    ASSERT_EQ(channel(channel::joystick_button, 0, 0, 0).poll(), 1);
    // With one joystick in the list, the indexes -1, 1 and 1000 fall outside it and poll 0 for
    // every kind, even while the controls are active.
    for (const int device : {-1, 1, 1000}) {
        EXPECT_EQ(channel(channel::joystick_button, device, 0, 0).poll(), 0);
        EXPECT_EQ(channel(channel::joystick_axis_range, device, 0, 0).poll(), 0);
        EXPECT_EQ(channel(channel::joystick_axis_stepped, device, 0, 1).poll(), 0);
    }
}

TEST_F(Polling, ControllerKindsAndRawKeysPollZero) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, 0, SDL_PRESSED), 0);
    set_axis(0, 32767);
    // Even with a button pressed and an axis at full travel, the none, raw key and game controller
    // kinds, as well as the unknown kind 13, all read 0.
    for (const int kind : std::initializer_list<int>{
             channel::none, channel::raw_key, channel::controller_button, channel::controller_axis_digital,
             channel::controller_axis_stepped, channel::controller_axis_range, 13})
        EXPECT_EQ(channel(kind, 0, 0, 1).poll(), 0) << kind;
}

TEST_F(Polling, FirstSystemOpensAndLastCloses) {
    // A copy counts as a live system: after the original and the later system are gone, the
    // joystick stays open until the copy is destroyed.
    std::optional<input_system> copy(std::in_place, *inputs_);
    // A joystick attached while systems live is not opened by a later one.
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 1, 0);
    ASSERT_GE(second, 0);
    // The second joystick was attached while systems were alive, so this later system does not
    // open it.
    std::optional<input_system> later(std::in_place);
    EXPECT_EQ(joystick_list::size(), 1u);
    inputs_.reset();
    later.reset();
    EXPECT_EQ(joystick_list::get(0), joystick_);
    copy.reset();
    EXPECT_EQ(joystick_list::size(), 0u);
    // Once the list is empty, even device 0 polls 0.
    EXPECT_EQ(channel(channel::joystick_axis_range, 0, 0, 0).poll(), 0);

    // The next first system opens everything again.
    const input_system again;
    // A new first system opens both attached joysticks.
    EXPECT_EQ(joystick_list::size(), 2u);
    EXPECT_NE(joystick_list::get(1), nullptr);
}

class PollingWithoutJoysticks : public corvane::test::SdlTest {};

TEST_F(PollingWithoutJoysticks, ListStaysEmpty) {
    // No joystick is attached, so the list stays empty and every joystick kind polls 0.
    const input_system inputs;
    EXPECT_EQ(joystick_list::size(), 0u);
    EXPECT_EQ(channel(channel::joystick_button, 0, 0, 0).poll(), 0);
    EXPECT_EQ(channel(channel::joystick_hat, 0, 0, 1).poll(), 0);
    EXPECT_EQ(channel(channel::joystick_axis_range, 0, 0, 0).poll(), 0);
}

// The keyboard state array SDL hands out; pushed key events do not change it.
class KeyPolling : public corvane::test::SdlTest {
protected:
    void TearDown() override {
        // A is released again so later tests see a clean state; state() casts away const so it can
        // write into SDL's own array.
        state()[SDL_SCANCODE_A] = 0;
        corvane::test::SdlTest::TearDown();
    }
    static Uint8* state() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }
};

TEST_F(KeyPolling, KeyReadsTheStateOfItsScancode) {
    const channel a(channel::key, 0, SDLK_a, 0);
    EXPECT_EQ(a.poll(), 0);
    state()[SDL_SCANCODE_A] = 1;
    EXPECT_EQ(a.poll(), 1);
    EXPECT_EQ(channel(channel::key, 0, SDLK_b, 0).poll(), 0);
    // The raw key kind polls 0 even while its scancode is held, and a keycode with no scancode
    // also reads 0.
    EXPECT_EQ(channel(channel::raw_key, 0, SDL_SCANCODE_A, 0).poll(), 0);
    EXPECT_EQ(channel(channel::key, 0, 0x7fffffff, 0).poll(), 0);
}

std::uint32_t held_buttons = 0;

// The fake reader ignores the position pointers and returns the held button mask.
std::uint32_t fake_mouse(int*, int*) {
    return held_buttons;
}

class MousePolling : public testing::Test {
protected:
    // The real reader is restored in TearDown by passing nullptr.
    void SetUp() override { mouse_state::set_reader(&fake_mouse); }
    void TearDown() override { mouse_state::set_reader(nullptr); }
};

TEST_F(MousePolling, ButtonReadsItsBitOfTheMask) {
    // Button n reads bit n - 1 of the mask: LMASK is bit 0 (button 1), RMASK is bit 2 (button 3),
    // and 0x80000000 is bit 31 (button 32). Buttons 0, 33 and negative numbers read 0.
    held_buttons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | 0x80000000U;
    const struct {
        int button;
        int expected;
    } cases[] = {{1, 1},  {2, 0},  {3, 1}, {4, 0},  {31, 0},
                 {32, 1}, {33, 0}, {0, 0}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(channel(channel::mouse_button, 0, c.button, 0).poll(), c.expected) << c.button;
}

} // namespace
} // namespace corvane
