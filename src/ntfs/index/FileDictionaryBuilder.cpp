#include "ntfs/index/FileDictionaryBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zub {

namespace {

/// Entries of the finished order that one bucket gathers; a bucket lies inside one entry block.
constexpr uint32_t cBucketSize = 16384;
/// Characters of one piece of a bucket: small, since every bucket has one piece partly filled.
constexpr size_t cPieceLength = 32768;
/// A gathered entry's characters: the entry, then its name, rounded to 8 bytes.
constexpr size_t cEntryLength = sizeof(TFileEntry) / sizeof(char16_t);

static_assert(sizeof(TFileEntry) % 8 == 0, "entries and names stay aligned in a bucket");

constexpr size_t GatheredLength(size_t pNameLength) noexcept
{
    return (cEntryLength + pNameLength + 3) / 4 * 4;
}

size_t SlotOf(int64_t pParent, size_t pMask) noexcept
{
    return static_cast<size_t>((static_cast<uint64_t>(pParent) * 0x9E3779B97F4A7C15ull) >> 32) & pMask;
}

} // namespace

/// The entries of one bucket, each followed by its name, in the order they were met.
class TFileDictionaryBuilder::TStaging {
public:
    void Put(const TFileEntry& pEntry, std::u16string_view pName)
    {
        const size_t length = GatheredLength(pName.size());
        if (fPieces.empty() || cPieceLength - fPieces.back().Used < length)
            fPieces.push_back({std::make_unique_for_overwrite<char16_t[]>(cPieceLength), 0});
        TPiece& piece = fPieces.back();
        std::memcpy(piece.Characters.get() + piece.Used, &pEntry, sizeof pEntry);
        std::copy(pName.begin(), pName.end(), piece.Characters.get() + piece.Used + cEntryLength);
        piece.Used += length;
    }
    /// pVisit(entry, its name's first character) for each gathered entry; the names stay until Clear.
    template <class TVisit>
    void ForEach(TVisit&& pVisit) const
    {
        TFileEntry entry;
        for (const TPiece& piece : fPieces)
            for (size_t position = 0; position < piece.Used;) {
                std::memcpy(static_cast<void*>(&entry), piece.Characters.get() + position, sizeof entry);
                pVisit(entry, piece.Characters.get() + position + cEntryLength);
                position += GatheredLength(entry.fNameLength);
            }
    }
    void Clear() noexcept { std::vector<TPiece>().swap(fPieces); }

private:
    struct TPiece {
        std::unique_ptr<char16_t[]> Characters;
        size_t Used;
    };
    std::vector<TPiece> fPieces;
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
    if ((fUsed >> cBlockBits) == fBlocks.size())
        fBlocks.push_back(std::make_unique<TFileEntry[]>(cBlockSize));
    const uint32_t list = ListOf(pMftItemData.ParentMftRecordNumber());
    TFileEntry& entry = fBlocks[fUsed >> cBlockBits][fUsed & (cBlockSize - 1)];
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
    const auto stopped = [&pStopped] { return pStopped && pStopped(); };
    auto files = std::make_unique<TFileDictionary>(static_cast<int>(fLists.size()));
    const uint32_t count = fUsed;
    PlaceLists(*files);
    fSlots = {};

    // Front to back through the entries in the order added, each to the bucket of its place in the dictionary's
    // order; every block passed is freed.
    const uint32_t bucketCount = (count + cBucketSize - 1) / cBucketSize;
    std::vector<TStaging> buckets(bucketCount);
    uint32_t nameBlock = 0;
    for (uint32_t index = 0; index < count; ++index) {
        if ((index & (cBlockSize - 1)) == 0 && index != 0) {
            fBlocks[(index >> cBlockBits) - 1].reset();
            if (stopped()) {
                Clear();
                return nullptr;
            }
        }
        TFileEntry& entry = fBlocks[index >> cBlockBits][index & (cBlockSize - 1)];
        if (entry.fNameLength != 0 && (entry.fName >> TNameBlocks::cBlockBits) != nameBlock) {
            nameBlock = entry.fName >> TNameBlocks::cBlockBits;
            fNames.FreeBlocksBefore(entry.fName);
        }
        const uint32_t place = fLists[entry.fNext].Next++;
        entry.fNext = place;
        buckets[place / cBucketSize].Put(entry, entry.Name(fNames));
    }
    Clear();

    // Bucket by bucket: the entries to their places, then their names in the same order.
    files->fBlocks.resize((size_t{count} + cBlockSize - 1) >> cBlockBits);
    std::vector<const char16_t*> names(cBucketSize);
    for (uint32_t bucket = 0; bucket < bucketCount; ++bucket) {
        if (stopped())
            return nullptr;
        const uint32_t first = bucket * cBucketSize;
        const uint32_t end = std::min(count, first + cBucketSize);
        auto& block = files->fBlocks[first >> cBlockBits];
        if (!block)
            block = std::make_unique<TFileEntry[]>(cBlockSize);
        buckets[bucket].ForEach([&](const TFileEntry& pEntry, const char16_t* pName) {
            files->Entry(pEntry.fNext) = pEntry;
            names[pEntry.fNext - first] = pName;
        });
        for (uint32_t place = first; place < end; ++place) {
            TFileEntry& entry = files->Entry(place);
            entry.fName = files->fNames.Store({names[place - first], entry.fNameLength});
            entry.fNext = place + 1;
        }
        buckets[bucket].Clear();
    }
    for (const auto& [parent, head] : files->fLists)
        files->Entry(head.Last).fNext = TFileEntry::cNone;
    files->fUsed = count;
    files->fFileCount = count;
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
