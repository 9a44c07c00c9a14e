// The files of a volume by folder: a folder's record number to the list of the file entries directly inside it.
#pragma once

#include "ntfs/index/FileEntry.h"
#include "ntfs/index/NameBlocks.h"
#include "ntfs/index/RecordMap.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zub {

class TFileDictionary;

/// The head of one folder's list of a file dictionary.
struct TFileListHead {
    uint32_t First = TFileEntry::cNone;
    uint32_t Last = TFileEntry::cNone;
    uint32_t Count = 0;
    /// Changes with every change of the list's entries, so that a place taken in it can tell it is stale.
    uint32_t Stamp = 0;
    /// The list's place among the laid-out lists while its entries and names lie as a fill or Compact left
    /// them, else cNone.
    uint32_t LaidOut = TFileEntry::cNone;
};

/// Where a look-up found an entry: enough to remove it later without looking for it again, nor its list, as long as
/// its list and the dictionary's layout have not changed since. A place that has gone stale is noticed, never
/// followed.
struct TFilePlace {
    /// The dictionary that answered, by its serial number; 0 for no place.
    uint64_t Dictionary = 0;
    /// The list that holds the entry, valid while no list head of the dictionary has moved since (HeadsMoved).
    TFileListHead* Head = nullptr;
    /// How often the dictionary's list heads had moved when the place was taken.
    uint64_t HeadsMoved = 0;
    /// The folder of that list.
    int64_t Parent = -1;
    uint32_t Slot = TFileEntry::cNone;
    /// The slot before it in its list, or cNone when it came first.
    uint32_t Previous = TFileEntry::cNone;
    /// The list's stamp when the place was taken.
    uint32_t Stamp = 0;
    int64_t MftRecordNumber = -1;

    bool Found() const noexcept { return Dictionary != 0; }
};

/// One folder's files in the order they were added; valid until the dictionary changes.
class TFileListView {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TFileItem;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const TFileDictionary* pOwner, uint32_t pIndex) noexcept : fOwner(pOwner), fIndex(pIndex) {}
        TFileItem operator*() const noexcept;
        iterator& operator++() noexcept;
        iterator operator++(int) noexcept
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& pOther) const noexcept { return fIndex == pOther.fIndex; }

    private:
        const TFileDictionary* fOwner = nullptr;
        uint32_t fIndex = TFileEntry::cNone;
    };

    TFileListView(const TFileDictionary& pOwner, uint32_t pFirst, uint32_t pCount) noexcept
        : fOwner(&pOwner), fFirst(pFirst), fCount(pCount)
    {
    }
    size_t size() const noexcept { return fCount; }
    bool empty() const noexcept { return fCount == 0; }
    iterator begin() const noexcept { return {fOwner, fFirst}; }
    iterator end() const noexcept { return {fOwner, TFileEntry::cNone}; }
    /// The entry at a position; walks the list.
    TFileItem operator[](size_t pIndex) const;

private:
    const TFileDictionary* fOwner;
    uint32_t fFirst;
    uint32_t fCount;
};

/// No lock: fills, change processing and searches must not use one dictionary at the same time. Names are compared
/// ignoring the case of the ASCII letters only. Lists keep insertion order; Add checks nothing.
///
/// Entries lie in large blocks, chained per folder, so that a million of them cost no allocation each and leave
/// no room unused. A fill makes the dictionary with TFileDictionaryBuilder, which lays every folder's entries side by
/// side, and their names in the same order; Compact does the same for a dictionary that has changed since. The list
/// heads lie in one record map, so that a folder's list is one memory fetch away, and a pass over the folders reads
/// the heads in the order of their memory, which is also the order in which a fill or Compact lays out the entries.
/// A head moves when another is dropped or the map grows.
class TFileDictionary {
public:
    using TListHead = TFileListHead;
    using TLists = TRecordMap<TListHead>;
    /// One list of a dictionary whose names are laid out.
    struct TLaidOutList {
        int64_t Parent;
        uint32_t First;
        uint32_t Count;
        /// The list's names one after the other; empty when they do not share one name block or an end is empty.
        std::wstring_view Names;
    };

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<int64_t, TFileListView>;
        using difference_type = std::ptrdiff_t;

        iterator(const TFileDictionary* pOwner, TLists::const_iterator pPosition) noexcept
            : fOwner(pOwner), fPosition(pPosition)
        {
        }
        value_type operator*() const noexcept
        {
            const auto [parent, head] = *fPosition;
            return {parent, TFileListView(*fOwner, head.First, head.Count)};
        }
        iterator& operator++() noexcept
        {
            ++fPosition;
            return *this;
        }
        bool operator==(const iterator& pOther) const noexcept { return fPosition == pOther.fPosition; }
        /// The list as it was laid out, while it still is; else null.
        const TLaidOutList* LaidOut() const noexcept { return fOwner->LaidOutAt((*fPosition).Value); }

