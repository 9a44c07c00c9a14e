/// A ring of a fixed number of slots: items are copied into the current slot, and the current slot moves on and
/// wraps around.
#pragma once

#include "foundation/files/PathChecks.h"
#include "platform/runtime/Exception.h"

#include <vector>

namespace zub {

template <class T>
class TCircularList {
public:
    explicit TCircularList(int pSize) : fItems(static_cast<size_t>(std::max(pSize, 0))) {}
    virtual ~TCircularList() = default;

    int Count() const noexcept { return fCount; }
    int Capacity() const noexcept { return static_cast<int>(fItems.size()); }
    /// EListError "Argument out of range" below the count.
    void SetCapacity(int pValue)
    {
        if (pValue < fCount)
            throw EListError(L"Argument out of range");
        fItems.resize(static_cast<size_t>(pValue));
        if (fCurrent >= pValue)
            fCurrent = 0;
    }
    T* Current() noexcept { return fItems.empty() ? nullptr : &fItems[static_cast<size_t>(fCurrent)]; }
    int CurrentIndex() const noexcept { return fCurrent; }
    /// Copies pValue into the current slot, which stays current; EInvalidOperation "Capacity exceeded!" when the
    /// ring was full.
    void Add(const T& pValue)
    {
        if (fCount >= Capacity())
            throw EInvalidOperation(L"Capacity exceeded!");
        fItems[static_cast<size_t>(fCurrent)] = pValue;
        ++fCount;
    }
    void MoveNext() noexcept
    {
        if (!fItems.empty())
            fCurrent = (fCurrent + 1) % Capacity();
    }
    bool IsFull() const noexcept { return fCount == Capacity(); }
    /// Gives the current slot back: the count comes down.
    T* UseCurrent() noexcept
    {
        if (fCount > 0)
            --fCount;
        return Current();
    }
    void SetCurrent(int pIndex) noexcept
    {
        if (pIndex >= 0 && pIndex < Capacity())
            fCurrent = pIndex;
    }
    void Clear() noexcept
    {
        fItems.clear();
        fCount = 0;
        fCurrent = 0;
    }

private:
    int fCount = 0;
    std::vector<T> fItems;
    int fCurrent = 0;
};

} // namespace zub
