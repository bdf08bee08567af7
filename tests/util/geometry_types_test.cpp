/*
 * Checks the small geometry types: componentwise arithmetic, conversion and printing of fixed-size
 * vectors, and integer boxes whose maximum is exclusive, with their emptiness, containment and
 * intersection. It also checks multi_array storage, resizing and size validation. The layout
 * checks agree with rows packed one after another: element (x, y) sits at (y - min.y) * y_stride +
 * (x - min.x), so in a 3 x 2 array (2, 1) lands at 1 * 3 + 2 = 5.
 */
#include "util/multi_array.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

// Formats any value through its operator<<, so printed forms can be compared as plain strings.
template <typename T> std::string text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(GeometryTypes, VectorsAreComponentwise) {
    const vector<int, 2> a(3, -4), b(1, 2);
    EXPECT_EQ(a + b, (vector<int, 2>(4, -2)));
    EXPECT_EQ(a - b, (vector<int, 2>(2, -6)));
    EXPECT_EQ(a * 2, (vector<int, 2>(6, -8)));
    // Multiplying two vectors is componentwise, (3 * 1, -4 * 2), not a dot product.
    EXPECT_EQ(a * b, (vector<int, 2>(3, -8)));
    EXPECT_EQ(-a, (vector<int, 2>(-3, 4)));
    // Vectors convert between element types component by component.
    EXPECT_EQ((vector<float, 2>(a)), (vector<float, 2>(3.0f, -4.0f)));
    EXPECT_EQ(text(a), "(3, -4)");
    // A default-constructed vector starts with every component zero, as the printed (0, 0, 5)
    // shows.
    vector<int, 3> v3;
    v3[2] = 5;
    EXPECT_EQ(text(v3), "(0, 0, 5)");
}

TEST(GeometryTypes, IntegerBoxesHaveAnExclusiveMaximum) {
    // The arguments are min x, min y, max x, max y, and the maxima are exclusive: width is 5 - 1 =
    // 4, height is 4 - 2 = 2, and x = 5 lies outside.
    const box<int, 2> b = make_box(1, 2, 5, 4);
    EXPECT_EQ(width(b), 4);
    EXPECT_EQ(height(b), 2);
    EXPECT_FALSE(b.empty());
    EXPECT_TRUE(b.contains({1, 2}));
    EXPECT_FALSE(b.contains({5, 3}));
    // A box is empty once a side is zero or negative: here max x equals min x, and in the next one
    // max y is below min y.
    EXPECT_TRUE(make_box(1, 2, 1, 9).empty());
    EXPECT_TRUE(make_box(0, 0, 3, -1).empty());
    // Intersection keeps the larger minima and the smaller maxima: x runs from max(1, 3) = 3 to
    // min(5, 10) = 5, and y from max(2, 0) = 2 to min(4, 3) = 3.
    EXPECT_EQ(intersection(b, make_box(3, 0, 10, 3)), make_box(3, 2, 5, 3));
    EXPECT_TRUE(intersection(b, make_box(6, 0, 9, 9)).empty());
    EXPECT_EQ(text(b), "(1:5, 2:4)");
}

TEST(GeometryTypes, MultiArrayIndexesThroughItsStrides) {
    // Built from a size, the bounds start at the origin, every element takes the fill value 7, and
    // y_stride equals the width.
    multi_array<unsigned, 2> a(vector<int, 2>(3, 2), 7u);
    EXPECT_EQ(a.width(), 3);
    EXPECT_EQ(a.y_stride(), 3);
    EXPECT_EQ(a.elements().size(), 6u);
    a(2, 1) = 9;
    EXPECT_EQ(a.data()[5], 9u);
    // Bounds may start below zero; the lowest corner still maps to the first stored element.
    multi_array<unsigned, 2> shifted(make_box(-1, -1, 1, 1));
    shifted(-1, -1) = 4;
    EXPECT_EQ(shifted.data()[0], 4u);
    const multi_array<unsigned, 2> copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_TRUE((multi_array<unsigned char, 2>().empty()));
}

TEST(GeometryTypes, MultiArrayResizeKeepsTheOverlap) {
    multi_array<unsigned, 2> a(make_box(0, 0, 3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            a(x, y) = unsigned(10 * y + x + 1);
    const multi_array<unsigned, 2> before = a;
    a.resize(make_box(0, 0, 3, 2));
    EXPECT_EQ(a, before);

    // Only old cells with y = 0 and x = 1 or 2 fall inside the new box. Row y = -1 is new and
    // zeroed. In row y = 0 the old values 2 and 3 keep their places and x = 3 is new, giving {0,
    // 0, 0, 2, 3, 0}.
    a.resize(make_box(1, -1, 4, 1));
    EXPECT_EQ(a.bounds(), make_box(1, -1, 4, 1));
    EXPECT_EQ(a.elements(), (std::vector<unsigned>{0, 0, 0, 2, 3, 0}));

    // Resizing to an empty box frees the storage completely rather than just clearing it.
    a.resize(box<int, 2>());
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.elements().capacity(), 0u);
}

TEST(GeometryTypes, MultiArrayRejectsSizesItCannotCount) {
    using array = multi_array<unsigned char, 2>;
    EXPECT_THROW(array(vector<int, 2>(-1, 5)), std::length_error);
    // Both sides negative would give a positive product; still refused.
    EXPECT_THROW(array(vector<int, 2>(-2, -3)), std::length_error);
    // 65536 x 65536 wraps to 0 in 32 bits.
    EXPECT_THROW(array(vector<int, 2>(65536, 65536)), std::length_error);
    // A width of 4000000000 does not fit in an int, so the size is refused before any count is
    // made.
    EXPECT_THROW(array(make_box(-2000000000, 0, 2000000000, 1)), std::length_error);
    // A zero side is accepted and simply gives no elements.
    EXPECT_EQ(array(vector<int, 2>(7, 0)).elements().size(), 0u);
}

} // namespace
} // namespace corvane
