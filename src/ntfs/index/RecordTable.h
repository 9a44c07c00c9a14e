// Record number to an object that stays where it is: the look-up of the dictionaries keyed by a folder's record.
#pragma once

#include "ntfs/index/RecordSlots.h"

#include <cstddef>
#include <cstdint>

namespace zub {

namespace record_table_detail {
template <class T>
struct TSlot {
    int64_t MftRecordNumber = 0;
    /// Null: a free slot.
    T* Entry = nullptr;
    bool InUse() const noexcept { return Entry != nullptr; }
};
} // namespace record_table_detail

/// Where a standard hash map visits three places for a look-up (its bucket, the node before, the node), this table
/// answers from one. It holds pointers only: the objects, such as a map's nodes, must stay where they are until
/// erased here.
template <class T>
class TRecordTable {
public:
    T* Find(int64_t pMftRecordNumber) const noexcept
    {
        const auto* slot = fSlots.FindSlot(pMftRecordNumber);
        return slot ? slot->Entry : nullptr;
    }
    void Prefetch(int64_t pMftRecordNumber) const noexcept { fSlots.Prefetch(pMftRecordNumber); }
    /// pMftRecordNumber must not be present. Does not fail once Reserve has made room for one more.
    void Insert(int64_t pMftRecordNumber, T* pEntry) { fSlots.AddSlot({pMftRecordNumber, pEntry}); }
    void Erase(int64_t pMftRecordNumber) noexcept { fSlots.EraseSlot(pMftRecordNumber); }
    /// Room for pCount entries in all.
    void Reserve(size_t pCount) { fSlots.Reserve(pCount); }
    void Clear() noexcept { fSlots.Clear(); }
    size_t Size() const noexcept { return fSlots.Size(); }
    size_t AllocatedBytes() const noexcept { return fSlots.AllocatedBytes(); }

private:
    TRecordSlots<record_table_detail::TSlot<T>, 64> fSlots;
};

} // namespace zub
