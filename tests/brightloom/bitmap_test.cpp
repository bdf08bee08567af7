/*
 * Tests the bitmap handle together with its shared bitmap_data. The pixel and light arrays are
 * allocated only on first need. Handles share data until a write needs its own copy. Driver copies
 * are linked into a ring that flush_all empties. A cache keeps transformed pixel arrays keyed by
 * bitmap_transformation_key. The tests also check the opacity flags and the scale_up, scale_down
 * and scale family. The fixture's give_native attaches a fake driver copy whose id shows up in
 * deleted once the bitmap lets it go. TearDown flushes everything and checks that the ring is
 * empty.
 */
#include "brightloom/bitmap.h"
#include "brightloom/pixel_scalers.h"

#include "fake_native_bitmap.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvane::brightloom {
namespace {

using testing_support::fake_native_bitmap;
using testing_support::pixel_array;
using testing_support::ring_is_empty;
using testing_support::ring_members;

// set_native is called through a const handle, so attaching a driver copy does not count as a
// write.
void give_native(const bitmap& b, int id, std::vector<int>& deleted) {
    b.set_native(new fake_native_bitmap(b, id, deleted));
}

class Bitmap : public testing::Test {
protected:
    void TearDown() override {
        // flush_all runs before the check, so a test may leave driver copies attached as long as
        // flushing removes them.
        bitmap::flush_all();
        EXPECT_TRUE(ring_is_empty());
    }

    void give_native(const bitmap& b, int id) { brightloom::give_native(b, id, deleted); }

    std::vector<int> deleted;
};

TEST_F(Bitmap, NewBitmapReadsTransparentAndUnlitWithoutAllocating) {
    // A new bitmap reads as clear with no light, yet allocates neither array.
    const bitmap b(4u, 3u);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(4, 3)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(b[vector2<int>(x, y)], 0xFF000000u);
            EXPECT_EQ(b.light_at(vector2<int>(x, y)), 0u);
        }
    EXPECT_TRUE(b.get_data()->pixels.empty());
    EXPECT_TRUE(b.get_data()->light_pixels.empty());
    EXPECT_EQ(b.get_data()->hot_spot, (vector<int, 2>(0, 0)));
    EXPECT_EQ(b.get_native(), nullptr);
}

TEST_F(Bitmap, RowAccessAllocatesTheArrays) {
    const bitmap b(vector<int, 2>(4, 3));
    // Row access allocates even through a const handle. Row 2 of a 4-wide array starts 8 elements
    // in, and light row 1 starts 4 elements in.
    const unsigned* row = b[2];
    EXPECT_EQ(b.get_data()->pixels.bounds(), make_box(0, 0, 4, 3));
    EXPECT_EQ(row, b.get_data()->pixels.data() + 8);
    EXPECT_EQ(row[3], 0xFF000000u);
    const unsigned* light = b.light_at(1);
    EXPECT_EQ(light, b.get_data()->light_pixels.data() + 4);
    EXPECT_EQ(light[0], 0u);
}

TEST_F(Bitmap, EmptinessIsBothSidesZero) {
    EXPECT_TRUE(!bitmap());
    EXPECT_TRUE(!bitmap(0u, 0u));
    // A bitmap is empty only when both sides are zero: 5 x 0 is not empty.
    EXPECT_FALSE(!bitmap(5u, 0u));
    EXPECT_FALSE(!bitmap(vector<int, 2>(0, 1)));
    // The empty bitmap knows its flags from the start.
    const bitmap empty;
    EXPECT_TRUE(empty.get_data()->flags_valid);
    EXPECT_TRUE(empty.is_opaque());
    EXPECT_FALSE(empty.has_alpha_channel());
}

TEST_F(Bitmap, FromAnArrayTakesItsLowerCornerAsHotSpot) {
    multi_array<unsigned, 2> a(make_box(-3, -2, 5, 6));
    for (int y = -2; y < 6; ++y)
        for (int x = -3; x < 5; ++x)
            a(x, y) = unsigned((y + 2) * 100 + x + 3);
    // The array's bounds (-3, -2) to (5, 6) give an 8 x 8 bitmap whose hot spot is the negated
    // lower corner (3, 2). The pixels are moved to start at (0, 0), and the flags are left to be
    // worked out later.
    const bitmap b(a);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(8, 8)));
    EXPECT_EQ(b.get_data()->hot_spot, (vector<int, 2>(3, 2)));
    EXPECT_EQ(b[vector2<int>(0, 0)], a(-3, -2));
    EXPECT_EQ(b[vector2<int>(7, 5)], a(4, 3));
    EXPECT_EQ(b.get_data()->pixels.bounds(), make_box(0, 0, 8, 8));
    EXPECT_FALSE(b.get_data()->flags_valid);
}