    private:
        const TFileDictionary* fOwner;
        TLists::const_iterator fPosition;
    };

    /// Room for pCapacity folders, so that a fill does not rehash.
    explicit TFileDictionary(int pCapacity = 0);
    TFileDictionary(const TFileDictionary&) = delete;
    TFileDictionary& operator=(const TFileDictionary&) = delete;

    /// Appends the record to the list of its parent folder, which is created when missing.
    void Add(const TMftItemData& pMftItemData);
    /// Add, unless the parent already holds a file of that name; an existing entry is left as it is.
    void AddOrSetValue(const TMftItemData& pMftItemData);
    /// Replaces the data of the first entry of that name in the parent's list, in its place, or adds the record.
    void AddOrReplace(const TMftItemData& pMftItemData);
    /// Gives the first entry of pOldName in the parent's list the name pNewName, in its place; false when none.
    bool RenameFile(int64_t pParentMftRecordNumber, std::u16string_view pOldName, std::u16string_view pNewName);
    /// The index of the first entry of that name in the parent's list, or -1.
    int GetFileIndex(int64_t pParentMftRecordNumber, std::u16string_view pName) const;
    /// The same, with the entry's record number (-1 when none).
    int GetFileIndex(int64_t pParentMftRecordNumber, std::u16string_view pName, int64_t& pMftRecordNumber) const;
    /// Where the first entry of that name lies in the parent's list; not Found when there is none.
    TFilePlace Locate(int64_t pParentMftRecordNumber, std::u16string_view pName) const;
    bool ContainsFile(int64_t pParentMftRecordNumber, std::u16string_view pName) const
    {
        return GetFileIndex(pParentMftRecordNumber, pName) >= 0;
    }
    /// False, changing nothing, when the parent has no list or the index is negative; EListError for an index past
    /// the list. With pRemoveEmptyFileLists a list that loses its last entry goes too.
    bool RemoveFile(int64_t pParentMftRecordNumber, int pFileIndex, bool pRemoveEmptyFileLists);
    bool RemoveFile(int64_t pParentMftRecordNumber, std::u16string_view pFileName, bool pRemoveEmptyFileLists);
    /// The same, straight at pPlace when Locate gave it for this name in this dictionary and the list has not changed
    /// since; else by the name.
    bool RemoveFile(int64_t pParentMftRecordNumber, std::u16string_view pFileName, const TFilePlace& pPlace,
                    bool pRemoveEmptyFileLists);
    /// Moves the first entry of that name to the end of the new parent's list, renamed unless pNewName is empty.
    /// The old list stays, even when empty.
    void MoveFile(int64_t pOldParentMftRecordNumber, int64_t pNewParentMftRecordNumber, std::u16string_view pName,
                  std::u16string_view pNewName);

    /// The folder's list, or none.
    std::optional<TFileListView> Find(int64_t pParentMftRecordNumber) const;
    bool ContainsKey(int64_t pParentMftRecordNumber) const noexcept { return Head(pParentMftRecordNumber) != nullptr; }
    /// Asks the processor to fetch what a look-up of the folder's list reads first, ahead of it.
    void PrefetchList(int64_t pParentMftRecordNumber) const noexcept { fLists.Prefetch(pParentMftRecordNumber); }
    /// Drops a folder's whole list; FileCount comes down by its entries. False when there was none.
    bool Remove(int64_t pParentMftRecordNumber);
    void Clear() noexcept;
    /// The folders that have a list.
    size_t Count() const noexcept { return fLists.Size(); }
    /// Entries in all lists.
    uint64_t FileCount() const noexcept { return fFileCount; }
    /// The folders with their lists, in no particular order but that of the heads' memory.
    iterator begin() const noexcept { return {this, fLists.begin()}; }
    iterator end() const noexcept { return {this, fLists.end()}; }

    /// Lays every folder's entries side by side in list order, and their names in the same order, and gives back the
    /// room of removed ones. Needs 4 bytes an entry while the entries move, then a second copy of the names.
    void Compact();
    /// Bytes held by entries, lists and names.
    size_t AllocatedBytes() const noexcept;
    const TNameBlocks& Names() const noexcept { return fNames; }
    /// The folder's list while its entries lie at the places from its first on, in list order, and each name
    /// follows the one before it in memory unless a name block ended there, as a fill or Compact leaves them; null
    /// once an entry of that list is added, renamed, replaced under a new name, moved or removed, or the list
    /// dropped, and for a list made since. Every other list keeps its layout.
    const TLaidOutList* LaidOut(int64_t pParentMftRecordNumber) const noexcept;
    /// The lists that are still laid out.
    size_t LaidOutCount() const noexcept { return fLaidOutCount; }
    /// The entry at a place of the blocks; only places that a list holds.
    TFileItem ItemAt(uint32_t pPlace) const noexcept { return {Entry(pPlace), fNames}; }
    /// Asks the processor to fetch the entry at a place that a list holds, ahead of its use.
    void PrefetchPlace(uint32_t pPlace) const noexcept { __builtin_prefetch(&Entry(pPlace)); }
    /// Asks the processor to fetch the first entries of the folder's list and its last, ahead of a search of it;
    /// what it reads of the list's head should have been fetched before (PrefetchList).
    void PrefetchEntries(int64_t pParentMftRecordNumber) const noexcept;
    /// Asks the processor to fetch what a removal at pPlace reads, when Locate gave the place in this dictionary:
    /// the list's head and the entries; with pDeep the entry's name, which the entry fetched before tells.
    void PrefetchPlace(const TFilePlace& pPlace, bool pDeep) const noexcept;
    /// Sets the attribute word of the entry at pFileIndex of the folder's list; False when there is none.
    bool SetFileAttributes(int64_t pParentMftRecordNumber, int pFileIndex, TAttributes pAttributes);

