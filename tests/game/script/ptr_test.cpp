/*
 * Checks the counted ptr, whose count lives in the object: it starts at 0 on a raw new object,
 * rises with each handle, and the last handle deletes the object. Self-assignment, reassigning to
 * an object only the old target kept alive, checked downcasts with ptr_cast, and moves must each
 * leave counts and deaths right.
 */
#include "game/script/ptr.h"

#include "game/script/list_object.h"
#include "probe_object.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

using corvane::test::probe_object;

TEST(Ptr, CountsHandlesAndDeletesWithTheLast) {
    int deaths = 0;
    auto* raw = new probe_object(deaths);
    EXPECT_EQ(raw->ref_count(), 0);
    {
        ptr<probe_object> a(raw);
        // Converting to ptr<object> shares the same count, so it reads 2.
        ptr<object> b = a;
        EXPECT_EQ(raw->ref_count(), 2);
        a = nullptr;
        EXPECT_FALSE(a);
        EXPECT_EQ(raw->ref_count(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ptr, AssigningTheHeldObjectChangesNothing) {
    int deaths = 0;
    ptr<object> p(new probe_object(deaths));
    // Self-assignment and reset to the held pointer must leave the count at 1. If the old object
    // were released first, it would be deleted.
    p = p;
    p.reset(p.get());
    EXPECT_EQ(p->ref_count(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(Ptr, AssigningAnObjectHeldOnlyByTheOldTargetKeepsIt) {
    int deaths = 0;
    ptr<probe_object> outer(new probe_object(deaths));
    outer->held = ptr<object>(new probe_object(deaths));
    ptr<object> p = outer;
    outer = nullptr;
    // The new target is reachable only through the old one, so held's count must rise before
    // outer's last handle goes. deaths of 1 shows that only outer was deleted.
    p = ptr_cast<probe_object>(p)->held;
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ref_count(), 1);
}

TEST(Ptr, CastChecksTheKind) {
    int deaths = 0;
    const ptr<object> p(new probe_object(deaths));
    EXPECT_TRUE(ptr_cast<probe_object>(p));
    // ptr_cast gives a null ptr when the object is of another class, and the same object when the
    // class fits.
    EXPECT_FALSE(ptr_cast<list_object>(p));
    EXPECT_EQ(ptr_cast<probe_object>(p), p);
}

TEST(Ptr, MovingHandsTheCountOver) {
    int deaths = 0;
    ptr<object> a(new probe_object(deaths));
    // A move leaves the source null and the count unchanged at 1, in both directions.
    ptr<object> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b->ref_count(), 1);
    a = std::move(b);
    EXPECT_EQ(a->ref_count(), 1);
    EXPECT_EQ(deaths, 0);
}

} // namespace
} // namespace corvane::tessera
