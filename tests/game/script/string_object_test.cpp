/*
 * Tests the object side of string values: adding two strings builds a third object and leaves both
 * operands unchanged, while adding a number, reading an item or calling a method throws
 * scripting_error with a fixed text.
 */
#include "game/script/string_object.h"

#include "expect_error.h"
#include "game/script/scripting_error.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

TEST(StringObject, AddingJoinsIntoANewString) {
    const value ab("ab");
    const value cd("cd");
    const value sum = ab.to_object_ptr()->add(cd);
    EXPECT_EQ(sum.to_string(), "abcd");
    // Comparing the object pointers shows the sum is a new object, not the left operand grown in
    // place.
    EXPECT_NE(sum.to_object_ptr(), ab.to_object_ptr());
    EXPECT_EQ(ab.to_string(), "ab");
    EXPECT_EQ(cd.to_string(), "cd");
    corvane::test::expect_error<scripting_error>([&] { ab.to_object_ptr()->add(1); },
                                        "Addition between string and other not defined");
}

TEST(StringObject, HasNoMethodsOrItems) {
    const value s("abc");
    corvane::test::expect_error<scripting_error>([&] { s.to_object_ptr()->get_item(0); }, "Not a sequence");
    corvane::test::expect_error<scripting_error>([&] { s.to_object_ptr()->call_method(qstring(411), {}); },
                                        "Cannot call method: length on abc");
    EXPECT_EQ(s.to_string(), "abc");
}

} // namespace
} // namespace corvane::tessera
