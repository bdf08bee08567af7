/*
 * Checks how raw_input_channel turns text into its four fields (kind, device, index, detail),
 * prints them back with to_string, and phrases them for display in text or symbol style. It also
 * checks hat direction names, the per-kind predicates and the ordering of channels. Most tests use
 * the SdlTest fixture, because key names are looked up through SDL. A log_capture records which
 * error lines parsing and printing write. The main table parses each form, checks the fields, the
 * printed and presented text, and that parsing the printed form gives an equal channel again.
 */
#include "core/input/raw_input_channel.h"

#include "core/input/sdl_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <string>
#include <tuple>
#include <vector>

namespace corvane {
namespace {

using channel = raw_input_channel;

// Packs the four accessors into one tuple, so EXPECT_EQ compares every field at once and prints
// each field's value on a mismatch.
std::tuple<int, int, int, int> fields(const channel& c) {
    return {c.kind(), c.device(), c.index(), c.detail()};
}

// Each test gets a running SDL with video and joystick started, and checks afterwards that no
// guard is left alive.
class RawInputChannel : public corvane::test::SdlTest {};

// One row of the parse table: the input text, the channel it must yield, its canonical printed
// form, and its text-style phrase.
struct parse_case {
    const char* text;
    channel expected;
    const char* printed;
    const char* phrase;
};

TEST_F(RawInputChannel, ParsesPrintsAndPresentsEveryForm) {
    // The rows show several rules. Leading signs and zeros are accepted but dropped on printing
    // ("joy+007.b03" becomes "joy7.b3"). A bare key name such as "Space" or "a" parses as a key
    // and prints with the "key." prefix under SDL's spelling. Device and index take the full int
    // range. Mouse buttons 1 to 3 have names, while higher ones are presented by number.
    const parse_case cases[] = {
        {"joy0.a1", {channel::joystick_axis_range, 0, 1, 0}, "joy0.a1", "joystick 0 axis 1"},
        {"joy0.a1+", {channel::joystick_axis_digital, 0, 1, 1}, "joy0.a1+", "joystick 0 axis 1 postive"},
        {"joy0.a1-", {channel::joystick_axis_digital, 0, 1, -1}, "joy0.a1-", "joystick 0 axis 1 negative"},
        {"joy0.a1-s",
         {channel::joystick_axis_stepped, 0, 1, -1},
         "joy0.a1-s",
         "joystick 0 axis 1 negative (stepped)"},
        {"joy0.a1+s",
         {channel::joystick_axis_stepped, 0, 1, 1},
         "joy0.a1+s",
         "joystick 0 axis 1 postive (stepped)"},
        // Without a sign a stepped axis means its positive half, and prints so.
        {"joy0.a1s",
         {channel::joystick_axis_stepped, 0, 1, 1},
         "joy0.a1+s",
         "joystick 0 axis 1 postive (stepped)"},
        {"joy0.h0.12", {channel::joystick_hat, 0, 0, 12}, "joy0.h0.12", "joystick 0 hat 0 left down"},
        {"joy3.h1.1", {channel::joystick_hat, 3, 1, 1}, "joy3.h1.1", "joystick 3 hat 1 up"},
        {"joy-1.b2", {channel::joystick_button, -1, 2, 0}, "joy-1.b2", "joystick -1 button 2"},
        {"joy+007.b03", {channel::joystick_button, 7, 3, 0}, "joy7.b3", "joystick 7 button 3"},
        {"joy2147483647.a-2147483648",
         {channel::joystick_axis_range, 2147483647, -2147483648, 0},
         "joy2147483647.a-2147483648",
         "joystick 2147483647 axis -2147483648"},
        {"mouse.b1", {channel::mouse_button, 0, 1, 0}, "mouse.b1", "left mouse"},
        {"mouse.b+2", {channel::mouse_button, 0, 2, 0}, "mouse.b2", "middle mouse"},
        {"mouse.b3", {channel::mouse_button, 0, 3, 0}, "mouse.b3", "right mouse"},
        {"mouse.b9", {channel::mouse_button, 0, 9, 0}, "mouse.b9", "mouse button 9"},
        {"key.Space", {channel::key, 0, SDLK_SPACE, 0}, "key.Space", "Space"},
        {"Space", {channel::key, 0, SDLK_SPACE, 0}, "key.Space", "Space"},
        {"key.Left Shift", {channel::key, 0, SDLK_LSHIFT, 0}, "key.Left Shift", "Left Shift"},
        {"key.A", {channel::key, 0, SDLK_a, 0}, "key.A", "A"},
        {"a", {channel::key, 0, SDLK_a, 0}, "key.A", "A"},
        {"key.\u00e9", {channel::key, 0, 0xE9, 0}, "key.\u00e9", "\u00e9"},
        {"key.Keypad 1", {channel::key, 0, SDLK_KP_1, 0}, "key.Keypad 1", "Keypad 1"},
        {"raw_key.A", {channel::raw_key, 0, 4, 0}, "raw_key.A", "A"},
        {"raw_key.LSHIFT", {channel::raw_key, 0, SDL_SCANCODE_LSHIFT, 0}, "raw_key.LSHIFT", "Left Shift"},
    };
    // One capture spans the whole loop, so an error logged by any row fails the check after the
    // loop rather than that row.
    const corvane::test::log_capture log;
    for (const parse_case& c : cases) {
        const channel parsed(c.text);
        EXPECT_EQ(fields(parsed), fields(c.expected)) << c.text;
        EXPECT_EQ(parsed.to_string(), c.printed) << c.text;
        EXPECT_EQ(parsed.to_presentation_string(channel::text), c.phrase) << c.text;
        // Round trip: parsing the canonical printed form must give a channel equal to the parsed
        // one.
        EXPECT_EQ(channel(parsed.to_string()), parsed) << c.text;
    }
    EXPECT_EQ(log.count(log_level::error), 0u);
}

// Scancode 300 has no table name. Reading "_300" is silent, and printing falls back to the same
// numeric form.
TEST_F(RawInputChannel, RawKeyWithoutNameUsesNumber) {
    const corvane::test::log_capture log;
    const channel parsed("raw_key._300");
    EXPECT_EQ(fields(parsed), std::make_tuple(int(channel::raw_key), 0, 300, 0));
    EXPECT_EQ(parsed.to_string(), "raw_key._300");
    // Exactly one line is expected, and it comes from the to_string call above. The parse before
    // it writes nothing.
    EXPECT_EQ(log.texts(), std::vector<std::string>{"No scancode name for scancode 300."});
    EXPECT_EQ(channel(parsed.to_string()), parsed);
}

// Each malformed text must give the default channel and exactly one error line quoting it. The
// list covers surrounding spaces, a missing number, the controller forms, a digit after an axis
// sign, a device one past INT_MAX, a hat without a direction, an unknown letter, wrong-case
// prefixes, an empty or unknown key name, and a raw key numbered zero.
TEST_F(RawInputChannel, UnparsableTextsGiveNoneWithOneErrorLine) {
    for (const char* text :
         {"joy0.b2 ", " joy0.b2", "mouse.b", "controller0.b.a", "controller 0 a", "joy0.a1-5",
          "joy2147483648.b1", "joy0.h1", "joy0.x1", "Joy0.b1", "mouse.B1", "key.", "key.NoSuchKey",
          // Overlong UTF-8 for 'A' and 'C', whose names would read back as 'a' and 'c'.
          "key.\xC1\x81", "\xC1\x43", "\xE0\x81\x81", "raw_key._0"}) {
        // A fresh capture for each text keeps every text's lines apart.
        const corvane::test::log_capture log;
        EXPECT_EQ(channel(text), channel()) << text;
        EXPECT_EQ(log.lines, (decltype(log.lines){{log_level::error, "Unable to parse raw input channel: '" +
                                                                         std::string(text) + "'."}}));
    }
}

// "UNKNOWN" is the table name of scancode 0, yet reading it fails. The scancode lookup logs first,
// then the channel parse logs its own failure, in that order.
TEST_F(RawInputChannel, UnknownRawKeyLogsTwoErrorLines) {
    const corvane::test::log_capture log;
    EXPECT_EQ(channel("raw_key.UNKNOWN"), channel());
    EXPECT_EQ(log.texts(log_level::error),
              (std::vector<std::string>{"Unrecognized scancode: 'UNKNOWN'.",
                                        "Unable to parse raw input channel: 'raw_key.UNKNOWN'."}));
}

// Empty text is the one input that gives the default channel without any log line, and the default
// channel prints empty in both styles.
TEST_F(RawInputChannel, EmptyTextIsNoneSilently) {
    const corvane::test::log_capture log;
    const channel none("");
    EXPECT_EQ(none, channel());
    EXPECT_EQ(none.to_string(), "");
    EXPECT_EQ(none.to_presentation_string(channel::symbols), "");
    EXPECT_TRUE(log.lines.empty());
}

// Controller buttons print by SDL's button name, or by number when there is none (99, -1). Their
// printed forms do not parse back, because reparsing gives the default channel.
TEST_F(RawInputChannel, ControllerButtonsPrintByNameOrNumber) {
    const struct {
        channel c;
        const char* printed;
        const char* phrase;
    } cases[] = {
        {{channel::controller_button, 0, SDL_CONTROLLER_BUTTON_A, 0}, "controller0.b.a", "controller 0 a"},
        {{channel::controller_button, 2, SDL_CONTROLLER_BUTTON_START, 0},
         "controller2.b.start",
         "controller 2 start"},
        {{channel::controller_button, 0, 99, 0}, "controller0.b.99", "controller 0 99"},
        {{channel::controller_button, 0, -1, 0}, "controller0.b.-1", "controller 0 -1"},
    };
    // This capture holds the parse errors from the reparse in the loop, and the test does not
    // inspect them.
    const corvane::test::log_capture log;
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.to_string(), c.printed);
        EXPECT_EQ(c.c.to_presentation_string(channel::text), c.phrase);
        EXPECT_EQ(channel(c.c.to_string()), channel());
    }
}

