#include "ntfs/index/FileDictionaryBuilder.h"

#include "ntfs/format/NameCopy.h"
#include "platform/runtime/Locks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace zub {

namespace {

/// Entries of the finished order that one bucket gathers: a bucket's entries and names fit a processor's cache
/// while they are put in order.
constexpr uint32_t cBucketSize = 32768;
constexpr uint32_t cNameBlockBits = TNameBlocks::cSmallBlockBits;
static_assert(cNameBlockBits == TMftReadAhead::cNameBlockBits, "the read-ahead's name blocks are taken over whole");
constexpr size_t cNameBlockLength = size_t{1} << cNameBlockBits;
/// The entries as added are put into buckets by this many threads, each a part of them; a staged name's handle
/// tells the part by its top bit.
constexpr uint32_t cParts = 2;
constexpr uint32_t cPartBit = 31 - cNameBlockBits;
constexpr size_t cMaxPartBlocks = size_t{1} << cPartBit;

size_t SlotOf(int64_t pParent, size_t pMask) noexcept
{
    return static_cast<size_t>((static_cast<uint64_t>(pParent) * 0x9E3779B97F4A7C15ull) >> 32) & pMask;
}

/// Blocks given back, to serve before new ones are asked of the system: memory touched once costs nothing the
/// second time, while new memory costs a page fault every 4 KiB.
template <class TBlock>
class TSpareBlocks {
public:
    TBlock Take(size_t pLength)
    {
        if (fBlocks.empty())
            return std::make_unique_for_overwrite<typename TBlock::element_type[]>(pLength);
        TBlock block = std::move(fBlocks.back());
        fBlocks.pop_back();
        return block;
    }
    void Give(TBlock pBlock)
    {
        if (pBlock)
            fBlocks.push_back(std::move(pBlock));
    }
    std::vector<TBlock>& Blocks() noexcept { return fBlocks; }

private:
    std::vector<TBlock> fBlocks;
};

using TEntryBlock = std::unique_ptr<TFileEntry[]>;
using TSpareEntryBlocks = TSpareBlocks<TEntryBlock>;
using TSpareNameBlocks = TSpareBlocks<TNameBlocks::TBlock>;

} // namespace

/// The entries of one bucket of the finished order, in the order added, and their names, in blocks of the sizes
/// the dictionary uses, so that blocks pass from the entries and names read to here, and from here to the
/// dictionary.
class TFileDictionaryBuilder::TStaging {
public:
    /// Keeps the entry, and its name: the entry's name handle is to be handed to NameOf. pPart is the part of the
    /// entries as added that the calling thread stages, with the name blocks of that part.
    void Put(TFileEntry pEntry, std::u16string_view pName, uint32_t pPart, TSpareEntryBlocks& pEntryBlocks,
             TSpareNameBlocks& pNameBlocks, std::vector<const char16_t*>& pNameBases)
    {
        if (fNameBlocks.empty() || cNameBlockLength - fNameUsed < pName.size()) {
            if (pNameBases.size() >= cMaxPartBlocks)
                throw std::bad_alloc();
            fNameBlocks.push_back(pNameBlocks.Take(cNameBlockLength));
            fNameBase = static_cast<uint32_t>(pNameBases.size()) | (pPart << cPartBit);
            pNameBases.push_back(fNameBlocks.back().get());
            fNameUsed = 0;
        }
        CopyNameCharacters(fNameBlocks.back().get() + fNameUsed, pName.data(), pName.size());
        pEntry.fName = static_cast<uint32_t>((fNameBase << cNameBlockBits) | fNameUsed);
        fNameUsed += pName.size();
        if (fEntryCount % TFileDictionary::cBlockSize == 0)
            fEntryBlocks.push_back(pEntryBlocks.Take(TFileDictionary::cBlockSize));
        fEntryBlocks.back()[fEntryCount++ % TFileDictionary::cBlockSize] = pEntry;
    }
    static const char16_t* NameOf(uint32_t pHandle, const std::vector<const char16_t*> (&pNameBases)[cParts]) noexcept
    {
        const uint32_t block = pHandle >> cNameBlockBits;
        return pNameBases[block >> cPartBit][block & (cMaxPartBlocks - 1)] + (pHandle & (cNameBlockLength - 1));
    }
    template <class TVisit>
    void ForEachEntry(TVisit&& pVisit) const
    {
        for (uint32_t index = 0; index < fEntryCount; ++index)
            pVisit(fEntryBlocks[index / TFileDictionary::cBlockSize][index % TFileDictionary::cBlockSize]);
    }
    void GiveEntryBlocks(TSpareEntryBlocks& pInto)
    {
        for (auto& block : fEntryBlocks)
            pInto.Give(std::move(block));
        fEntryBlocks.clear();
    }
    void GiveNameBlocks(TSpareNameBlocks& pInto)
    {
        for (auto& block : fNameBlocks)
            pInto.Give(std::move(block));
        fNameBlocks.clear();
    }

private:
    std::vector<TEntryBlock> fEntryBlocks;
    uint32_t fEntryCount = 0;
    std::vector<TNameBlocks::TBlock> fNameBlocks;
    /// The number by which names in the last of fNameBlocks are known.
    uint32_t fNameBase = 0;
    size_t fNameUsed = 0;
};