private:
    friend class TFileListView;
    friend class TFileListView::iterator;
    friend class TFileDictionaryBuilder;

    /// Blocks of 144 KiB, which a fill's build can pass from one use to the next.
    static constexpr uint32_t cBlockBits = 11;
    static constexpr uint32_t cBlockSize = uint32_t{1} << cBlockBits;

    TFileEntry& Entry(uint32_t pIndex) noexcept { return fBlocks[pIndex >> cBlockBits][pIndex & (cBlockSize - 1)]; }
    const TFileEntry& Entry(uint32_t pIndex) const noexcept
    {
        return fBlocks[pIndex >> cBlockBits][pIndex & (cBlockSize - 1)];
    }
    /// The folder's list head, or null.
    TListHead* Head(int64_t pParentMftRecordNumber) const noexcept
    {
        return const_cast<TListHead*>(fLists.Find(pParentMftRecordNumber));
    }
    /// The folder's list head, made empty when missing; may move the other heads.
    TListHead& HeadFor(int64_t pParentMftRecordNumber) { return fLists.FindOrAdd(pParentMftRecordNumber); }
    /// Drops the folder's list head; its entries must be gone. Moves other heads.
    void EraseHead(int64_t pParentMftRecordNumber) noexcept { fLists.Erase(pParentMftRecordNumber); }
    uint32_t Allocate();
    void Release(uint32_t pIndex) noexcept;
    void Append(TListHead& pHead, uint32_t pIndex) noexcept;
    /// Takes the entry at pFileIndex out of its list and returns it; the slot is still held.
    uint32_t Unlink(TListHead& pHead, int pFileIndex);
    /// Takes pIndex, which follows pPrevious (cNone: it comes first), out of its list; the slot is still held.
    void UnlinkAfter(TListHead& pHead, uint32_t pPrevious, uint32_t pIndex) noexcept;
    /// The slot of the first entry of that name in the list, its predecessor and its position; false when none.
    bool Search(const TListHead& pHead, std::u16string_view pName, uint32_t& pSlot, uint32_t& pPrevious,
                int& pPosition) const;
    /// The slot of the first entry of that name in the parent's list, or cNone.
    uint32_t FindSlot(int64_t pParentMftRecordNumber, std::u16string_view pName) const;
    /// Marks the list changed.
    void Touch(TListHead& pHead) noexcept { pHead.Stamp = ++fStamp; }
    /// Gives the dictionary a new serial number: every place taken before is stale.
    void Renumber() noexcept { fSerial = NewSerial(); }
    static uint64_t NewSerial() noexcept;
    /// Gives the entry the name pName, storing it first so that a failure leaves the old name.
    void SetName(TListHead& pHead, TFileEntry& pEntry, std::u16string_view pName);
    /// Notes every list as laid out, as a fill or Compact leaves them, with its names in pNames (which may be about
    /// to become the dictionary's).
    void NoteLaidOut(const TNameBlocks& pNames);
    const TLaidOutList* LaidOutAt(const TListHead& pHead) const noexcept
    {
        return pHead.LaidOut == TFileEntry::cNone ? nullptr : &fLaidOutLists[pHead.LaidOut];
    }
    /// The list's entries or names are about to change: it is no longer laid out; the others stay so.
    void EndLaidOut(TListHead& pHead) noexcept
    {
        if (pHead.LaidOut == TFileEntry::cNone)
            return;
        pHead.LaidOut = TFileEntry::cNone;
        if (--fLaidOutCount == 0)
            fLaidOutLists = {};
    }

    TLists fLists;
    std::vector<std::unique_ptr<TFileEntry[]>> fBlocks;
    /// Slots handed out from the blocks so far.
    uint32_t fUsed = 0;
    /// Slots given back, chained through their next index.
    uint32_t fFreeSlots = TFileEntry::cNone;
    /// Indexed by the lists' LaidOut; an entry whose list is no longer laid out is left unused.
    std::vector<TLaidOutList> fLaidOutLists;
    size_t fLaidOutCount = 0;
    TNameBlocks fNames;
    uint64_t fFileCount = 0;
    uint64_t fSerial = NewSerial();
    /// The last stamp given to a list.
    uint32_t fStamp = 0;
};

inline TFileItem TFileListView::iterator::operator*() const noexcept
{
    return {fOwner->Entry(fIndex), fOwner->fNames};
}

inline TFileListView::iterator& TFileListView::iterator::operator++() noexcept
{
    fIndex = fOwner->Entry(fIndex).Next();
    return *this;
}

} // namespace zub