TEST_F(Bitmap, CopiesShareUntilOneIsWritten) {
    bitmap a(3u, 3u);
    a[vector2<int>(1, 1)] = 0x00123456;
    bitmap b = a;
    EXPECT_EQ(b.get_data(), a.get_data());
    EXPECT_EQ(a.get_data()->use_count(), 2);
    give_native(a, 1);
    bitmap_transformation_key key;
    key.alpha = 100;
    const multi_array<unsigned, 2>* cached = a.get_data()->get_transformed(key);
    bitmap_data* old = a.get_data();

    // A non-const write to shared data moves b to a fresh copy with use count 1, no driver copy
    // and an empty cache. a keeps the old data, the driver copy and the cached array, and nothing
    // is deleted.
    b[vector2<int>(1, 1)] = 0x00ABCDEF;

    EXPECT_NE(b.get_data(), old);
    EXPECT_EQ(b.get_data()->use_count(), 1);
    EXPECT_EQ(b[vector2<int>(1, 1)], 0x00ABCDEFu);
    EXPECT_EQ(b.get_native(), nullptr);
    EXPECT_TRUE(b.get_data()->transformed.empty());
    // The other handle keeps the old data with its driver copy and cache.
    EXPECT_EQ(a.get_data(), old);
    EXPECT_EQ(old->use_count(), 1);
    EXPECT_EQ(std::as_const(a)[vector2<int>(1, 1)], 0x00123456u);
    EXPECT_NE(a.get_native(), nullptr);
    EXPECT_EQ(old->get_transformed(key), cached);
    EXPECT_TRUE(deleted.empty());
}

TEST_F(Bitmap, TheCopyTakesPixelsLightHotSpotAndFlags) {
    bitmap a(2u, 1u);
    a[vector2<int>(0, 0)] = 0x80000000;
    a.light_at(vector2<int>(1, 0)) = 0x00FF00FF;
    a.get_data()->set_hot_spot({-1, 4});
    ASSERT_TRUE(a.has_alpha_channel());
    bitmap b = a;
    // make_unique copies the pixels, the light, the hot spot and the already computed flags. next
    // pointing at the copy itself shows it is not linked to other data.
    b.make_unique();
    ASSERT_NE(b.get_data(), a.get_data());
    const bitmap_data& copy = *b.get_data();
    EXPECT_EQ(copy.pixels, a.get_data()->pixels);
    EXPECT_EQ(copy.light_pixels, a.get_data()->light_pixels);
    EXPECT_EQ(copy.hot_spot, (vector<int, 2>(-1, 4)));
    EXPECT_TRUE(copy.flags_valid);
    EXPECT_TRUE(copy.has_translucent);
    EXPECT_TRUE(copy.has_transparent);
    EXPECT_EQ(copy.next, &copy);
    // An unshared bitmap stays where it is.
    b.make_unique();
    EXPECT_EQ(b.get_data(), &copy);
}

TEST_F(Bitmap, AssignmentSharesAndSelfAssignmentChangesNothing) {
    bitmap a(1u, 1u), b(2u, 2u);
    bitmap_data* data = a.get_data();
    // Self-assignment keeps the use count at 1.
    a = a;
    EXPECT_EQ(a.get_data(), data);
    EXPECT_EQ(data->use_count(), 1);
    b = a;
    EXPECT_EQ(b.get_data(), data);
    EXPECT_EQ(data->use_count(), 2);
}

TEST_F(Bitmap, WritableRowAccessDropsTheDriverCopyEvenWhenOnlyRead) {
    bitmap b(2u, 2u);
    give_native(b, 7);
    EXPECT_EQ(ring_members(), (std::vector<const bitmap_data*>{b.get_data()}));
    bitmap_data* data = b.get_data();
    // Taking a row through a non-const handle deletes the driver copy and unlinks it from the
    // ring, even though the value is only read.
    const unsigned first = b[0][0];
    EXPECT_EQ(first, 0xFF000000u);
    EXPECT_EQ(b.get_data(), data);
    EXPECT_EQ(b.get_native(), nullptr);
    EXPECT_EQ(deleted, (std::vector<int>{7}));
    EXPECT_TRUE(ring_is_empty());
}

