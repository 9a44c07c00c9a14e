// The pool's thread-safe queue of waiting work items, with removal and look-up by tag, group tag and class.
#pragma once

#include "foundation/threads/WorkItem.h"

#include <deque>

namespace zub {

/// Every operation holds the queue's own lock for its whole duration. Lock order: a pool's lock before this one.
class TWorkItemsQueue {
public:
    TWorkItemsQueue() = default;
    TWorkItemsQueue(const TWorkItemsQueue&) = delete;
    TWorkItemsQueue& operator=(const TWorkItemsQueue&) = delete;

    void Add(TWorkItemRef pItem);
    /// nullptr when empty.
    TWorkItemRef DequeueFirst();
    TWorkItemRef DequeueLast();
    int Count() const;
    /// Empties the queue; returns how many items it held.
    int Clear();
    /// Removes every matching item (the class filter takes descendants); returns how many.
    int RemoveItemsWithTag(const TWorkItemFilter& pFilter);
    bool ContainsWorkItem(const TWorkItemFilter& pFilter) const;

private:
    mutable SRWLOCK fLock = SRWLOCK_INIT;
    std::deque<TWorkItemRef> fList;
};

} // namespace zub
