// Record number to a value held in the table's own array: the look-up of a dictionary keyed by a folder's record,
// where the value is small.
#pragma once

#include "ntfs/index/RecordSlots.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zub {

/// Open addressing like TRecordTable's, but each slot holds its value, so that a look-up on a large volume waits for
/// one fetch from memory instead of two, and a pass over the values reads the array front to back. Values move when the
/// table grows and when an erasure closes the gap behind it: Moves() counts those occasions, so that a pointer to a
/// value kept from before can tell whether it may have gone stale. Insertions that do not grow the table move nothing.
template <class TValue>
class TRecordMap {
    struct TSlot;

public:
    /// What a pass over the table sees of a slot in use.
    struct TItem {
        int64_t MftRecordNumber;
        TValue& Value;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TItem;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        const_iterator(const TSlot* pSlot, const TSlot* pEnd) noexcept : fSlot(pSlot), fEnd(pEnd) { SkipFree(); }
        TItem operator*() const noexcept { return {fSlot->MftRecordNumber, const_cast<TValue&>(fSlot->Value)}; }
        const_iterator& operator++() noexcept
        {
            ++fSlot;
            SkipFree();
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& pOther) const noexcept { return fSlot == pOther.fSlot; }

    private:
        void SkipFree() noexcept
        {
            while (fSlot != fEnd && !fSlot->Used)
                ++fSlot;
        }
        const TSlot* fSlot = nullptr;
        const TSlot* fEnd = nullptr;
    };

    TValue* Find(int64_t pMftRecordNumber) noexcept
    {
        TSlot* slot = fSlots.FindSlot(pMftRecordNumber);
        return slot ? &slot->Value : nullptr;
    }
    const TValue* Find(int64_t pMftRecordNumber) const noexcept
    {
        const TSlot* slot = fSlots.FindSlot(pMftRecordNumber);
        return slot ? &slot->Value : nullptr;
    }

    /// Asks the processor to fetch the slot where a look-up of pMftRecordNumber starts, ahead of the look-up.
    void Prefetch(int64_t pMftRecordNumber) const noexcept { fSlots.Prefetch(pMftRecordNumber); }

    /// The value of pMftRecordNumber, made with its default when missing. Only a growth of the table can fail, and
    /// it leaves the table as it was; it does not happen once Reserve has made room for one more.
    TValue& FindOrAdd(int64_t pMftRecordNumber)
    {
        if (TValue* found = Find(pMftRecordNumber))
            return *found;
        return fSlots.AddSlot({pMftRecordNumber, TValue{}, true}).Value;
    }

    /// False when the record was not there.
    bool Erase(int64_t pMftRecordNumber) noexcept { return fSlots.EraseSlot(pMftRecordNumber); }
    /// Room for pCount values in all.
    void Reserve(size_t pCount) { fSlots.Reserve(pCount); }
    void Clear() noexcept { fSlots.Clear(); }
    size_t Size() const noexcept { return fSlots.Size(); }
    size_t AllocatedBytes() const noexcept { return fSlots.AllocatedBytes(); }
    /// Grows by one whenever values may have moved or gone.
    uint64_t Moves() const noexcept { return fSlots.Moves(); }

    /// The values in the order of the array, which is no particular order of their records.
    const_iterator begin() const noexcept { return {fSlots.SlotsBegin(), fSlots.SlotsEnd()}; }
    const_iterator end() const noexcept { return {fSlots.SlotsEnd(), fSlots.SlotsEnd()}; }

private:
    struct TSlot {
        int64_t MftRecordNumber = 0;
        TValue Value{};
        bool Used = false;
        bool InUse() const noexcept { return Used; }
    };

    TRecordSlots<TSlot, 16> fSlots;
};

} // namespace zub
