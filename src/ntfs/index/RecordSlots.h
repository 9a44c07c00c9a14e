// The open addressing that the look-ups keyed by a folder's record share.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zub {

/// Slots in one array, at most 70% full, without markers of erased slots: an erasure moves the entries behind it
/// back instead. TSlot holds `MftRecordNumber`, answers `InUse()`, and is free when made by default. On a large
/// volume each look-up comes from memory that no cache holds, and the table answers from one place.
template <class TSlot, size_t cMinSlots>
class TRecordSlots {
public:
    const TSlot* FindSlot(int64_t pMftRecordNumber) const noexcept
    {
        if (fUsed == 0)
            return nullptr;
        const size_t mask = fSlots.size() - 1;
        for (size_t slot = Home(pMftRecordNumber);; slot = (slot + 1) & mask) {
            const TSlot& entry = fSlots[slot];
            if (!entry.InUse())
                return nullptr;
            if (entry.MftRecordNumber == pMftRecordNumber)
                return &entry;
        }
    }
    TSlot* FindSlot(int64_t pMftRecordNumber) noexcept
    {
        return const_cast<TSlot*>(std::as_const(*this).FindSlot(pMftRecordNumber));
    }

    /// Asks the processor to fetch the slot where a look-up of pMftRecordNumber starts, ahead of the look-up, so
    /// that look-ups in several tables wait for memory at once.
    void Prefetch(int64_t pMftRecordNumber) const noexcept
    {
        if (!fSlots.empty())
            __builtin_prefetch(&fSlots[Home(pMftRecordNumber)]);
    }

    /// pSlot, in use and of a record not present, goes into the table. Only a growth of the table can fail, and it
    /// leaves the table as it was; it does not happen once Reserve has made room for one more.
    TSlot& AddSlot(const TSlot& pSlot)
    {
        Reserve(fUsed + 1);
        const size_t mask = fSlots.size() - 1;
        size_t slot = Home(pSlot.MftRecordNumber);
        while (fSlots[slot].InUse())
            slot = (slot + 1) & mask;
        fSlots[slot] = pSlot;
        ++fUsed;
        return fSlots[slot];
    }

    /// False when the record was not there.
    bool EraseSlot(int64_t pMftRecordNumber) noexcept
    {
        if (fUsed == 0)
            return false;
        const size_t mask = fSlots.size() - 1;
        size_t hole = Home(pMftRecordNumber);
        for (; !fSlots[hole].InUse() || fSlots[hole].MftRecordNumber != pMftRecordNumber; hole = (hole + 1) & mask)
            if (!fSlots[hole].InUse())
                return false;
        ++fMoves;
        // The entries after the hole that could not sit at their home move back into it, so that no probe meets a
        // free slot before it reaches its entry.
        for (size_t slot = (hole + 1) & mask; fSlots[slot].InUse(); slot = (slot + 1) & mask) {
            const size_t home = Home(fSlots[slot].MftRecordNumber);
            const bool homeInGap = hole < slot ? hole < home && home <= slot : hole < home || home <= slot;
            if (!homeInGap) {
                fSlots[hole] = fSlots[slot];
                hole = slot;
            }
        }
        fSlots[hole] = TSlot{};
        --fUsed;
        return true;
    }

    /// Room for pCount entries in all.
    void Reserve(size_t pCount)
    {
        size_t slots = std::max<size_t>(fSlots.size(), cMinSlots);
        while (pCount * 10 > slots * 7)
            slots *= 2;
        if (slots != fSlots.size())
            Rebuild(slots);
    }

    void Clear() noexcept
    {
        std::fill(fSlots.begin(), fSlots.end(), TSlot{});
        fUsed = 0;
        ++fMoves;
    }
    size_t Size() const noexcept { return fUsed; }
    size_t AllocatedBytes() const noexcept { return fSlots.capacity() * sizeof(TSlot); }
    /// Grows by one whenever entries may have moved or gone: a growth, an erasure, a clear.
    uint64_t Moves() const noexcept { return fMoves; }

    /// The slots in the order of the array, free ones among them.
    const TSlot* SlotsBegin() const noexcept { return fSlots.data(); }
    const TSlot* SlotsEnd() const noexcept { return fSlots.data() + fSlots.size(); }

private:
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
        ++fMoves;
        const size_t mask = pSlotCount - 1;
        for (const TSlot& entry : slots)
            if (entry.InUse()) {
                size_t slot = Home(entry.MftRecordNumber);
                while (fSlots[slot].InUse())
                    slot = (slot + 1) & mask;
                fSlots[slot] = entry;
            }
    }

    std::vector<TSlot> fSlots;
    size_t fUsed = 0;
    /// Home takes the top bits of a product: 64 less the bits of the slot count.
    unsigned fShift = 64;
    uint64_t fMoves = 0;
};

} // namespace zub
