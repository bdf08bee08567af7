/*
 * Checks the two-way mapping between scancode numbers and their names. Table entries give fixed
 * names. Any other number gets the form "_N", and asking for that name logs an error line. Reading
 * accepts table names and "_N" forms silently, but returns 0 with an error line for anything else,
 * including "UNKNOWN". The last test walks a wide range of numbers through both functions to show
 * that every nonzero value survives the trip.
 */
#include "core/input/scancode_names.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// These table samples must map both ways without a single log line.
TEST(ScancodeNames, NamesScancodesOfTheTable) {
    const corvane::test::log_capture log;
    const struct {
        int scancode;
        const char* name;
    } cases[] = {{0, "UNKNOWN"},    {4, "A"},
                 {29, "Z"},         {39, "0"},
                 {40, "RETURN"},    {83, "NUMLOCKCLEAR"},
                 {133, "KP_COMMA"}, {221, "KP_HEXADECIMAL"},
                 {224, "LCTRL"},    {284, "APP2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(get_scancode_name(c.scancode).str(), c.name) << c.scancode;
        // Scancode 0 is named "UNKNOWN", but reading that name gives 0 through the error path, so
        // it is left out here.
        if (c.scancode != 0) {
            EXPECT_EQ(get_scancode_from_name(qstring(c.name)), c.scancode) << c.name;
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(ScancodeNames, TableHoldsTheFixedNamesOnly) {
    const corvane::test::log_capture log;
    int named = 0;
    // This counts the numbers in -10..599 whose name is not of the "_N" form, that is, the table
    // entries; the test expects exactly 241 of them.
    for (int scancode = -10; scancode < 600; ++scancode)
        named += get_scancode_name(scancode).str()[0] != '_';
    EXPECT_EQ(named, 241);
    // Gaps between the enumerators and SDL's later scancodes have numeric names.
    for (const int unnamed : {1, 3, 130, 132, 165, 175, 222, 223, 232, 256, 285, 286})
        EXPECT_EQ(get_scancode_name(unnamed).str(), "_" + std::to_string(unnamed));
}

// One error line is written per unnamed lookup, in call order, and a negative number keeps its
// sign in the name.
TEST(ScancodeNames, UnnamedScancodeGetsNumericNameAndErrorLine) {
    const corvane::test::log_capture log;
    EXPECT_EQ(get_scancode_name(285).str(), "_285");
    EXPECT_EQ(get_scancode_name(-5).str(), "_-5");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"No scancode name for scancode 285.",
                                                     "No scancode name for scancode -5."}));
    EXPECT_EQ(log.count(log_level::error), 2u);
}

// Numeric names accept a sign and leading zeros, and INT_MIN still fits; none of these readings
// logs anything.
TEST(ScancodeNames, NumericNamesReadSilently) {
    const corvane::test::log_capture log;
    EXPECT_EQ(get_scancode_from_name(qstring("_285")), 285);
    EXPECT_EQ(get_scancode_from_name(qstring("_-1")), -1);
    EXPECT_EQ(get_scancode_from_name(qstring("_+7")), 7);
    EXPECT_EQ(get_scancode_from_name(qstring("_007")), 7);
    EXPECT_EQ(get_scancode_from_name(qstring("_0")), 0);
    EXPECT_EQ(get_scancode_from_name(qstring("_-2147483648")), -2147483648);
    EXPECT_TRUE(log.lines.empty());
}

TEST(ScancodeNames, UnknownNamesGiveZeroWithOneErrorLine) {
    // Each of these gives 0 with one error line quoting the name. Names are case-sensitive ("a").
    // "_N" rejects trailing letters, spaces, a missing number and values beyond int, such as
    // "_2147483648", one past INT_MAX.
    for (const char* name :
         {"UNKNOWN", "a", "", "_12a", "_99999999999", "_", "_-", "_ 1", "A ", "_2147483648"}) {
        const corvane::test::log_capture log;
        EXPECT_EQ(get_scancode_from_name(qstring(name)), 0) << name;
        EXPECT_EQ(log.lines, (decltype(log.lines){
                                 {log_level::error, "Unrecognized scancode: '" + std::string(name) + "'."}}));
    }
}

// Unnamed numbers go out and back through their "_N" form. ASSERT stops at the first number that
// fails.
TEST(ScancodeNames, EveryScancodeButZeroReadsBack) {
    const corvane::test::log_capture log;
    for (int scancode = -300; scancode <= 600; ++scancode)
        if (scancode != 0) {
            ASSERT_EQ(get_scancode_from_name(get_scancode_name(scancode)), scancode);
        }
    // Zero reads back as 0 only because failures also return 0, which is why the error message is
    // expected in the log.
    EXPECT_EQ(get_scancode_from_name(get_scancode_name(0)), 0);
    EXPECT_TRUE(log.contains("Unrecognized scancode: 'UNKNOWN'."));
}

} // namespace
} // namespace corvane
