/*
 * Tests input, a set of raw input channels that reads and writes a blank-separated text form and
 * supports adding, removing and testing channels either whole or by key, button, axis or hat
 * number. The set keeps each channel once and lists channels in a fixed order whatever order they
 * were given in, with keys before mouse buttons and mouse buttons before joystick channels. Blanks
 * that do not precede an item add the default none channel, and text that cannot be parsed is
 * logged. read returns the strongest value among the set's channels and never goes below zero.
 */
#include "core/input/input.h"

#include "core/input/input_system.h"
#include "core/input/joystick_list.h"
#include "core/input/sdl_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace corvane {
namespace {

using channel = raw_input_channel;
using channels = std::vector<channel>;

class Input : public corvane::test::SdlTest {};

// The keycode form of A; it is written as "key.A".
const channel key_a(channel::key, 0, SDLK_a, 0);
const channel left_shift(channel::key, 0, SDLK_LSHIFT, 0);

TEST_F(Input, ReadsAndWritesItsText) {
    const struct {
        const char* text;
        channels expected;
        const char* written;
    } cases[] = {
        {"", {}, ""},
        {"key.A joy0.b1", {key_a, {channel::joystick_button, 0, 1, 0}}, "key.A joy0.b1"},
        {"joy0.b1 key.A", {key_a, {channel::joystick_button, 0, 1, 0}}, "key.A joy0.b1"},
        {"joy0.b1 joy0.b1", {{channel::joystick_button, 0, 1, 0}}, "joy0.b1"},
        {"key.A ", {key_a}, "key.A"},
        {"key.Left\\ Shift", {left_shift}, "key.Left\\ Shift"},
        {"key.Left\\ Shift\\", {left_shift}, "key.Left\\ Shift"},
        {"k\\e\\y.\\A", {key_a}, "key.A"},
        {"key.\\\\", {{channel::key, 0, '\\', 0}}, "key.\\\\"},
        {"joy1.a0+ joy0.a1-s mouse.b2",
         {{channel::mouse_button, 0, 2, 0},
          {channel::joystick_axis_digital, 1, 0, 1},
          {channel::joystick_axis_stepped, 0, 1, -1}},
         "mouse.b2 joy1.a0+ joy0.a1-s"},
    };
    const corvane::test::log_capture log;
    for (const auto& c : cases) {
        // Each text is parsed, checked, written and parsed again, so that writing and reading
        // round-trip to an equal set.
        const input in(c.text);
        EXPECT_EQ(in.channels(), c.expected) << c.text;
        EXPECT_EQ(in.to_string(), c.written) << c.text;
        EXPECT_EQ(input(in.to_string()), in) << c.text;
    }
    // None of these texts logs an error.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Input, BlanksWithoutItemAddTheNoneChannel) {
    const corvane::test::log_capture log;
    const input leading(" key.A");
    // The leading blank produces a none channel listed first, and writing puts the blank back. A
    // double blank between two items also adds one none channel.
    EXPECT_EQ(leading.channels(), (channels{channel(), key_a}));
    EXPECT_EQ(leading.to_string(), " key.A");
    EXPECT_EQ(input("key.A  joy0.b1").channels(),
              (channels{channel(), key_a, {channel::joystick_button, 0, 1, 0}}));
    // The none channel alone is written as a blank, which reads back as the same set.
    const input blank(" ");
    EXPECT_EQ(blank.channels(), channels{channel()});
    EXPECT_EQ(blank.to_string(), " ");
    EXPECT_EQ(input(blank.to_string()), blank);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Input, UnescapedBlankSplitsAKeyName) {
    const corvane::test::log_capture log;
    const input in("key.Left Shift");
    // Without the escape, "key.Left" parses as the left arrow key and "Shift" on its own fails and
    // is logged, while a none channel also appears in the set.
    EXPECT_EQ(in.channels(), (channels{channel(), {channel::key, 0, SDLK_LEFT, 0}}));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Unable to parse raw input channel: 'Shift'."});
}

TEST_F(Input, WritesToStreams) {
    std::ostringstream out;
    out << input("joy0.b1 key.A");
    EXPECT_EQ(out.str(), "key.A joy0.b1");
}

TEST(InputSet, AddsAndRemovesWholeChannels) {
    input in(channel(channel::mouse_button, 0, 1, 0));
    in.add(channel(channel::joystick_button, 0, 2, 0));
    // Adding a channel that is already present keeps a single copy.
    in.add(channel(channel::joystick_button, 0, 2, 0));
    in.add(channel(channel::key, 0, 'x', 0));
    EXPECT_EQ(in.channels(), (channels{{channel::key, 0, 'x', 0},
                                       {channel::mouse_button, 0, 1, 0},
                                       {channel::joystick_button, 0, 2, 0}}));
    EXPECT_TRUE(in.contains(channel(channel::mouse_button, 0, 1, 0)));
    in.remove(channel(channel::mouse_button, 0, 1, 0));
    // Removing a channel that is not in the set does nothing.
    in.remove(channel(channel::mouse_button, 0, 5, 0));
    EXPECT_FALSE(in.contains(channel(channel::mouse_button, 0, 1, 0)));
    EXPECT_EQ(in.channels().size(), 2u);
}

TEST(InputSet, UnionAndDifference) {
    input a;
    a.add_keysym('a');
    a.add_jbutton(0, 1);
    input b;
    b.add_jbutton(0, 1);
    b.add_mbutton(3);
    // The shared joystick button is counted once, giving three channels.
    a |= b;
    EXPECT_EQ(a.channels().size(), 3u);
    a -= b;
    EXPECT_EQ(a.channels(), channels{channel(channel::key, 0, 'a', 0)});
}

TEST(InputSet, WithItselfUnionKeepsAndDifferenceEmpties) {
    input a;
    a.add_keysym('a');
    a.add_jbutton(0, 1);
    const input before = a;
    // Using the same object on both sides checks aliasing: union leaves it unchanged and
    // difference empties it.
    a |= a;
    EXPECT_EQ(a, before);
    a -= a;
    EXPECT_TRUE(a.channels().empty());
}

TEST(InputSet, ByNumberOperations) {
    input in;
    in.add_keysym('q');
    EXPECT_TRUE(in.contains_keysym('q'));
    in.remove_keysym('q');
    EXPECT_FALSE(in.contains_keysym('q'));

    in.add_mbutton(2);
    EXPECT_TRUE(in.contains(channel(channel::mouse_button, 0, 2, 0)));
    EXPECT_TRUE(in.contains_mbutton(2));
    in.remove_mbutton(2);
    EXPECT_FALSE(in.contains_mbutton(2));

    in.add_jbutton(1, 4);
    EXPECT_TRUE(in.contains(channel(channel::joystick_button, 1, 4, 0)));
    // Joystick buttons are matched by joystick number as well as button number.
    EXPECT_FALSE(in.contains_jbutton(0, 4));
    in.remove_jbutton(1, 4);
    EXPECT_FALSE(in.contains_jbutton(1, 4));
    EXPECT_TRUE(in.channels().empty());
}

TEST(InputSet, AxisHoldsOneSign) {
    input in;
    // add_jaxis keeps one digital channel per axis, so a new sign replaces the old one and 0
    // removes it; a value of 2 adds nothing.
    in.add_jaxis(0, 1, 1);
    EXPECT_EQ(in.get_jaxis_sign(0, 1), 1);
    in.add_jaxis(0, 1, -1);
    EXPECT_EQ(in.get_jaxis_sign(0, 1), -1);
    EXPECT_EQ(in.channels(), channels{channel(channel::joystick_axis_digital, 0, 1, -1)});
    in.add_jaxis(0, 1, 0);
    EXPECT_TRUE(in.channels().empty());
    in.add_jaxis(0, 1, 2);
    EXPECT_TRUE(in.channels().empty());

    // Both signs added as whole channels cancel out.
    in.add(channel(channel::joystick_axis_digital, 0, 2, 1));
    // After both signs are added as whole channels, get_jaxis_sign reports 0, and remove_jaxis
    // drops the digital channels but leaves the stepped one.
    in.add(channel(channel::joystick_axis_digital, 0, 2, -1));
    in.add(channel(channel::joystick_axis_stepped, 0, 2, 1));
    EXPECT_EQ(in.get_jaxis_sign(0, 2), 0);
    in.remove_jaxis(0, 2);
    EXPECT_EQ(in.channels(), channels{channel(channel::joystick_axis_stepped, 0, 2, 1)});
}

TEST(InputSet, HatDirections) {
    input in;
    in.add_jhat(0, 0, 1);
    in.add_jhat(0, 0, 8);
    // 6 has two direction bits; get_jhat then gives 9, which is 1 plus 8, so nothing was added for
    // it.
    in.add_jhat(0, 0, 6);
    in.add_jhat(0, 1, 2);
    EXPECT_EQ(in.get_jhat(0, 0), 9);
    EXPECT_FALSE(in.contains_jhat(0, 0, 2));
    // contains_jhat is true when its mask shares any bit with the held directions: 10 and 9 share
    // 8, while 2, 6 and 0xF0 share none.
    EXPECT_TRUE(in.contains_jhat(0, 0, 10));
    EXPECT_FALSE(in.contains_jhat(0, 0, 0xF0));
    EXPECT_FALSE(in.contains_jhat(0, 0, 6));
    in.remove_jhat(0, 0, 8);
    EXPECT_EQ(in.get_jhat(0, 0), 1);
    // Hat 1 keeps its own directions.
    EXPECT_EQ(in.get_jhat(0, 1), 2);
}

class InputRead : public corvane::test::SdlTest {};

TEST_F(InputRead, StrongestChannelAndNeverBelowZero) {
    // An empty set reads 0.
    EXPECT_EQ(input().read(), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 1, 0);
    ASSERT_GE(device, 0);
    // The input system must be alive for joystick_list to hold the opened virtual joystick.
    const input_system inputs;
    SDL_Joystick* joystick = joystick_list::get(device);
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, -20000), 0);
    // The update makes the virtual axis position visible to polling.
    SDL_JoystickUpdate();

    input in(channel(channel::joystick_axis_range, 0, 0, 0));
    // The range channel reads -20000, but read never goes below zero, so it gives 0.
    EXPECT_EQ(in.read(), 0);
    in.add(channel(channel::joystick_axis_stepped, 0, 0, -1));
    // At -20000 the negative stepped channel is at step 1; the negative digital channel added next
    // also reads 1, so the strongest value stays 1.
    EXPECT_EQ(in.read(), 1);
    in.add_jaxis(0, 0, -1);
    EXPECT_EQ(in.read(), 1);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, 30000), 0);
    SDL_JoystickUpdate();
    // At 30000 the negative channels drop to 0, and the raw range value is the strongest.
    EXPECT_EQ(in.read(), 30000);
}

} // namespace
} // namespace corvane