TEST_F(RawInputChannel, KindsWithoutTextPrintEmpty) {
    // Kind 13 and kind -1 lie outside the enumerators, and they print empty in the same way as
    // none and the three controller axis kinds.
    for (const int kind : std::initializer_list<int>{channel::none, channel::controller_axis_digital,
                                                     channel::controller_axis_stepped,
                                                     channel::controller_axis_range, 13, -1}) {
        // The nonzero fields make sure the empty output comes from the kind, not from zeroed
        // fields.
        const channel c(kind, 1, 2, 1);
        EXPECT_EQ(c.to_string(), "") << kind;
        EXPECT_EQ(c.to_presentation_string(channel::text), "") << kind;
    }
}

// The integer constructor stores fields as given, without normalising them. Among the values shown
// here, only detail 1 prints as the positive half; 0 and 5 both print as negative.
TEST_F(RawInputChannel, ChannelsFromIntegersStayUnchecked) {
    const channel axis(channel::joystick_axis_digital, 0, 1, 0);
    EXPECT_EQ(axis.detail(), 0);
    EXPECT_EQ(axis.to_string(), "joy0.a1-");
    EXPECT_EQ(axis.to_presentation_string(channel::text), "joystick 0 axis 1 negative");
    EXPECT_EQ(channel(channel::joystick_axis_stepped, 0, 1, 5).to_string(), "joy0.a1-s");
}

