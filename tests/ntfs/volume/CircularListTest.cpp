/*
 * Takes a ring of two slots from empty to full and back to one item, with a refused Add and a
 * refused capacity in between.
 */
#include "ntfs/volume/CircularList.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(CircularListTest, AddsIntoTheCurrentSlotAndWrapsAround)
{
    TCircularList<int> ring(2);
    ring.Add(7);
    EXPECT_EQ(*ring.Current(), 7) << "Add leaves the current slot where it is";
    ring.MoveNext();
    ring.Add(8);
    EXPECT_TRUE(ring.IsFull());
    // Moving on from slot 1, the last, comes back to slot 0.
    ring.MoveNext();
    EXPECT_EQ(ring.CurrentIndex(), 0);
    try {
        ring.Add(9);
        ADD_FAILURE() << "a full ring took an item";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), L"Capacity exceeded!");
    }
    try {
        ring.SetCapacity(1);
        ADD_FAILURE() << "the capacity went below the count";
    } catch (const EListError& error) {
        EXPECT_EQ(error.Message(), L"Argument out of range");
    }
    // Still 7, so the refused Add overwrote nothing.
    EXPECT_EQ(*ring.UseCurrent(), 7);
    EXPECT_EQ(ring.Count(), 1);
}

} // namespace
} // namespace zub