TEST_F(Bitmap, ReadOnlyAccessKeepsTheDriverCopy) {
    bitmap b(2u, 2u);
    give_native(b, 1);
    const bitmap& view = b;
    (void)view[1];
    (void)view[vector2<int>(1, 1)];
    // Light writes go through without dropping the driver copy.
    b.light_at(vector2<int>(0, 0)) = 0x00010203;
    EXPECT_NE(b.get_native(), nullptr);
    EXPECT_TRUE(deleted.empty());
}

TEST_F(Bitmap, LightWritesReachEverySharingHandle) {
    bitmap a(2u, 2u);
    const bitmap b = a;
    // Light writes do not separate sharing handles: both keep the same data, so b sees both
    // values, and freeing the light array through a empties it for b as well.
    a.light_at(vector2<int>(1, 0)) = 0x00FFFFFF;
    a.light_at(1)[0] = 0x00808080;
    EXPECT_EQ(a.get_data(), b.get_data());
    EXPECT_EQ(b.light_at(vector2<int>(1, 0)), 0x00FFFFFFu);
    EXPECT_EQ(b.light_at(vector2<int>(0, 1)), 0x00808080u);
    a.get_data()->dealloc_light_pixels();
    EXPECT_TRUE(b.get_data()->light_pixels.empty());
    EXPECT_EQ(b.light_at(vector2<int>(1, 0)), 0u);
}

TEST_F(Bitmap, OpacityFlags) {
    bitmap b(2u, 1u);
    // Pixel 1 is still unwritten and reads fully transparent, so the bitmap is not opaque. A
    // transparency of 0xFF does not count as an alpha channel.
    b[vector2<int>(0, 0)] = 0x00FFFFFF;
    EXPECT_FALSE(b.is_opaque());
    EXPECT_FALSE(b.has_alpha_channel());
    // Partial transparency (0x80, 0xFE, 0x01) counts as an alpha channel. The bitmap is opaque
    // only when every top byte is 0.
    b[vector2<int>(1, 0)] = 0x80000000;
    EXPECT_TRUE(b.has_alpha_channel());
    b[vector2<int>(1, 0)] = 0x00000000;
    EXPECT_TRUE(b.is_opaque());
    b[vector2<int>(0, 0)] = 0xFEFFFFFF;
    EXPECT_TRUE(b.has_alpha_channel());
    EXPECT_FALSE(b.is_opaque());
    b[vector2<int>(0, 0)] = 0x01000000;
    EXPECT_TRUE(b.has_alpha_channel());
}

TEST_F(Bitmap, AllocatingThePixelsMakesTheFlagsStale) {
    const bitmap b(2u, 2u);
    // Absent pixels read as fully transparent.
    EXPECT_FALSE(b.is_opaque());
    EXPECT_FALSE(b.has_alpha_channel());
    // Without arrays the flags are known at once. Allocating the pixels marks them stale, to be
    // recomputed on the next query.
    EXPECT_TRUE(b.get_data()->flags_valid);
    (void)b[0];
    EXPECT_FALSE(b.get_data()->flags_valid);
    EXPECT_FALSE(b.is_opaque());
}

TEST_F(Bitmap, SetNativeReplacesAndDeletesTheOldCopy) {
    bitmap b(1u, 1u);
    give_native(b, 1);
    give_native(b, 2);
    // The replaced copy 1 is deleted, and the ring still holds a single entry for the bitmap.
    EXPECT_EQ(deleted, (std::vector<int>{1}));
    EXPECT_EQ(static_cast<fake_native_bitmap*>(b.get_native())->id, 2);
    EXPECT_EQ(ring_members().size(), 1u);
}

TEST_F(Bitmap, FlushAllDropsEveryDriverCopyLatestFirst) {
    bitmap::flush_all();
    EXPECT_TRUE(ring_is_empty());
    bitmap a(1u, 1u), b(1u, 1u), c(1u, 1u);
    give_native(a, 1);
    give_native(b, 2);
    give_native(c, 3);
    bitmap_transformation_key key;
    key.alpha = 9;
    b.get_data()->get_transformed(key);
    // Entries are linked in the order the driver copies were given.
    EXPECT_EQ(ring_members(), (std::vector<const bitmap_data*>{a.get_data(), b.get_data(), c.get_data()}));
    bitmap::flush_all();
    EXPECT_TRUE(ring_is_empty());
    // flush_all deletes the copies latest first, 3 then 2 then 1, and also empties b's transformed
    // cache.
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1}));
    for (const bitmap* x : {&a, &b, &c})
        EXPECT_EQ(x->get_native(), nullptr);
    EXPECT_TRUE(b.get_data()->transformed.empty());
}

