/*
 * Tests translate_event, which turns one SDL event into a list of channel changes (a channel and
 * its new value), and poll_event, which takes queued events. For axis and hat events the
 * translation compares against the last value it saw for that joystick, so apart from the raw axis
 * range it reports only the derived channels whose values changed. Key, mouse button and joystick
 * button events give 1 on press and 0 on release. The helper functions build the input events and
 * the expected changes that the tests compare.
 */
#include "core/input/event_translation.h"

#include "core/input/sdl_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using channel = raw_input_channel;
using changes = std::vector<channel_change>;

// The memories of axes and hats last for the process, so each test uses its own joystick id.
SDL_Event axis_event(int joystick, int axis, int value) {
    // Value-initialising the event zeroes every union field the test does not set.
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = joystick;
    event.jaxis.axis = static_cast<Uint8>(axis);
    // The value is narrowed to Sint16, so callers stay within -32768..32767.
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

SDL_Event hat_event(int joystick, int hat, int value) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = joystick;
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = static_cast<Uint8>(value);
    return event;
}

// The range channel carries the raw axis position and uses 0 as its direction.
channel_change range(int joystick, int axis, int value) {
    return {channel(channel::joystick_axis_range, joystick, axis, 0), value};
}

channel_change digital(int joystick, int axis, int sign, int value) {
    return {channel(channel::joystick_axis_digital, joystick, axis, sign), value};
}

channel_change stepped(int joystick, int axis, int sign, int value) {
    return {channel(channel::joystick_axis_stepped, joystick, axis, sign), value};
}

// The last argument is a single hat direction bit: 1, 2, 4 or 8.
channel_change hat(int joystick, int number, int bit, int value) {
    return {channel(channel::joystick_hat, joystick, number, bit), value};
}

TEST(TranslateEvent, AxisAcrossBothHalves) {
    // Traced from a fresh axis: 20000 turns on the positive digital and first positive step. Then
    // -20000 turns both positive channels off and the negative ones on. Then 0 turns only the
    // negative ones off, because the positive ones are already 0. The range change is listed every
    // time.
    EXPECT_EQ(translate_event(axis_event(10, 1, 20000)),
              (changes{range(10, 1, 20000), digital(10, 1, 1, 1), stepped(10, 1, 1, 1)}));
    EXPECT_EQ(translate_event(axis_event(10, 1, -20000)),
              (changes{range(10, 1, -20000), digital(10, 1, 1, 0), digital(10, 1, -1, 1),
                       stepped(10, 1, 1, 0), stepped(10, 1, -1, 1)}));
    EXPECT_EQ(translate_event(axis_event(10, 1, 0)),
              (changes{range(10, 1, 0), digital(10, 1, -1, 0), stepped(10, 1, -1, 0)}));
}

TEST(TranslateEvent, FurtherStepInTheSameDirectionReportsOnlyTheNewStep) {
    translate_event(axis_event(11, 0, 20000));
    // At 32767 the digital channel is already 1, so only the step moving from 1 to 2 is reported;
    // going back to 20000 steps down to 1, and -32768 reaches negative step 2 at once.
    EXPECT_EQ(translate_event(axis_event(11, 0, 32767)),
              (changes{range(11, 0, 32767), stepped(11, 0, 1, 2)}));
    EXPECT_EQ(translate_event(axis_event(11, 0, 20000)),
              (changes{range(11, 0, 20000), stepped(11, 0, 1, 1)}));
    EXPECT_EQ(translate_event(axis_event(11, 0, -32768)),
              (changes{range(11, 0, -32768), digital(11, 0, 1, 0), digital(11, 0, -1, 1),
                       stepped(11, 0, 1, 0), stepped(11, 0, -1, 2)}));
}

TEST(TranslateEvent, AxisBoundariesCountAsCentred) {
    // Exactly 16384 leaves the digital channel at 0 but reaches step 1, 16382 falls back below the
    // first step, and -16384 sets the negative step without touching either digital channel.
    EXPECT_EQ(translate_event(axis_event(12, 0, 16384)),
              (changes{range(12, 0, 16384), stepped(12, 0, 1, 1)}));
    EXPECT_EQ(translate_event(axis_event(12, 0, 16382)),
              (changes{range(12, 0, 16382), stepped(12, 0, 1, 0)}));
    EXPECT_EQ(translate_event(axis_event(12, 0, -16384)),
              (changes{range(12, 0, -16384), stepped(12, 0, -1, 1)}));
    // Each axis of each joystick is remembered on its own.
    EXPECT_EQ(translate_event(axis_event(12, 1, 20000)),
              (changes{range(12, 1, 20000), digital(12, 1, 1, 1), stepped(12, 1, 1, 1)}));
    EXPECT_EQ(translate_event(axis_event(13, 0, 20000)),
              (changes{range(13, 0, 20000), digital(13, 0, 1, 1), stepped(13, 0, 1, 1)}));
}

