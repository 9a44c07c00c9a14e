// Builds a file dictionary from a whole volume's items at once, as a fill reads them: each item is appended where
// the last one ended, and only at the end are the entries laid out folder by folder, with their names in the same
// order, so that a search reads both front to back.
#pragma once

#include "ntfs/index/FileDictionary.h"
#include "ntfs/volume/MftReadAhead.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

/// One thread, while Finish uses a few of its own. Lists come out in the order their items were added; which folder
/// comes first is the dictionary's own order. Finish moves the entries and names through buckets of the finished order
/// in blocks that it passes on as it empties them, so that the build never holds much more than one copy of them, nor
/// asks the system for much new memory.
class TFileDictionaryBuilder {
public:
    /// Room for pFolderCapacity folders before the folder table grows.
    explicit TFileDictionaryBuilder(int pFolderCapacity = 0);
    TFileDictionaryBuilder(const TFileDictionaryBuilder&) = delete;
    TFileDictionaryBuilder& operator=(const TFileDictionaryBuilder&) = delete;
    ~TFileDictionaryBuilder();

    /// Appends the item to the list of its parent folder.
    void Add(const TMftItemData& pMftItemData);
    /// Appends the item to the list of its parent folder without copying its name: the name blocks of the
    /// read-ahead that handed it over come with AdoptNames before Finish. Not to be mixed with Add.
    void AddNamed(const TMftHandedItem& pItem);
    /// Takes over the name blocks to which the items of AddNamed refer.
    void AdoptNames(TMftReadAhead::TNames pNames);
    /// Asks the processor for what adding an item of the folder pParent reads first, ahead of the Add.
    void Prefetch(int64_t pParent) const noexcept;
    /// Items added so far.
    uint64_t Count() const noexcept { return fUsed; }
    /// Folders with a list so far.
    size_t FolderCount() const noexcept { return fLists.size(); }
    /// The finished dictionary; the builder is empty afterwards. Null when pStopped answers true, which the calling
    /// thread asks after every block of entries, between buckets, while other threads lay out theirs, and once
    /// more when the dictionary is whole: a stop that comes before the dictionary is whole gives nothing. pPlaced,
    /// when given, is called once the lists have their heads: from then on the build asks the heap for little, so
    /// that work which needs it can start beside the rest without meeting the build at the heap's lock.
    std::unique_ptr<TFileDictionary> Finish(const std::function<bool()>& pStopped = {},
                                            const std::function<void()>& pPlaced = {});

private:
    struct TList {
        int64_t Parent;
        /// Set when finishing; until then the list's slot counts its entries.
        uint32_t Count;
        /// While finishing: the place of the list's next entry.
        uint32_t Next;
    };
    /// A slot of the table from parents to lists: an Add reads and counts in it alone.
    struct TSlot {
        int64_t Parent = 0;
        /// The list's index + 1; 0 for a free slot.
        uint32_t List = 0;
        uint32_t Count = 0;
    };
    class TStaging;
    struct TPart;
    class TLayOut;

    /// The slot of pParent's list, the list made when missing; valid until the next ListOf.
    TSlot& ListOf(int64_t pParent);
    void Grow();
    /// Gives each list its place in the dictionary's order and makes the dictionary's list heads; pLastPlaces gets
    /// a bit set for the place of each list's last entry.
    void PlaceLists(TFileDictionary& pFiles, std::vector<uint64_t>& pLastPlaces);
    /// Puts the entries added from pFrom to before pTo into pInto's buckets, front to back, each at the place that
    /// pNext holds for its list; the blocks that they and their names leave are passed on to those buckets. After
    /// each block of entries it asks pStopped, which sets pAbort, and ends early once pAbort is set. pFrom is the
    /// start of a block of entries.
    void Stage(uint32_t pFrom, uint32_t pTo, std::vector<uint32_t>& pNext, uint32_t pPart, TPart& pInto,
               const std::function<bool()>& pStopped, std::atomic<bool>& pAbort);
    /// As Stage, but back to front, each entry at the place before the one that pEnd holds for its list: so the
    /// entries after a split find their places from the ends of their lists, without counting those before it.
    /// Asks nothing; ends early once pAbort is set.
    void StageBackward(uint32_t pFrom, uint32_t pTo, std::vector<uint32_t>& pEnd, uint32_t pPart, TPart& pInto,
                       std::atomic<bool>& pAbort);
    void Clear() noexcept;
    TFileEntry& Entry(uint32_t pIndex) noexcept { return fBlocks[pIndex / cBlockSize][pIndex % cBlockSize]; }

    static constexpr uint32_t cBlockSize = TFileDictionary::cBlockSize;

    /// The entries in the order added; an entry's next index holds its list until Finish.
    std::vector<std::unique_ptr<TFileEntry[]>> fBlocks;
    uint32_t fUsed = 0;
    TNameBlocks fNames{TNameBlocks::cSmallBlockBits};
    std::vector<TList> fLists;
    /// Open addressing from a parent to its list.
    std::vector<TSlot> fSlots;
    /// The slot found last, or null.
    TSlot* fLastSlot = nullptr;
};

} // namespace zub
