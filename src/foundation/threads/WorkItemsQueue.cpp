#include "foundation/threads/WorkItemsQueue.h"

#include <vector>

namespace zub {

namespace {

class TExclusive {
public:
    explicit TExclusive(SRWLOCK& pLock) : fLock(pLock) { AcquireSRWLockExclusive(&fLock); }
    TExclusive(const TExclusive&) = delete;
    TExclusive& operator=(const TExclusive&) = delete;
    ~TExclusive() { ReleaseSRWLockExclusive(&fLock); }

private:
    SRWLOCK& fLock;
};

} // namespace

void TWorkItemsQueue::Add(TWorkItemRef pItem)
{
    TExclusive lock(fLock);
    fList.push_back(std::move(pItem));
}

TWorkItemRef TWorkItemsQueue::DequeueFirst()
{
    TExclusive lock(fLock);
    if (fList.empty())
        return nullptr;
    TWorkItemRef item = std::move(fList.front());
    fList.pop_front();
    return item;
}

TWorkItemRef TWorkItemsQueue::DequeueLast()
{
    TExclusive lock(fLock);
    if (fList.empty())
        return nullptr;
    TWorkItemRef item = std::move(fList.back());
    fList.pop_back();
    return item;
}

int TWorkItemsQueue::Count() const
{
    TExclusive lock(fLock);
    return static_cast<int>(fList.size());
}

int TWorkItemsQueue::Clear()
{
    std::deque<TWorkItemRef> removed;
    {
        TExclusive lock(fLock);
        removed.swap(fList);
    }
    // The items are released outside the lock: a destructor may queue new work.
    return static_cast<int>(removed.size());
}

int TWorkItemsQueue::RemoveItemsWithTag(const TWorkItemFilter& pFilter)
{
    std::vector<TWorkItemRef> removed;
    {
        TExclusive lock(fLock);
        // The items are asked from the last to the first; then one pass closes the gaps, keeping the order of those
        // that stay, however many go.
        std::vector<bool> matches(fList.size());
        for (size_t index = fList.size(); index-- > 0;)
            matches[index] = pFilter.Matches(*fList[index]);
        size_t kept = 0;
        for (size_t index = 0; index < fList.size(); ++index)
            if (matches[index])
                removed.push_back(std::move(fList[index]));
            else if (kept++ != index)
                fList[kept - 1] = std::move(fList[index]);
        fList.resize(kept);
    }
    // Released outside the lock, as in Clear.
    return static_cast<int>(removed.size());
}

bool TWorkItemsQueue::ContainsWorkItem(const TWorkItemFilter& pFilter) const
{
    TExclusive lock(fLock);
    for (size_t index = fList.size(); index-- > 0;)
        if (pFilter.Matches(*fList[index]))
            return true;
    return false;
}

} // namespace zub
