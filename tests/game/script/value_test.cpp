/*
 * Tests value semantics: a default value is the integer 0, and a null object equals 0. Equality
 * between a string and another value depends on which side the string is on, and lists compare by
 * identity. Misusing an object throws fixed texts, log formats print the text form, and copies
 * share one reference-counted object.
 */
#include "game/script/value.h"

#include "expect_error.h"
#include "game/script/list_object.h"
#include "game/script/scripting_error.h"
#include "game/script/string_object.h"
#include "probe_object.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane::tessera {
namespace {

ptr<list_object> new_list(value_vector items = {}) {
    return ptr<list_object>(new list_object(std::move(items)));
}

TEST(Value, IntegersCompareByNumber) {
    EXPECT_TRUE(value() == value(0));
    EXPECT_FALSE(value(5) == value(6));
    EXPECT_TRUE(value(ptr<object>()) == value(0));
    EXPECT_TRUE(value().is_int());
}

TEST(Value, TextFormOfNumbers) {
    const struct {
        int n;
        const char* text;
    } rows[] = {{0, "0"}, {-7, "-7"}, {42, "42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& r : rows)
        EXPECT_EQ(value(r.n).to_string(), r.text);
}

TEST(Value, StringEqualityIsNotSymmetric) {
    // With a string on the left, the right side is compared by its text form, so "5" equals 5 and
    // "[1, 2]" equals that list; with a number on the left, the string is not equal.
    EXPECT_TRUE(value("5") == value(5));
    EXPECT_FALSE(value(5) == value("5"));
    EXPECT_TRUE(value("ab") == value("ab"));
    EXPECT_FALSE(value("ab") == value("abc"));
    EXPECT_TRUE(value("[1, 2]") == value(new_list({1, 2})));
}

TEST(Value, ListsAreEqualOnlyToThemselves) {
    const value a(new_list({1}));
    EXPECT_TRUE(a == a);
    // Equal items are not enough: two distinct list objects are unequal.
    EXPECT_FALSE(a == value(new_list({1})));
    EXPECT_FALSE(a == value(0));
}

TEST(Value, ObjectMisuseThrowsFixedTexts) {
    const value text("x");
    corvane::test::expect_error<scripting_error>([&] { (void)text.to_int(); }, "object not convertible to int");
    corvane::test::expect_error<scripting_error>([] { value(3).set_attribute(qstring("hp"), 1); },
                                        "Cannot set attribute of number");
}

TEST(Value, LogFormatsPrintTheTextForm) {
    corvane::test::log_capture capture;
    log(log_level::error, "%s and %s", value(-3), value("x"));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"-3 and x"});
}

TEST(Value, CopiesShareTheObject) {
    int deaths = 0;
    {
        const value a(ptr<object>(new corvane::test::probe_object(deaths)));
        const value b = a;
        EXPECT_EQ(a.to_object_ptr(), b.to_object_ptr());
        // Two values hold the object, so its count is 2; when both leave the scope the probe
        // counts one destruction.
        EXPECT_EQ(a.to_object_ptr()->ref_count(), 2);
        EXPECT_EQ(b.number(), 0);
    }
    EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace corvane::tessera
