// Record number to a value held in the table's own array: the look-up of a dictionary keyed by a folder's record,
// where the value is small.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace zub {

/// Open addressing in one array, at most 70% full, without markers of erased slots, like TRecordTable; but each slot
/// holds its value, so that a look-up on a large volume waits for one fetch from memory instead of two, and a pass
/// over the values reads the array front to back. Values move when the table grows and when an erasure closes the
/// gap behind it: Moves() counts those occasions, so that a pointer to a value kept from before can tell whether it
/// may have gone stale. Insertions that do not grow the table move nothing.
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
        return const_cast<TValue*>(std::as_const(*this).Find(pMftRecordNumber));
    }
    const TValue* Find(int64_t pMftRecordNumber) const noexcept
    {
        if (fUsed == 0)
            return nullptr;
        const size_t mask = fSlots.size() - 1;
        for (size_t slot = Home(pMftRecordNumber);; slot = (slot + 1) & mask) {
            const TSlot& entry = fSlots[slot];
            if (!entry.Used)
                return nullptr;
            if (entry.MftRecordNumber == pMftRecordNumber)
                return &entry.Value;
        }
    }

    /// Asks the processor to fetch the slot where a look-up of pMftRecordNumber starts, ahead of the look-up.
    void Prefetch(int64_t pMftRecordNumber) const noexcept
    {
        if (!fSlots.empty())
            __builtin_prefetch(&fSlots[Home(pMftRecordNumber)]);
    }

    /// The value of pMftRecordNumber, made with its default when missing. Only a growth of the table can fail, and
    /// it leaves the table as it was; it does not happen once Reserve has made room for one more.
    TValue& FindOrAdd(int64_t pMftRecordNumber)
    {
        if (TValue* found = Find(pMftRecordNumber))
            return *found;
        Reserve(fUsed + 1);
        const size_t mask = fSlots.size() - 1;
        size_t slot = Home(pMftRecordNumber);
        while (fSlots[slot].Used)
            slot = (slot + 1) & mask;
        fSlots[slot].MftRecordNumber = pMftRecordNumber;
        fSlots[slot].Value = TValue{};
        fSlots[slot].Used = true;
        ++fUsed;
        return fSlots[slot].Value;
    }

    /// False when the record was not there.
    bool Erase(int64_t pMftRecordNumber) noexcept
    {
        if (fUsed == 0)
            return false;
        const size_t mask = fSlots.size() - 1;
        size_t hole = Home(pMftRecordNumber);
        for (; !fSlots[hole].Used || fSlots[hole].MftRecordNumber != pMftRecordNumber; hole = (hole + 1) & mask)
            if (!fSlots[hole].Used)
                return false;
        ++fMoves;
        // The entries after the hole that could not sit at their home move back into it, so that no probe meets a
        // free slot before it reaches its entry.
        for (size_t slot = (hole + 1) & mask; fSlots[slot].Used; slot = (slot + 1) & mask) {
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

    /// Room for pCount values in all.
    void Reserve(size_t pCount)
    {
        size_t slots = std::max<size_t>(fSlots.size(), 16);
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
    /// Grows by one whenever values may have moved or gone.
    uint64_t Moves() const noexcept { return fMoves; }

    /// The values in the order of the array, which is no particular order of their records.
    const_iterator begin() const noexcept { return {fSlots.data(), fSlots.data() + fSlots.size()}; }
    const_iterator end() const noexcept { return {fSlots.data() + fSlots.size(), fSlots.data() + fSlots.size()}; }

private:
    struct TSlot {
        int64_t MftRecordNumber = 0;
        TValue Value{};
        bool Used = false;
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
        ++fMoves;
        const size_t mask = pSlotCount - 1;
        for (const TSlot& entry : slots)
            if (entry.Used) {
                size_t slot = Home(entry.MftRecordNumber);
                while (fSlots[slot].Used)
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
