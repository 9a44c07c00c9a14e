// Builds a file dictionary from a whole volume's items at once, as a fill reads them: each item is appended where
// the last one ended, and only at the end are the entries laid out folder by folder, with their names in the same
// order, so that a search reads both front to back.
#pragma once

#include "ntfs/index/FileDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

/// One thread. Lists come out in the order their items were added; which folder comes first is the dictionary's
/// own order. Finish moves the entries and names through buckets of the finished order in blocks that it passes on
/// as it empties them, so that the build never holds much more than one copy of them, nor asks the system for much
/// new memory.
class TFileDictionaryBuilder {
public:
    /// Room for pFolderCapacity folders before the folder table grows.
    explicit TFileDictionaryBuilder(int pFolderCapacity = 0);
    TFileDictionaryBuilder(const TFileDictionaryBuilder&) = delete;
    TFileDictionaryBuilder& operator=(const TFileDictionaryBuilder&) = delete;
    ~TFileDictionaryBuilder();

    /// Appends the item to the list of its parent folder.
    void Add(const TMftItemData& pMftItemData);
    /// Items added so far.
    uint64_t Count() const noexcept { return fUsed; }
    /// Folders with a list so far.
    size_t FolderCount() const noexcept { return fLists.size(); }
    /// The finished dictionary; the builder is empty afterwards. Null when pStopped answers true, which it is asked
    /// between buckets.
    std::unique_ptr<TFileDictionary> Finish(const std::function<bool()>& pStopped = {});

private:
    struct TList {
        int64_t Parent;
        uint32_t Count;
        /// While finishing: the place of the list's next entry.
        uint32_t Next;
    };
    class TStaging;

    /// The list of pParent, made when missing.
    uint32_t ListOf(int64_t pParent);
    void Grow();
    /// Gives each list its place in the dictionary's order and makes the dictionary's list heads.
    void PlaceLists(TFileDictionary& pFiles);
    void Clear() noexcept;
    TFileEntry& Entry(uint32_t pIndex) noexcept { return fBlocks[pIndex / cBlockSize][pIndex % cBlockSize]; }

    static constexpr uint32_t cBlockSize = TFileDictionary::cBlockSize;

    /// The entries in the order added; an entry's next index holds its list until Finish.
    std::vector<std::unique_ptr<TFileEntry[]>> fBlocks;
    uint32_t fUsed = 0;
    TNameBlocks fNames{TNameBlocks::cSmallBlockBits};
    std::vector<TList> fLists;
    /// Open addressing from a parent to its list: list index + 1, 0 for a free slot.
    std::vector<uint32_t> fSlots;
    int64_t fLastParent = -1;
    uint32_t fLastList = 0;
};

} // namespace zub