/// What one thread stages of the entries as added: its share of every bucket, and the blocks it passes on.
struct TFileDictionaryBuilder::TPart {
    std::vector<TStaging> Buckets;
    TSpareEntryBlocks EntryBlocks;
    TSpareNameBlocks NameBlocks;
    std::vector<const char16_t*> NameBases;
};

/// The second half of Finish: each bucket's entries to their places in the dictionary and their names after one
/// another, a bucket per thread at a time. A bucket packs its names into blocks of its own, which join the
/// dictionary's name blocks in the order of the buckets once it is done; only then are its handles known.
class TFileDictionaryBuilder::TLayOut {
public:
    /// pLastPlaces has a bit set for the place of each list's last entry.
    TLayOut(TFileDictionary& pFiles, TPart (&pParts)[cParts], uint32_t pCount, const std::vector<uint64_t>& pLastPlaces,
            TSpareEntryBlocks& pEntryBlocks, TSpareNameBlocks& pNameBlocks) noexcept
        : fFiles(pFiles), fParts(pParts), fCount(pCount), fLastPlaces(pLastPlaces), fEntryBlocks(pEntryBlocks),
          fNameBlocks(pNameBlocks)
    {
        for (uint32_t part = 0; part < cParts; ++part)
            fNameBases[part] = std::move(fParts[part].NameBases);
    }

    /// False when pStopped answered true, which the calling thread asks between its buckets, while it waits for the
    /// helpers, and once all are laid out. Rethrows what a thread met.
    bool Run(const std::function<bool()>& pStopped)
    {
        const auto bucketCount = static_cast<uint32_t>(fParts[0].Buckets.size());
        const size_t threads = std::min<size_t>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, cThreads),
                                                std::max<uint32_t>(bucketCount, 1));
        const size_t helpers = threads - 1;
        std::vector<std::thread> helping;
        try {
            for (size_t helper = 0; helper < helpers; ++helper)
                helping.emplace_back([this] { Work({}); });
        } catch (...) {
            Fail(std::current_exception());
        }
        Work(pStopped);
        WaitForHelpers(pStopped, bucketCount);
        for (auto& thread : helping)
            thread.join();
        if (fFailure)
            std::rethrow_exception(fFailure);
        // Asked once more with every bucket in place: a stop that came while the helpers laid out the last ones
        // gives nothing, as one that came before.
        if (!fStopped && pStopped && pStopped())
            fStopped = true;
        return !fStopped;
    }