// A raw key is presented by SDL's key name for its scancode. A negative scancode, or
// SDL_NUM_SCANCODES (one past the last), gives empty text.
TEST_F(RawInputChannel, RawKeyIsPresentedByTheKeyOnItsScancode) {
    EXPECT_EQ(channel(channel::raw_key, 0, SDL_SCANCODE_RETURN, 0).to_presentation_string(channel::text),
              "Return");
    EXPECT_EQ(channel(channel::raw_key, 0, -4, 0).to_presentation_string(channel::text), "");
    EXPECT_EQ(channel(channel::raw_key, 0, SDL_NUM_SCANCODES, 0).to_presentation_string(channel::text), "");
}

// Hat directions are bit sets: 1 up, 2 right, 4 down, 8 left. A single bit, or two neighbouring
// bits, has a name; for example, 12 = 4 + 8 is "left down". Opposite or three-bit mixes such as 5,
// 7, 10, 11 and 13 are undefined, and so are -1 and 255.
TEST(RawInputChannelHat, DirectionNamesInBothStyles) {
    const struct {
        int direction;
        const char* text;
        const char* symbol;
    } cases[] = {{0, "centered", "centered"}, {1, "up", "\u2191"},    {2, "right", "\u2192"},
                 {3, "right up", "\u2197"},   {4, "down", "\u2193"},  {5, "undefined", "?"},
                 {6, "right down", "\u2198"}, {7, "undefined", "?"},  {8, "left", "\u2190"},
                 {9, "left up", "\u2196"},    {10, "undefined", "?"}, {11, "undefined", "?"},
                 {12, "left down", "\u2199"}, {13, "undefined", "?"}, {-1, "undefined", "?"},
                 {255, "undefined", "?"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(get_hat_dir_name(c.direction, channel::text), c.text) << c.direction;
        EXPECT_STREQ(get_hat_dir_name(c.direction, channel::symbols), c.symbol) << c.direction;
        // A style value outside the two named ones gets the symbol names.
        EXPECT_STREQ(get_hat_dir_name(c.direction, static_cast<channel::presentation_style>(2)), c.symbol);
    }
}

// The same hat channel differs only in how its direction is written.
TEST(RawInputChannelHat, PresentedWithArrows) {
    const channel hat(channel::joystick_hat, 0, 0, 12);
    EXPECT_EQ(hat.to_presentation_string(channel::symbols), "joystick 0 hat 0 \u2199");
    EXPECT_EQ(hat.to_presentation_string(channel::text), "joystick 0 hat 0 left down");
}

// The table shows kinds 1 to 8 as digital, 9 and 10 as stepped and 11 and 12 as range. The
// joystick kinds are 4, 5, 6, 9 and 11, and the gamepad kinds are 7, 8, 10 and 12. Kinds 1 to 3
// are digital without being either, and 0, 13 and -1 match nothing.
TEST(RawInputChannelKinds, PredicatesByKind) {
    // digital, stepped, range, joystick, gamepad
    const std::tuple<int, bool, bool, bool, bool, bool> cases[] = {
        {0, false, false, false, false, false},  {1, true, false, false, false, false},
        {2, true, false, false, false, false},   {3, true, false, false, false, false},
        {4, true, false, false, true, false},    {5, true, false, false, true, false},
        {6, true, false, false, true, false},    {7, true, false, false, false, true},
        {8, true, false, false, false, true},    {9, false, true, false, true, false},
        {10, false, true, false, false, true},   {11, false, false, true, true, false},
        {12, false, false, true, false, true},   {13, false, false, false, false, false},
        {-1, false, false, false, false, false},
    };
    for (const auto& [kind, digital, stepped, range, joystick, gamepad] : cases) {
        // Only the kind is varied, so the predicates must depend on kind alone.
        const channel c(kind, 0, 0, 0);
        EXPECT_EQ(c.is_digital(), digital) << kind;
        EXPECT_EQ(c.is_stepped(), stepped) << kind;
        EXPECT_EQ(c.is_range(), range) << kind;
        EXPECT_EQ(c.is_joystick(), joystick) << kind;
        EXPECT_EQ(c.is_gamepad(), gamepad) << kind;
    }
}

// The order is lexicographic over kind, device, index, then detail. A negative device sorts before
// device 0, and the default channel equals all zeros.
TEST(RawInputChannelOrder, ByKindThenDeviceIndexAndDetail) {
    // Device is compared before index, so (4, 0, 3) sorts before (4, 1, 0) even though its index
    // is larger.
    EXPECT_LT(channel(4, 0, 3, 0), channel(4, 1, 0, 0));
    EXPECT_LT(channel(6, 0, 1, -1), channel(6, 0, 1, 1));
    EXPECT_LT(channel(1, 5, 5, 5), channel(2, 0, 0, 0));
    EXPECT_LT(channel(4, -1, 9, 9), channel(4, 0, 0, 0));
    EXPECT_FALSE(channel(4, 0, 3, 0) < channel(4, 0, 3, 0));
    EXPECT_EQ(channel(4, 0, 3, 0), channel(4, 0, 3, 0));
    EXPECT_NE(channel(4, 0, 3, 0), channel(4, 0, 3, 1));
    EXPECT_EQ(channel(), channel(0, 0, 0, 0));
}

} // namespace
} // namespace corvane