TEST_F(Bitmap, FlushWithoutDriverCopyKeepsTheCache) {
    bitmap b(1u, 1u);
    bitmap_transformation_key key;
    key.alpha = 9;
    b.get_data()->get_transformed(key);
    // Without a driver copy, flush leaves the cache untouched.
    b.get_data()->flush();
    EXPECT_EQ(b.get_data()->transformed.size(), 1u);
}

TEST_F(Bitmap, DestroyingTheLastHandleLeavesTheRing) {
    bitmap keep(1u, 1u);
    give_native(keep, 1);
    {
        bitmap gone(1u, 1u);
        give_native(gone, 2);
        EXPECT_EQ(ring_members().size(), 2u);
    }
    // Only the destroyed bitmap's copy 2 is deleted, and only the kept data stays in the ring.
    EXPECT_EQ(deleted, (std::vector<int>{2}));
    EXPECT_EQ(ring_members(), (std::vector<const bitmap_data*>{keep.get_data()}));
}

TEST_F(Bitmap, DefaultKeyReturnsThePixelsThemselves) {
    bitmap b(2u, 1u);
    const multi_array<unsigned, 2>* own = b.get_data()->get_transformed(bitmap_transformation_key());
    // A default key returns the pixel array itself, allocated to the bitmap's size, and adds
    // nothing to the cache.
    EXPECT_EQ(own, &b.get_data()->pixels);
    EXPECT_EQ(own->bounds(), make_box(0, 0, 2, 1));
    EXPECT_TRUE(b.get_data()->transformed.empty());
}

TEST_F(Bitmap, TransformedCopiesAreCachedUntilThePixelsChange) {
    bitmap b(pixel_array(2, 1, {0x00FFFFFF, 0x80102030}));
    bitmap_transformation_key key;
    key.alpha = 254;
    bitmap_data& data = *b.get_data();
    const multi_array<unsigned, 2>* faded = data.get_transformed(key);
    EXPECT_NE(faded, &data.pixels);
    // At alpha 254 the two pixels become 0x01FEFEFE and 0x810F1F2F. A second request with the same
    // key returns the same array.
    EXPECT_EQ(faded->elements(), (std::vector<unsigned>{0x01FEFEFE, 0x810F1F2F}));
    EXPECT_EQ(data.get_transformed(key), faded);

    // Many more entries: the first keeps its address and contents.
    std::vector<const multi_array<unsigned, 2>*> others;
    for (int alpha = 0; alpha < 200; ++alpha) {
        bitmap_transformation_key other;
        other.alpha = (unsigned char)alpha;
        others.push_back(data.get_transformed(other));
    }
    // Two hundred more keys neither move nor change the first cached array. Alpha 0 turns every
    // pixel into 0xFF000000.
    EXPECT_EQ(data.get_transformed(key), faded);
    EXPECT_EQ(faded->elements(), (std::vector<unsigned>{0x01FEFEFE, 0x810F1F2F}));
    EXPECT_EQ(others[0]->elements(), (std::vector<unsigned>{0xFF000000, 0xFF000000}));

    // Writing an unshared bitmap keeps its data but empties the cache, so the next request
    // recomputes from the new pixels.
    b[vector2<int>(0, 0)] = 0x00000000;
    EXPECT_EQ(b.get_data(), &data);
    EXPECT_TRUE(data.transformed.empty());
    EXPECT_EQ(data.get_transformed(key)->elements(), (std::vector<unsigned>{0x01000000, 0x810F1F2F}));
}

TEST_F(Bitmap, TransformedCopiesOfEmptyBitmaps) {
    bitmap_transformation_key key;
    key.flip_x = true;
    bitmap none;
    // A 0 x 0 bitmap returns its own pixels even for a flip key. A 5 x 0 bitmap gets a separate
    // empty array, which is cached.
    EXPECT_EQ(none.get_data()->get_transformed(key), &none.get_data()->pixels);
    bitmap flat(5u, 0u);
    const multi_array<unsigned, 2>* result = flat.get_data()->get_transformed(key);
    EXPECT_NE(result, &flat.get_data()->pixels);
    EXPECT_TRUE(result->empty());
    EXPECT_EQ(flat.get_data()->get_transformed(key), result);
}

