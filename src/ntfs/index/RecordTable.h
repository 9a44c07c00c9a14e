// Record number to an object that stays where it is: the look-up of the dictionaries keyed by a folder's record.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zub {

/// Open addressing in one array, at most 70% full, without markers of erased slots. On a large volume each look-up
/// comes from memory that no cache holds, and the table answers from one place where a standard hash map visits
/// three (its bucket, the node before, the node). It holds pointers only: the objects, such as a map's nodes, must
/// stay where they are until erased here.
template <class T>
class TRecordTable {
public:
    T* Find(int64_t pMftRecordNumber) const noexcept
    {
        if (fUsed == 0)
            return nullptr;
        const size_t mask = fSlots.size() - 1;
        for (size_t slot = Home(pMftRecordNumber);; slot = (slot + 1) & mask) {
            const TSlot& entry = fSlots[slot];
            if (entry.Entry == nullptr)
                return nullptr;
            if (entry.MftRecordNumber == pMftRecordNumber)
                return entry.Entry;
        }
    }

    /// Asks the processor to fetch the slot where a look-up of pMftRecordNumber starts, ahead of the look-up, so
    /// that look-ups in several tables wait for memory at once.
    void Prefetch(int64_t pMftRecordNumber) const noexcept
    {
        if (!fSlots.empty())
            __builtin_prefetch(&fSlots[Home(pMftRecordNumber)]);
    }

    /// pMftRecordNumber must not be present. Does not fail once Reserve has made room for one more.
    void Insert(int64_t pMftRecordNumber, T* pEntry)
    {
        Reserve(fUsed + 1);
        const size_t mask = fSlots.size() - 1;
        size_t slot = Home(pMftRecordNumber);
        while (fSlots[slot].Entry != nullptr)
            slot = (slot + 1) & mask;
        fSlots[slot] = {pMftRecordNumber, pEntry};
        ++fUsed;
    }

    void Erase(int64_t pMftRecordNumber) noexcept
    {
        if (fUsed == 0)
            return;
        const size_t mask = fSlots.size() - 1;
        size_t hole = Home(pMftRecordNumber);
        for (; fSlots[hole].MftRecordNumber != pMftRecordNumber || fSlots[hole].Entry == nullptr;
             hole = (hole + 1) & mask)
            if (fSlots[hole].Entry == nullptr)
                return;
        // The entries after the hole that could not sit at their home move back into it, so that no probe meets a
        // free slot before it reaches its entry.
        for (size_t slot = (hole + 1) & mask; fSlots[slot].Entry != nullptr; slot = (slot + 1) & mask) {
            const size_t home = Home(fSlots[slot].MftRecordNumber);
            const bool homeInGap = hole < slot ? hole < home && home <= slot : hole < home || home <= slot;
            if (!homeInGap) {
                fSlots[hole] = fSlots[slot];
                hole = slot;
            }
        }
        fSlots[hole] = TSlot{};
        --fUsed;
    }

    /// Room for pCount entries in all.
    void Reserve(size_t pCount)
    {
        size_t slots = std::max<size_t>(fSlots.size(), 64);
        while (pCount * 10 > slots * 7)
            slots *= 2;
        if (slots != fSlots.size())
            Rebuild(slots);
    }

    void Clear() noexcept
    {
        std::fill(fSlots.begin(), fSlots.end(), TSlot{});
        fUsed = 0;
    }
    size_t Size() const noexcept { return fUsed; }
    size_t AllocatedBytes() const noexcept { return fSlots.capacity() * sizeof(TSlot); }

private:
    struct TSlot {
        int64_t MftRecordNumber = 0;
        /// Null: a free slot.
        T* Entry = nullptr;
    };

    size_t Home(int64_t pMftRecordNumber) const noexcept
    {
        // Record numbers lie close together: a multiplication by the golden ratio spreads them over the table.
        return static_cast<size_t>((static_cast<uint64_t>(pMftRecordNumber) * 0x9E3779B97F4A7C15ull) >> fShift);
    }

    void Rebuild(size_t pSlotCount)
    {
        // The new array is made first: should that fail, the table is as it was.
        std::vector<TSlot> slots(pSlotCount);
        std::swap(fSlots, slots);
        fShift = 64 - static_cast<unsigned>(std::countr_zero(pSlotCount));
        const size_t mask = pSlotCount - 1;
        for (const TSlot& entry : slots)
            if (entry.Entry != nullptr) {
                size_t slot = Home(entry.MftRecordNumber);
                while (fSlots[slot].Entry != nullptr)
                    slot = (slot + 1) & mask;
                fSlots[slot] = entry;
            }
    }

    std::vector<TSlot> fSlots;
    size_t fUsed = 0;
    /// Home takes the top bits of a product: 64 less the bits of the slot count.
    unsigned fShift = 64;
};

} // namespace zub
