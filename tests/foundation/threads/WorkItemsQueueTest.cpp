/*
 * Checks how a work-item queue stores, finds, removes and hands out items, and how a paused item
 * reacts to termination. Items get a tag and a group tag, go into a queue, and are then taken out
 * by filter, from either end, or all at once, with the count compared after it. The last test uses
 * one item without a queue and terminates it from a second thread.
 */
#include "foundation/threads/WorkItemsQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub {
namespace {

class TItem : public TBasicWorkItem {
public:
    TItem(TWorkItemTag pTag, TWorkItemTag pGroupTag)
    {
        SetTag(pTag);
        SetGroupTag(pGroupTag);
    }
    void DoWork() override {}
};
// Lets a class filter for the base be told apart from one for the derived class.
class TDerivedItem : public TItem {
    using TItem::TItem;
};
class TOtherItem : public TItem {
    using TItem::TItem;
};

TEST(WorkItemsQueueTest, RemovesAndFindsByTagGroupAndClass)
{
    // Zero or an empty class leaves that criterion open, and set criteria must all match: tag 5
    // alone takes two items, tag 5 with group 7 only one. The filter for TItem also takes the
    // derived item, hence 4.
    const struct {
        TWorkItemFilter filter;
        int removed;
    } cases[] = {
        {{5, 0, {}}, 2},
        {{0, 7, {}}, 2},
        {{5, 7, {}}, 1},
        {{0, 0, TWorkItemClass::Of<TItem>()}, 4},
        {{0, 0, TWorkItemClass::Of<TDerivedItem>()}, 1},
        {{0, 0, TWorkItemClass::Of<TOtherItem>()}, 0},
        {{9, 0, {}}, 0},
        {{}, 4},
    };
    for (const auto& [filter, removed] : cases) {
        TWorkItemsQueue queue;
        queue.Add(std::make_shared<TItem>(5, 7));
        queue.Add(std::make_shared<TItem>(5, 8));
        queue.Add(std::make_shared<TDerivedItem>(6, 7));
        queue.Add(std::make_shared<TItem>(1, 2));
        EXPECT_EQ(queue.ContainsWorkItem(filter), removed > 0) << removed;
        EXPECT_EQ(queue.RemoveItemsWithTag(filter), removed);
        EXPECT_EQ(queue.Count(), 4 - removed);
        EXPECT_FALSE(queue.ContainsWorkItem(filter));
    }
}

TEST(WorkItemsQueueTest, RemovingItemsKeepsTheOthersInTheirOrder)
{
    // Every other item of a long queue, and runs at both ends and in the middle.
    TWorkItemsQueue queue;
    std::vector<TWorkItemTag> expected;
    for (TWorkItemTag tag = 1; tag <= 2000; ++tag) {
        // Odd tags from 11 to 899 and from 1101 to 1989 stay, 445 each, so 2000 - 890 = 1110 items
        // go.
        const bool goes = tag % 2 == 0 || tag <= 10 || tag > 1990 || (tag > 900 && tag <= 1100);
        queue.Add(std::make_shared<TItem>(tag, goes ? 7 : 8));
        if (!goes)
            expected.push_back(tag);
    }
    EXPECT_EQ(queue.RemoveItemsWithTag({0, 7, {}}), 2000 - static_cast<int>(expected.size()));
    std::vector<TWorkItemTag> left;
    while (const TWorkItemRef item = queue.DequeueFirst())
        left.push_back(item->GetTag());
    EXPECT_EQ(left, expected);
}

TEST(WorkItemsQueueTest, DequeuesFromBothEndsAndEmpties)
{
    TWorkItemsQueue queue;
    EXPECT_EQ(queue.DequeueFirst(), nullptr);
    EXPECT_EQ(queue.DequeueLast(), nullptr);
    EXPECT_FALSE(queue.ContainsWorkItem({}));
    for (int tag = 1; tag <= 4; ++tag)
        queue.Add(std::make_shared<TItem>(tag, 0));
    EXPECT_EQ(queue.DequeueFirst()->GetTag(), 1);
    EXPECT_EQ(queue.DequeueLast()->GetTag(), 4);
    EXPECT_EQ(queue.Clear(), 2);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(WorkItemTest, PausedItemSeesTerminationAndHandlerCanBeCleared)
{
    TItem item(0, 0);
    item.SetPause(true);
    std::thread other([&item] {
        Sleep(150);
        item.Terminate();
    });
    // Taken after the thread has started, so the measured wait can fall short of its 150 ms sleep;
    // the lower bound leaves room for that.
    const uint64_t start = GetTickCount64();
    EXPECT_TRUE(item.Terminated());
    const uint64_t waited = GetTickCount64() - start;
    other.join();
    EXPECT_GE(waited, 100u);
    EXPECT_LT(waited, 2000u);

    int calls = 0;
    item.SetOnTerminate([&calls](TBasicWorkItem&) { ++calls; });
    item.GetOnWorkDone()();
    EXPECT_EQ(calls, 1);
    // With no handler set, the callable handed out is empty and tests as false.
    item.SetOnTerminate(nullptr);
    EXPECT_FALSE(item.GetOnWorkDone());
}

} // namespace
} // namespace zub