TEST_F(Bitmap, FactorOneScalingChangesNothing) {
    bitmap a(3u, 2u);
    const bitmap shared = a;
    a.scale_up(1);
    a.scale_up_fast(1);
    a.scale_down(1);
    // At factor 1, scale_up, scale_up_fast and scale_down leave shared data alone, but scale(1)
    // still gives a its own copy of unchanged size.
    EXPECT_EQ(a.get_data(), shared.get_data());
    a.scale(1);
    EXPECT_NE(a.get_data(), shared.get_data());
    EXPECT_EQ(a.get_dimensions(), (vector<int, 2>(3, 2)));
}

TEST_F(Bitmap, ScalingAWrittenCopyLeavesTheOtherAlone) {
    bitmap a(pixel_array(2, 1, {1, 2}));
    const bitmap shared = a;
    // Scaling counts as a write: only a grows to 6 x 3, and shared keeps its 2 x 1 pixels.
    a.scale_up_fast(3);
    EXPECT_EQ(a.get_dimensions(), (vector<int, 2>(6, 3)));
    EXPECT_EQ(shared.get_dimensions(), (vector<int, 2>(2, 1)));
    EXPECT_EQ(shared.get_data()->pixels.elements(), (std::vector<unsigned>{1, 2}));
}

struct scale_up_case {
    int n;
    vector<int, 2> size, hot_spot;
};

TEST_F(Bitmap, ScaleUpScalesSizeHotSpotAndBothArrays) {
    const scale_up_case cases[] = {{2, {10, 8}, {4, 6}},     {3, {15, 12}, {6, 9}},   {4, {20, 16}, {8, 12}},
                                   {6, {30, 24}, {12, 18}},  {9, {45, 36}, {18, 27}}, {5, {25, 20}, {10, 15}},
                                   {12, {60, 48}, {24, 36}}, {10, {50, 40}, {20, 30}}};
    // Bounds (-2, -3) to (3, 1) give a 5 x 4 bitmap with hot spot (2, 3). Factor n should give 5n
    // x 4n and hot spot (2n, 3n), for example 15 x 12 and (6, 9) at 3.
    multi_array<unsigned, 2> source(make_box(-2, -3, 3, 1));
    for (std::size_t i = 0; i < source.elements().size(); ++i)
        source.elements()[i] = unsigned(i % 3);
    for (const scale_up_case& k : cases) {
        SCOPED_TRACE(k.n);
        deleted.clear();
        bitmap b(source);
        b.light_at(vector2<int>(0, 0)) = 0x00FFFFFF;
        give_native(b, k.n);
        b.scale_up(k.n);
        EXPECT_EQ(b.get_dimensions(), k.size);
        EXPECT_EQ(b.get_data()->hot_spot, k.hot_spot);
        EXPECT_EQ(b.get_data()->pixels.bounds(), make_box(0, 0, k.size.x, k.size.y));
        EXPECT_EQ(b.get_data()->light_pixels.bounds(), make_box(0, 0, k.size.x, k.size.y));
        // Scaling up also deletes the driver copy and marks the flags stale.
        EXPECT_EQ(b.get_native(), nullptr);
        EXPECT_EQ(deleted, (std::vector<int>{k.n}));
        EXPECT_FALSE(b.get_data()->flags_valid);
    }
}

TEST_F(Bitmap, ScaleUpChainsScale2xScale3xAndReplication) {
    const multi_array<unsigned, 2> source = pixel_array(3, 3, {1, 1, 2, 1, 2, 1, 2, 1, 1});
    bitmap b(source);
    b.scale_up(10);
    // Factor 10 runs scale2x, then replicates by 5. Factor 12 runs scale2x twice, then scale3x.
    // The fast path at 4 only replicates.
    EXPECT_EQ(b.get_data()->pixels, replicate_pixels(scale2x(source), 5));
    bitmap c(source);
    c.scale_up(12);
    EXPECT_EQ(c.get_data()->pixels, scale3x(scale2x(scale2x(source))));
    bitmap d(source);
    d.scale_up_fast(4);
    EXPECT_EQ(d.get_data()->pixels, replicate_pixels(source, 4));
}

