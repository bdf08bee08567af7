/*
 * Checks list_object: appending and length through call_method, the bracketed text form for nested
 * and self-containing lists, refusal of other method names, zero-based subscripts, and release of
 * held items when the list goes.
 */
#include "game/script/list_object.h"

#include "expect_error.h"
#include "game/script/scripting_error.h"
#include "probe_object.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane::tessera {
namespace {

// Builds a list held by a ptr; the default argument gives an empty list.
ptr<list_object> make_list(value_vector items = {}) {
    return ptr<list_object>(new list_object(std::move(items)));
}

TEST(ListObject, AppendAndLength) {
    const auto list = make_list();
    // append adds every argument in order and returns the integer 0, and length ignores its
    // arguments.
    EXPECT_EQ(list->call_method(qstring("append"), {1, "x"}), value(0));
    EXPECT_EQ(list->to_string(), "[1, x]");
    EXPECT_EQ(list->call_method(qstring("length"), {7}).to_int(), 2);
    // With no arguments, append adds nothing.
    list->call_method(qstring("append"), {});
    EXPECT_EQ(list->to_string(), "[1, x]");
}

TEST(ListObject, TextForms) {
    EXPECT_EQ(make_list()->to_string(), "[]");
    EXPECT_EQ(make_list({-3, make_list({"a", make_list()})})->to_string(), "[-3, [a, []]]");
}

TEST(ListObject, OtherMethodsAreRefused) {
    corvane::test::expect_error<scripting_error>([] { make_list({1})->call_method(qstring("sort"), {}); },
                                        "Cannot call method: sort on [1]");
}

TEST(ListObject, SubscriptsCountFromZeroOnly) {
    const auto list = make_list({10, 20});
    EXPECT_EQ(list->get_item(1), value(20));
    // Both -1 and the size 2 fall outside, and the error comes from the vector's at, so a negative
    // index does not count from the end.
    for (const int index : {-1, 2})
        corvane::test::expect_error<std::out_of_range>([&] { list->get_item(index); }, "vector::at out of range");
    // A string subscript is refused even when its text is a number.
    corvane::test::expect_error<scripting_error>([&] { list->get_item("0"); }, "object not convertible to int");
}

TEST(ListObject, ReleasesItsItemsWithItself) {
    int deaths = 0;
    // The temporary list is dropped at the end of this statement, so both probes must be deleted
    // by the next line.
    make_list({ptr<object>(new corvane::test::probe_object(deaths)), ptr<object>(new corvane::test::probe_object(deaths))});
    EXPECT_EQ(deaths, 2);
}

TEST(ListObject, ACycleStopsItsTextForm) {
    const auto outer = make_list({1});
    const auto inner = make_list({outer});
    outer->append(inner);
    outer->append(outer);
    // A list that is already being printed shows as [...]. That is why outer's last item prints
    // this way, and why inner, shown inside outer, prints as [[...]].
    EXPECT_EQ(outer->to_string(), "[1, [[...]], [...]]");
    EXPECT_EQ(inner->to_string(), "[[1, [...], [...]]]");
    // A value holding a list is not equal to a string with the same text.
    EXPECT_FALSE(value("[1, [[...]], [...]]") == value(inner));
    // A list seen twice but not inside itself prints in full each time.
    const auto shared = make_list({2});
    EXPECT_EQ(make_list({shared, shared})->to_string(), "[[2], [2]]");
    // Clearing outer breaks the cycle; without it outer and inner would keep each other alive.
    outer->clear();
}

} // namespace
} // namespace corvane::tessera