TEST(TranslateEvent, HatReportsEachChangedDirection) {
    // SDL_HAT_RIGHTUP is UP (1) plus RIGHT (2), and the changes come in ascending bit order.
    // Moving to RIGHT clears only bit 1, repeating it changes nothing, and LEFTDOWN clears RIGHT
    // and sets DOWN (4) and LEFT (8). Hat 1 starts from its own empty state.
    EXPECT_EQ(translate_event(hat_event(20, 0, SDL_HAT_RIGHTUP)),
              (changes{hat(20, 0, 1, 1), hat(20, 0, 2, 1)}));
    EXPECT_EQ(translate_event(hat_event(20, 0, SDL_HAT_RIGHT)), (changes{hat(20, 0, 1, 0)}));
    EXPECT_EQ(translate_event(hat_event(20, 0, SDL_HAT_RIGHT)), changes{});
    EXPECT_EQ(translate_event(hat_event(20, 0, SDL_HAT_LEFTDOWN)),
              (changes{hat(20, 0, 2, 0), hat(20, 0, 4, 1), hat(20, 0, 8, 1)}));
    EXPECT_EQ(translate_event(hat_event(20, 1, SDL_HAT_DOWN)), (changes{hat(20, 1, 4, 1)}));
}

TEST(TranslateEvent, KeysGiveKeyThenRawKey) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_a;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    // The key channel holds the keycode and the raw key channel holds the scancode, which is 4 for
    // SDL_SCANCODE_A.
    const changes down{{channel(channel::key, 0, SDLK_a, 0), 1}, {channel(channel::raw_key, 0, 4, 0), 1}};
    EXPECT_EQ(translate_event(event), down);
    event.key.repeat = 1;
    // A repeated key-down gives the same changes as the first press.
    EXPECT_EQ(translate_event(event), down);
    event.type = SDL_KEYUP;
    EXPECT_EQ(translate_event(event),
              (changes{{channel(channel::key, 0, SDLK_a, 0), 0}, {channel(channel::raw_key, 0, 4, 0), 0}}));
}

TEST(TranslateEvent, MouseAndJoystickButtons) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    // SDL numbers the right mouse button 3.
    EXPECT_EQ(translate_event(event), (changes{{channel(channel::mouse_button, 0, 3, 0), 1}}));
    event.type = SDL_MOUSEBUTTONUP;
    EXPECT_EQ(translate_event(event), (changes{{channel(channel::mouse_button, 0, 3, 0), 0}}));

    event = SDL_Event{};
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.which = 4;
    event.jbutton.button = 7;
    EXPECT_EQ(translate_event(event), (changes{{channel(channel::joystick_button, 4, 7, 0), 1}}));
    event.type = SDL_JOYBUTTONUP;
    EXPECT_EQ(translate_event(event), (changes{{channel(channel::joystick_button, 4, 7, 0), 0}}));
}

TEST(TranslateEvent, OtherEventsGiveNothing) {
    // Ball and mouse motion, quit, game controller buttons and user events all give an empty list.
    for (const Uint32 type : {Uint32(SDL_JOYBALLMOTION), Uint32(SDL_MOUSEMOTION), Uint32(SDL_QUIT),
                              Uint32(SDL_CONTROLLERBUTTONDOWN), Uint32(SDL_USEREVENT)}) {
        SDL_Event event{};
        event.type = type;
        EXPECT_TRUE(translate_event(event).empty()) << type;
    }
}

class PollEvent : public corvane::test::SdlTest {};

TEST_F(PollEvent, TakesQueuedEventsInOrder) {
    SDL_Event drained;
    // Draining the queue first makes sure the only event taken next is the one pushed here.
    while (poll_event(drained) != 0) {
    }
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = 42;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    SDL_Event taken{};
    ASSERT_NE(poll_event(taken), 0);
    EXPECT_EQ(taken.type, Uint32(SDL_USEREVENT));
    EXPECT_EQ(taken.user.code, 42);
    // Once the queue is empty, poll_event returns 0.
    EXPECT_EQ(poll_event(taken), 0);
}

} // namespace
} // namespace corvane
