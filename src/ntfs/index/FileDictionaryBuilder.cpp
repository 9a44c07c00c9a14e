#include "ntfs/index/FileDictionaryBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zub {

namespace {

/// Entries of the finished order that one bucket gathers: a bucket's entries and names fit a processor's cache
/// while they are put in order.
constexpr uint32_t cBucketSize = 32768;
constexpr uint32_t cNameBlockBits = TNameBlocks::cSmallBlockBits;
constexpr size_t cNameBlockLength = size_t{1} << cNameBlockBits;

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
    /// Keeps the entry, and its name: the entry's name handle is to be handed to NameOf.
    void Put(TFileEntry pEntry, std::u16string_view pName, TSpareEntryBlocks& pEntryBlocks,
             TSpareNameBlocks& pNameBlocks, std::vector<const char16_t*>& pNameBases)
    {
        if (fNameBlocks.empty() || cNameBlockLength - fNameUsed < pName.size()) {
            if (pNameBases.size() >= (size_t{1} << (32 - cNameBlockBits)))
                throw std::bad_alloc();
            fNameBlocks.push_back(pNameBlocks.Take(cNameBlockLength));
            fNameBase = static_cast<uint32_t>(pNameBases.size());
            pNameBases.push_back(fNameBlocks.back().get());
            fNameUsed = 0;
        }
        std::copy(pName.begin(), pName.end(), fNameBlocks.back().get() + fNameUsed);
        pEntry.fName = static_cast<uint32_t>((fNameBase << cNameBlockBits) | fNameUsed);
        fNameUsed += pName.size();
        if (fEntryCount % TFileDictionary::cBlockSize == 0)
            fEntryBlocks.push_back(pEntryBlocks.Take(TFileDictionary::cBlockSize));
        fEntryBlocks.back()[fEntryCount++ % TFileDictionary::cBlockSize] = pEntry;
    }
    static const char16_t* NameOf(uint32_t pHandle, const std::vector<const char16_t*>& pNameBases) noexcept
    {
        return pNameBases[pHandle >> cNameBlockBits] + (pHandle & (cNameBlockLength - 1));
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
    void GiveNameBlocks(TNameBlocks& pInto)
    {
        for (auto& block : fNameBlocks)
            pInto.AddSpareBlock(std::move(block));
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

TFileDictionaryBuilder::TFileDictionaryBuilder(int pFolderCapacity)
{
    size_t slots = 1024;
    while (slots < static_cast<size_t>(std::max(pFolderCapacity, 0)) * 2)
        slots *= 2;
    fSlots.assign(slots, 0);
    fLists.reserve(static_cast<size_t>(std::max(pFolderCapacity, 0)));
}

TFileDictionaryBuilder::~TFileDictionaryBuilder() = default;

void TFileDictionaryBuilder::Grow()
{
    std::vector<uint32_t> slots(fSlots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t list = 0; list < fLists.size(); ++list) {
        size_t slot = SlotOf(fLists[list].Parent, mask);
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(list + 1);
    }
    fSlots = std::move(slots);
}

uint32_t TFileDictionaryBuilder::ListOf(int64_t pParent)
{
    // Records of one folder often follow each other.
    if (fLastList < fLists.size() && fLastParent == pParent)
        return fLastList;
    if ((fLists.size() + 1) * 2 > fSlots.size())
        Grow();
    const size_t mask = fSlots.size() - 1;
    size_t slot = SlotOf(pParent, mask);
    for (; fSlots[slot] != 0; slot = (slot + 1) & mask)
        if (fLists[fSlots[slot] - 1].Parent == pParent) {
            fLastParent = pParent;
            return fLastList = fSlots[slot] - 1;
        }
    fLists.push_back({pParent, 0, 0});
    fSlots[slot] = static_cast<uint32_t>(fLists.size());
    fLastParent = pParent;
    return fLastList = static_cast<uint32_t>(fLists.size() - 1);
}

void TFileDictionaryBuilder::Add(const TMftItemData& pMftItemData)
{
    if (fUsed == TFileEntry::cNone)
        throw std::bad_alloc();
    const uint32_t name = fNames.Store(pMftItemData.Name());
    if (fUsed / cBlockSize == fBlocks.size())
        fBlocks.push_back(std::make_unique<TFileEntry[]>(cBlockSize));
    const uint32_t list = ListOf(pMftItemData.ParentMftRecordNumber());
    TFileEntry& entry = Entry(fUsed);
    entry = TFileEntry(pMftItemData, name);
    entry.fNext = list;
    ++fLists[list].Count;
    ++fUsed;
}

void TFileDictionaryBuilder::PlaceLists(TFileDictionary& pFiles)
{
    for (const TList& list : fLists)
        pFiles.fLists.emplace(list.Parent, TFileDictionary::TListHead{});
    const size_t mask = fSlots.size() - 1;
    uint32_t next = 0;
    for (auto& [parent, head] : pFiles.fLists) {
        size_t slot = SlotOf(parent, mask);
        while (fLists[fSlots[slot] - 1].Parent != parent)
            slot = (slot + 1) & mask;
        TList& list = fLists[fSlots[slot] - 1];
        list.Next = next;
        head = {next, next + list.Count - 1, list.Count};
        next += list.Count;
    }
}

std::unique_ptr<TFileDictionary> TFileDictionaryBuilder::Finish(const std::function<bool()>& pStopped)
{
    const auto stopped = [&pStopped, this] {
        if (!pStopped || !pStopped())
            return false;
        Clear();
        return true;
    };
    auto files = std::make_unique<TFileDictionary>(static_cast<int>(fLists.size()));
    files->fNames = TNameBlocks(cNameBlockBits);
    const uint32_t count = fUsed;
    PlaceLists(*files);
    fSlots = {};

    // Front to back through the entries as added: each learns its place and goes, with its name, to the bucket of
    // that place, in the blocks of the entries and names already passed.
    const uint32_t bucketCount = (count + cBucketSize - 1) / cBucketSize;
    std::vector<TStaging> buckets(bucketCount);
    TSpareEntryBlocks entryBlocks;
    TSpareNameBlocks nameBlocks;
    std::vector<const char16_t*> nameBases;
    uint32_t nameBlock = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const TFileEntry& entry = Entry(index);
        if (entry.fNameLength != 0 && (entry.fName >> cNameBlockBits) != nameBlock) {
            nameBlock = entry.fName >> cNameBlockBits;
            fNames.TakeBlocksBefore(entry.fName, nameBlocks.Blocks());
        }
        TFileEntry placed = entry;
        placed.fNext = fLists[entry.fNext].Next++;
        buckets[placed.fNext / cBucketSize].Put(placed, entry.Name(fNames), entryBlocks, nameBlocks, nameBases);
        if ((index + 1) % cBlockSize == 0)
            entryBlocks.Give(std::move(fBlocks[index / cBlockSize]));
    }
    Clear();
    if (stopped())
        return nullptr;

    // Bucket by bucket: the entries to their places, then their names in that order.
    files->fBlocks.resize((size_t{count} + cBlockSize - 1) / cBlockSize);
    for (uint32_t bucket = 0; bucket < bucketCount; ++bucket) {
        if (stopped())
            return nullptr;
        const uint32_t first = bucket * cBucketSize;
        const uint32_t end = std::min(count, first + cBucketSize);
        for (uint32_t block = first / cBlockSize; block <= (end - 1) / cBlockSize; ++block)
            files->fBlocks[block] = entryBlocks.Take(cBlockSize);
        buckets[bucket].ForEachEntry([&](const TFileEntry& pEntry) { files->Entry(pEntry.fNext) = pEntry; });
        buckets[bucket].GiveEntryBlocks(entryBlocks);
        for (uint32_t place = first; place < end; ++place) {
            TFileEntry& entry = files->Entry(place);
            entry.fName = files->fNames.Store({TStaging::NameOf(entry.fName, nameBases), entry.fNameLength});
            entry.fNext = place + 1;
        }
        buckets[bucket].GiveNameBlocks(files->fNames);
    }
    files->fNames.DropSpareBlocks();
    for (const auto& [parent, head] : files->fLists)
        files->Entry(head.Last).fNext = TFileEntry::cNone;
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
    fLastList = 0;
    fLastParent = -1;
}

} // namespace zub
