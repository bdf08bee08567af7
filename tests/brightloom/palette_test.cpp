/*
 * Checks palette: a default grey ramp, a private copy of a given table, and copy-on-write sharing,
 * where a non-const index writes in place only while the table is unshared.
 */
#include "brightloom/palette.h"

#include <gtest/gtest.h>

namespace corvane::brightloom {
namespace {

TEST(Palette, DefaultIsAnOpaqueGreyRamp) {
    const palette p;
    EXPECT_EQ(p[0], 0x00000000u);
    EXPECT_EQ(p[1], 0x00010101u);
    EXPECT_EQ(p[128], 0x00808080u);
    EXPECT_EQ(p[255], 0x00FFFFFFu);
}

TEST(Palette, HoldsACopyOfTheGivenColours) {
    boost::array<unsigned int, 256> colours;
    colours.fill(0xFF000000);
    colours[3] = 0x00ABCDEF;
    const palette p(colours);
    colours[3] = 0;
    EXPECT_EQ(p[3], 0x00ABCDEFu);
    EXPECT_EQ(p[4], 0xFF000000u);
}

TEST(Palette, TheOnlyHandleWritesInPlace) {
    palette p;
    unsigned int& first = p[10];
    first = 0x00FF0000;
    // The same address shows that a sole owner's write made no copy.
    EXPECT_EQ(&p[10], &first);
    EXPECT_EQ(std::as_const(p)[10], 0x00FF0000u);
}

TEST(Palette, WritingASharedTableCopiesIt) {
    palette a;
    const palette b = a;
    palette c;
    c = a;
    a[7] = 0x00123456;
    // 0x00070707 is entry 7 of the default ramp, so b and c were untouched by the write through a.
    EXPECT_EQ(b[7], 0x00070707u);
    EXPECT_EQ(c[7], 0x00070707u);
    EXPECT_EQ(a[7], 0x00123456u);
    // b and c still share one block: a write through c copies again and leaves b alone.
    c[8] = 1;
    EXPECT_EQ(b[8], 0x00080808u);
    // Self-assignment must keep c's own copied table.
    c = c;
    EXPECT_EQ(c[8], 1u);
}

} // namespace
} // namespace corvane::brightloom
