/*
 * Checks the ownership rules of value. Moving hands over the held array itself, and a moved-from
 * array or object reads as empty and can still be used. Copies share nothing with the original, so
 * editing one leaves the other unchanged.
 */
#include "core/sser/value.h"
#include "sser_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvane::sser {
namespace {

value nested_sample() {
    object o;
    o[qstring("list")] = array{1, "two", array{3}};
    o[qstring("empty")] = object();
    return value(array{o, true});
}

TEST(sser_value, moving_hands_the_nested_container_over) {
    value from = nested_sample();
    // The address of the held array is kept to show that move construction and move assignment
    // reuse that array instead of copying it.
    const array* held = &boost::get<array>(from);
    value to = std::move(from);
    EXPECT_EQ(&boost::get<array>(to), held);
    value assigned;
    assigned = std::move(to);
    EXPECT_EQ(&boost::get<array>(assigned), held);
    EXPECT_EQ(assigned, nested_sample());
}

TEST(sser_value, a_moved_from_container_reads_empty_and_can_be_filled_again) {
    value a = array{1, 2};
    value o = object{{qstring("k"), 1}};
    const value keep_a = std::move(a);
    const value keep_o = std::move(o);
    // The moved-from values still hold their own kind of container, only empty, so the get<array>
    // and get<object> calls below succeed.
    EXPECT_EQ(a, value(array()));
    EXPECT_EQ(o, value(object()));
    const value copy_of_moved = a;
    EXPECT_EQ(copy_of_moved, value(array()));
    boost::get<array>(a).push_back(5);
    boost::get<object>(o)[qstring("j")] = 2;
    EXPECT_EQ(a, value(array{5}));
    EXPECT_EQ(o, value(object{{qstring("j"), 2}}));
    a = keep_a;
    EXPECT_EQ(a, value(array{1, 2}));
}

TEST(sser_value, copies_are_deep) {
    const value original = nested_sample();
    value copy = original;
    boost::get<array>(copy).push_back(7);
    // The edits reach two levels down into the copy; the original must still equal a fresh sample.
    auto& inner = boost::get<object>(boost::get<array>(copy)[0]);
    boost::get<array>(inner[qstring("list")]).clear();
    EXPECT_EQ(original, nested_sample());
    EXPECT_NE(copy, original);
}

} // namespace
} // namespace corvane::sser