private:
    static constexpr size_t cThreads = 3;

    void Work(const std::function<bool()>& pStopped) noexcept
    {
        try {
            for (;;) {
                if (fAbort)
                    return;
                if (pStopped && pStopped()) {
                    fStopped = true;
                    Abort();
                    return;
                }
                const uint32_t bucket = fNext++;
                if (bucket >= fParts[0].Buckets.size())
                    return;
                LayOutBucket(bucket);
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    /// The calling thread, once no bucket is left for it: goes on asking pStopped while the helpers lay out theirs,
    /// whenever one joins and at least every cAskMs, and makes them end early when it answers true.
    void WaitForHelpers(const std::function<bool()>& pStopped, uint32_t pBucketCount) noexcept
    {
        if (!pStopped)
            return;
        try {
            for (;;) {
                {
                    std::unique_lock guard(fLock);
                    if (fAbort || fJoined >= pBucketCount)
                        return;
                    fJoinedChanged.Wait(fLock, cAskMs);
                    if (fAbort || fJoined >= pBucketCount)
                        return;
                }
                if (pStopped()) {
                    fStopped = true;
                    Abort();
                    return;
                }
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    void LayOutBucket(uint32_t pBucket)
    {
        const uint32_t first = pBucket * cBucketSize;
        const uint32_t end = std::min(fCount, first + cBucketSize);
        {
            std::lock_guard guard(fLock);
            for (uint32_t block = first / cBlockSize; block <= (end - 1) / cBlockSize; ++block)
                fFiles.fBlocks[block] = fEntryBlocks.Take(cBlockSize);
        }
        for (TPart& part : fParts)
            part.Buckets[pBucket].ForEachEntry([&](const TFileEntry& pEntry) { fFiles.Entry(pEntry.fNext) = pEntry; });
        {
            std::lock_guard guard(fLock);
            for (TPart& part : fParts)
                part.Buckets[pBucket].GiveEntryBlocks(fEntryBlocks);
        }
        // The names one after the other, handles counted from the bucket's first block for now.
        std::vector<TNameBlocks::TBlock> names;
        size_t used = cNameBlockLength;
        size_t stored = 0;
        for (uint32_t place = first; place < end; ++place) {
            TFileEntry& entry = fFiles.Entry(place);
            entry.fNext = (fLastPlaces[place / 64] >> (place % 64) & 1) != 0 ? TFileEntry::cNone : place + 1;
            const size_t length = entry.fNameLength;
            if (length == 0) {
                entry.fName = 0;
                continue;
            }
            if (cNameBlockLength - used < length) {
                std::lock_guard guard(fLock);
                names.push_back(fNameBlocks.Take(cNameBlockLength));
                used = 0;
            }
            const char16_t* name = TStaging::NameOf(entry.fName, fNameBases);
            CopyNameCharacters(names.back().get() + used, name, length);
            entry.fName = static_cast<uint32_t>(((names.size() - 1) << cNameBlockBits) | used);
            used += length;
            stored += length;
        }
        // The bucket's blocks join the dictionary's after those of the bucket before it.
        uint32_t base = 0;
        {
            std::unique_lock guard(fLock);
            while (fJoined != pBucket && !fAbort)
                fJoinedChanged.Wait(fLock, cWaitMs);
            if (fAbort)
                return;
            for (TPart& part : fParts)
                part.Buckets[pBucket].GiveNameBlocks(fNameBlocks);
            base = fFiles.fNames.AdoptBlocks(names, used, stored);
            ++fJoined;
        }
        fJoinedChanged.NotifyAll();
        if (base != 0)
            for (uint32_t place = first; place < end; ++place) {
                TFileEntry& entry = fFiles.Entry(place);
                if (entry.fNameLength != 0)
                    entry.fName += base << cNameBlockBits;
            }
    }

    void Abort() noexcept
    {
        {
            std::lock_guard guard(fLock);
            fAbort = true;
        }
        fJoinedChanged.NotifyAll();
    }
    void Fail(std::exception_ptr pFailure) noexcept
    {
        {
            std::lock_guard guard(fLock);
            if (!fFailure)
                fFailure = std::move(pFailure);
        }
        Abort();
    }

    /// How long a waiting thread sleeps before it looks again, in case a wake-up went astray.
    static constexpr DWORD cWaitMs = 100;
    /// How often the calling thread asks pStopped while only the helpers work: a bucket takes longer than this.
    static constexpr DWORD cAskMs = 20;

    TFileDictionary& fFiles;
    TPart (&fParts)[cParts];
    const uint32_t fCount;
    const std::vector<uint64_t>& fLastPlaces;
    TSpareEntryBlocks& fEntryBlocks;
    TSpareNameBlocks& fNameBlocks;
    std::vector<const char16_t*> fNameBases[cParts];
    std::atomic<uint32_t> fNext = 0;
    std::atomic<bool> fAbort = false;
    /// Set by the calling thread alone.
    bool fStopped = false;
    /// Guards the spare blocks, the dictionary's name blocks and what follows.
    TSlimLock fLock;
    TConditionVariable fJoinedChanged;
    uint32_t fJoined = 0;
    std::exception_ptr fFailure;
};

TFileDictionaryBuilder::TFileDictionaryBuilder(int pFolderCapacity)
{
    size_t slots = 1024;
    while (slots < static_cast<size_t>(std::max(pFolderCapacity, 0)) * 2)
        slots *= 2;
    fSlots.assign(slots, TSlot{});
    fLists.reserve(static_cast<size_t>(std::max(pFolderCapacity, 0)));
}

TFileDictionaryBuilder::~TFileDictionaryBuilder() = default;

void TFileDictionaryBuilder::Grow()
{
    // A cleared builder starts again from the least table.
    std::vector<TSlot> slots(std::max<size_t>(fSlots.size() * 2, 1024), TSlot{});
    const size_t mask = slots.size() - 1;
    for (const TSlot& old : fSlots) {
        if (old.List == 0)
            continue;
        size_t slot = SlotOf(old.Parent, mask);
        while (slots[slot].List != 0)
            slot = (slot + 1) & mask;
        slots[slot] = old;
    }
    fSlots = std::move(slots);
    fLastSlot = nullptr;
}

TFileDictionaryBuilder::TSlot& TFileDictionaryBuilder::ListOf(int64_t pParent)
{
    // Records of one folder often follow each other.
    if (fLastSlot != nullptr && fLastSlot->Parent == pParent)
        return *fLastSlot;
    if ((fLists.size() + 1) * 2 > fSlots.size())
        Grow();
    const size_t mask = fSlots.size() - 1;
    size_t slot = SlotOf(pParent, mask);
    for (; fSlots[slot].List != 0; slot = (slot + 1) & mask)
        if (fSlots[slot].Parent == pParent)
            return *(fLastSlot = &fSlots[slot]);
    fLists.push_back({pParent, 0, 0});
    fSlots[slot] = {pParent, static_cast<uint32_t>(fLists.size()), 0};
    return *(fLastSlot = &fSlots[slot]);
}

void TFileDictionaryBuilder::Prefetch(int64_t pParent) const noexcept
{
    if (!fSlots.empty())
        __builtin_prefetch(&fSlots[SlotOf(pParent, fSlots.size() - 1)]);
}

void TFileDictionaryBuilder::Add(const TMftItemData& pMftItemData)
{
    if (fUsed == TFileEntry::cNone)
        throw std::bad_alloc();
    const uint32_t name = fNames.Store(pMftItemData.Name());
    if (fUsed / cBlockSize == fBlocks.size())
        fBlocks.push_back(std::make_unique<TFileEntry[]>(cBlockSize));
    TSlot& list = ListOf(pMftItemData.ParentMftRecordNumber());
    TFileEntry& entry = Entry(fUsed);
    entry = TFileEntry(pMftItemData, name);
    entry.fNext = list.List - 1;
    ++list.Count;
    ++fUsed;
}

void TFileDictionaryBuilder::AddNamed(const TMftHandedItem& pItem)
{
    if (fUsed == TFileEntry::cNone)
        throw std::bad_alloc();
    if (fUsed / cBlockSize == fBlocks.size())
        fBlocks.push_back(std::make_unique<TFileEntry[]>(cBlockSize));
    TSlot& list = ListOf(pItem.ParentMftRecordNumber);
    TFileEntry& entry = Entry(fUsed);
    entry.fName = pItem.NameLength != 0 ? pItem.NameHandle : 0;
    entry.fNameLength = pItem.NameLength;
    entry.fNumberOfHardlinks = static_cast<uint16_t>(std::clamp(pItem.NumberOfHardlinks, 0, 0xFFFF));
    entry.fAttributes = pItem.Common.Attributes;
    entry.fNext = list.List - 1;
    entry.fMftRecordNumber = pItem.Common.MftRecordNumber;
    entry.fCreationDate = pItem.Common.CreationDate;
    entry.fLastChangeDate = pItem.Common.LastChangeDate;
    entry.fLastAccessDate = pItem.Common.LastAccessDate;
    entry.fSizes = pItem.Sizes;
    ++list.Count;
    ++fUsed;
}

void TFileDictionaryBuilder::AdoptNames(TMftReadAhead::TNames pNames)
{
    fNames.Clear();
    fNames.AdoptBlocks(pNames.Blocks, pNames.UsedInLast, pNames.Stored);
}

void TFileDictionaryBuilder::PlaceLists(TFileDictionary& pFiles, std::vector<uint64_t>& pLastPlaces)
{
    // The lists are laid out in the order of their heads' memory, so that a pass over the folders reads the
    // entries front to back.
    pFiles.fLists.Reserve(fLists.size());
    constexpr uint32_t ahead = 8;
    for (uint32_t list = 0; list < fLists.size(); ++list) {
        if (list + ahead < fLists.size())
            pFiles.fLists.Prefetch(fLists[list + ahead].Parent);
        TFileListHead& head = pFiles.fLists.FindOrAdd(fLists[list].Parent);
        head.First = list;
        head.Count = fLists[list].Count;
    }
    pLastPlaces.assign((size_t{fUsed} + 63) / 64, 0);
    uint32_t next = 0;
    for (auto [parent, head] : pFiles.fLists) {
        // Until here a head's first index holds its list.
        const uint32_t count = head.Count;
        fLists[head.First].Next = next;
        head = {next, next + count - 1, count};
        next += count;
        pLastPlaces[head.Last / 64] |= uint64_t{1} << (head.Last % 64);
    }
}

void TFileDictionaryBuilder::Stage(uint32_t pFrom, uint32_t pTo, std::vector<uint32_t>& pNext, uint32_t pPart,
                                   TPart& pInto, const std::function<bool()>& pStopped, std::atomic<bool>& pAbort)
{
    // A part takes the name blocks that lie wholly within its names: the block where it starts may also hold names
    // of the part before it, and goes when the builder is cleared.
    uint32_t firstNamed = pFrom;
    while (firstNamed < pTo && Entry(firstNamed).fNameLength == 0)
        ++firstNamed;
    uint32_t nameBlock = firstNamed < pTo ? Entry(firstNamed).fName >> cNameBlockBits : 0;
    size_t nameBlocksFrom = pFrom == 0 ? 0 : nameBlock + 1;
    for (uint32_t index = pFrom; index < pTo; ++index) {
        const TFileEntry& entry = Entry(index);
        if (entry.fNameLength != 0 && (entry.fName >> cNameBlockBits) != nameBlock) {
            nameBlock = entry.fName >> cNameBlockBits;
            nameBlocksFrom = fNames.TakeBlocks(nameBlocksFrom, nameBlock, pInto.NameBlocks.Blocks());
        }
        TFileEntry placed = entry;
        placed.fNext = pNext[entry.fNext]++;
        pInto.Buckets[placed.fNext / cBucketSize].Put(placed, entry.Name(fNames), pPart, pInto.EntryBlocks,
                                                      pInto.NameBlocks, pInto.NameBases);
        if ((index + 1) % cBlockSize == 0) {
            pInto.EntryBlocks.Give(std::move(fBlocks[index / cBlockSize]));
            if (pStopped && pStopped())
                pAbort = true;
            if (pAbort)
                return;
        }
    }
}

void TFileDictionaryBuilder::StageBackward(uint32_t pFrom, uint32_t pTo, std::vector<uint32_t>& pEnd, uint32_t pPart,
                                           TPart& pInto, std::atomic<bool>& pAbort)
{
    // Names are stored in the order of the entries, so a name block is wholly passed once the walk has gone below
    // it, except the block of the part's first name, which may also hold names of the part before it and goes when
    // the builder is cleared.
    size_t nameBlock = SIZE_MAX;
    for (uint32_t index = pTo; index-- > pFrom;) {
        const TFileEntry& entry = Entry(index);
        if (entry.fNameLength != 0) {
            const size_t block = entry.fName >> cNameBlockBits;
            if (block != nameBlock) {
                if (nameBlock != SIZE_MAX)
                    fNames.TakeBlocks(block + 1, nameBlock + 1, pInto.NameBlocks.Blocks());
                nameBlock = block;
            }
        }
        TFileEntry placed = entry;
        placed.fNext = --pEnd[entry.fNext];
        pInto.Buckets[placed.fNext / cBucketSize].Put(placed, entry.Name(fNames), pPart, pInto.EntryBlocks,
                                                      pInto.NameBlocks, pInto.NameBases);
        if (index % cBlockSize == 0) {
            pInto.EntryBlocks.Give(std::move(fBlocks[index / cBlockSize]));
            if (pAbort)
                return;
        }
    }
}

std::unique_ptr<TFileDictionary> TFileDictionaryBuilder::Finish(const std::function<bool()>& pStopped,
                                                                const std::function<void()>& pPlaced)
{
    const auto stopped = [&pStopped, this] {
        if (!pStopped || !pStopped())
            return false;
        Clear();
        return true;
    };
    // The counts go to the lists, and the slots go before the dictionary takes room of its own.
    for (const TSlot& slot : fSlots)
        if (slot.List != 0)
            fLists[slot.List - 1].Count = slot.Count;
    fSlots = {};
    fLastSlot = nullptr;
    auto files = std::make_unique<TFileDictionary>(static_cast<int>(fLists.size()));
    files->fNames = TNameBlocks(cNameBlockBits);
    const uint32_t count = fUsed;
    std::vector<uint64_t> lastPlaces;
    PlaceLists(*files, lastPlaces);
    if (pPlaced)
        pPlaced();

    // Through the entries as added, in two parts on two threads: each entry learns its place and goes, with its
    // name, to the bucket of that place, in the blocks of the entries and names already passed. The first part
    // goes front to back from the start of each list, the second back to front from the end of each list, so that
    // neither needs to know how many entries of a list the other holds.
    const uint32_t bucketCount = (count + cBucketSize - 1) / cBucketSize;
    TPart parts[cParts];
    for (TPart& part : parts)
        part.Buckets.resize(bucketCount);
    const uint32_t split = count / cParts / cBlockSize * cBlockSize;
    std::vector<uint32_t> next[cParts];
    for (uint32_t part = 0; part < cParts; ++part)
        next[part].resize(fLists.size());
    for (uint32_t list = 0; list < fLists.size(); ++list) {
        next[0][list] = fLists[list].Next;
        next[1][list] = fLists[list].Next + fLists[list].Count;
    }
    // The calling thread alone asks pStopped, a block of entries at a time, and tells the other by pAbort.
    std::exception_ptr failure;
    std::atomic<bool> abort = false;
    std::thread second;
    if (split != 0)
        second = std::thread([&] {
            try {
                StageBackward(split, count, next[1], 1, parts[1], abort);
            } catch (...) {
                failure = std::current_exception();
                abort = true;
            }
        });
    try {
        Stage(0, split != 0 ? split : count, next[0], 0, parts[0], pStopped, abort);
    } catch (...) {
        abort = true;
        if (second.joinable())
            second.join();
        throw;
    }
    if (second.joinable())
        second.join();
    if (failure)
        std::rethrow_exception(failure);
    if (abort) {
        Clear();
        return nullptr;
    }
    for (auto& block : parts[1].EntryBlocks.Blocks())
        parts[0].EntryBlocks.Give(std::move(block));
    for (auto& block : parts[1].NameBlocks.Blocks())
        parts[0].NameBlocks.Give(std::move(block));
    Clear();
    if (stopped())
        return nullptr;

    // Bucket by bucket, on a few threads: the entries to their places, then their names in that order.
    files->fBlocks.resize((size_t{count} + cBlockSize - 1) / cBlockSize);
    TLayOut layOut(*files, parts, count, lastPlaces, parts[0].EntryBlocks, parts[0].NameBlocks);
    if (!layOut.Run(stopped))
        return nullptr;
    files->fUsed = count;
    files->fFileCount = count;
    files->NoteLaidOut(files->fNames);
    return files;
}

void TFileDictionaryBuilder::Clear() noexcept
{
    fBlocks.clear();
    fUsed = 0;
    fNames.Clear();
    fLists = {};
    fSlots = {};
    fLastSlot = nullptr;
}

} // namespace zub