TEST_F(Bitmap, ScaleUpByReplicationScalesTheLightArrayToo) {
    bitmap b(pixel_array(2, 1, {7, 8}));
    b.light_at(vector2<int>(1, 0)) = 0x00102030;
    b.scale_up(5);
    // The replicated light array keeps 0 where nothing was lit.
    EXPECT_EQ(b.get_data()->light_pixels, replicate_pixels(pixel_array(2, 1, {0, 0x00102030}), 5));
    EXPECT_EQ(b.get_data()->pixels, replicate_pixels(pixel_array(2, 1, {7, 8}), 5));
}

TEST_F(Bitmap, ScaleUpOfUnallocatedArraysKeepsThemAbsent) {
    bitmap b(3u, 2u);
    b.scale_up(6);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(18, 12)));
    EXPECT_TRUE(b.get_data()->pixels.empty());
    EXPECT_TRUE(b.get_data()->light_pixels.empty());
    // Unallocated arrays stay absent after scaling, and the far corner still reads clear.
    EXPECT_EQ(std::as_const(b)[vector2<int>(17, 11)], 0xFF000000u);
}

TEST_F(Bitmap, ScaleDownAveragesAndFloorsTheHotSpot) {
    bitmap b(pixel_array(5, 3,
                         {4, 8, 0, 0, 9, //
                          0, 4, 0, 4, 9, //
                          9, 9, 9, 9, 9}));
    b.get_data()->set_hot_spot({-3, 5});
    b.light_at(vector2<int>(0, 0)) = 0x00000040;
    // 5 x 3 halves to 2 x 1, and the last column and row are dropped. The blocks (4, 8, 0, 4) and
    // (0, 0, 0, 4) average to 4 and 1, and light 0x40 averaged with three zeros gives 0x10. The
    // hot spot (-3, 5) halves with flooring to (-2, 2).
    b.scale_down(2);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(2, 1)));
    EXPECT_EQ(b.get_data()->hot_spot, (vector<int, 2>(-2, 2)));
    EXPECT_EQ(b.get_data()->pixels.elements(), (std::vector<unsigned>{4, 1}));
    EXPECT_EQ(b.get_data()->light_pixels.elements(), (std::vector<unsigned>{0x10, 0}));

    bitmap one(pixel_array(1, 1, {0x00ABCDEF}));
    // A side of 1 stays 1 instead of dropping to 0.
    one.scale_down(2);
    EXPECT_EQ(one.get_dimensions(), (vector<int, 2>(1, 1)));
    EXPECT_EQ(one[vector2<int>(0, 0)], 0x00ABCDEFu);
}

TEST_F(Bitmap, ScaleDownKeepsAnEmptySideEmpty) {
    bitmap none;
    none.scale_down(3);
    EXPECT_TRUE(!none);
    bitmap flat(5u, 0u);
    // A zero side stays zero while the other side halves from 5 to 2.
    flat.scale_down(2);
    EXPECT_EQ(flat.get_dimensions(), (vector<int, 2>(2, 0)));
}

TEST_F(Bitmap, RationalScaleGoesUpThenDown) {
    bitmap b(pixel_array(2, 2, {1, 2, 3, 4}));
    b.get_data()->set_hot_spot({1, 1});
    // 3/2 scales up by 3 to 6 x 6, then down by 2 to 3 x 3. The hot spot goes from 1 to 3 and back
    // to 1.
    b.scale_fast(boost::rational<int>(3, 2));
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(3, 3)));
    EXPECT_EQ(b.get_data()->hot_spot, (vector<int, 2>(1, 1)));
    bitmap c(pixel_array(2, 2, {1, 2, 3, 4}));
    // 6/4 gives the same 3 x 3 as 3/2.
    c.scale(boost::rational<int>(6, 4));
    EXPECT_EQ(c.get_dimensions(), (vector<int, 2>(3, 3)));
}

TEST_F(Bitmap, FactorsBelowOneAreRefused) {
    bitmap b(2u, 2u);
    // Every factor below 1 throws invalid_argument, and the bitmap keeps its size.
    EXPECT_THROW(b.scale_up(0), std::invalid_argument);
    EXPECT_THROW(b.scale_up_fast(-2), std::invalid_argument);
    EXPECT_THROW(b.scale_down(0), std::invalid_argument);
    EXPECT_THROW(b.scale(boost::rational<int>(-1, 2)), std::invalid_argument);
    EXPECT_EQ(b.get_dimensions(), (vector<int, 2>(2, 2)));
}

} // namespace
} // namespace corvane::brightloom
