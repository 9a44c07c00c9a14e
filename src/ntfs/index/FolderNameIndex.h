// The folders of a volume image by parent and name, and by parent alone, so that a path is found in the image
// component by component and a folder's child folders without walking the whole folder dictionary.
#pragma once

#include "ntfs/index/FolderDictionary.h"
#include "platform/runtime/Locks.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zub {

/// Built once for a folder dictionary and kept current by whoever changes its folders: Note after every change that
/// may add, rename, move or remove a folder. An entry of a folder that moved or went since is skipped on look-up, so
/// only additions must be noted; entries that went stale are dropped by a rebuild once they outnumber the folders.
/// Names compare ignoring ASCII case, as the dictionaries do. Not thread-safe: its user holds Lock() (Invalidate
/// excepted) and reads the dictionary under the image's read lock.
class TFolderNameIndex {
public:
    /// Makes the index valid for pFolders: rebuilt when it was built from another dictionary, was invalidated, or
    /// the dictionary's folder count differs from the one it last noted (a change made past the index).
    void Follow(const TFolderDictionary& pFolders);
    /// The record of the folder pName in the folder pParentMftRecordNumber, or -1.
    int64_t Find(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber, std::wstring_view pName) const;
    /// Asks the processor to fetch what Find of the same folder and name reads first, ahead of it.
    void Prefetch(int64_t pParentMftRecordNumber, std::wstring_view pName) const noexcept
    {
        fByName.Prefetch(NameKey(pParentMftRecordNumber, pName));
    }
    /// The folders that the dictionary holds in pParentMftRecordNumber now, in ascending order.
    void ChildrenOf(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber,
                    std::vector<int64_t>& pChildren) const;
    /// Takes in the record as pFolders holds it now, whether it was added, renamed, moved or removed.
    void Note(const TFolderDictionary& pFolders, int64_t pMftRecordNumber);
    /// Any thread: the dictionaries were replaced; the next Follow builds anew.
    void Invalidate() noexcept { ++fGeneration; }
    /// Held by the one user of the index at a time.
    TSlimLock& Lock() noexcept { return fLock; }

private:
    /// Parent to child: a sorted table built in one go, so that a parent's children lie together, and the entries
    /// noted since in a small map.
    class TChildTable {
    public:
        void Assign(std::vector<std::pair<uint64_t, int64_t>> pSorted);
        void Add(uint64_t pKey, int64_t pRecord);
        /// Calls pEach with every record filed under pKey.
        template <typename TEach>
        void ForEach(uint64_t pKey, TEach&& pEach) const;

    private:
        std::vector<std::pair<uint64_t, int64_t>> fSorted;
        std::unordered_multimap<uint64_t, int64_t> fAdded;
    };

    /// Name key to record: open addressing in one array, so that a look-up costs a probe or two.
    class TNameTable {
    public:
        void Reset(size_t pExpected);
        void Add(uint64_t pKey, int64_t pRecord);
        size_t Size() const noexcept { return fUsed; }
        void Prefetch(uint64_t pKey) const noexcept
        {
            if (!fSlots.empty())
                __builtin_prefetch(&fSlots[pKey & (fSlots.size() - 1)]);
        }
        /// Calls pEach with every record filed under pKey, as long as it answers true.
        template <typename TEach>
        void ForEach(uint64_t pKey, TEach&& pEach) const;

    private:
        struct TSlot {
            uint64_t Key = 0;
            int64_t Record = -1;
        };
        void Put(uint64_t pKey, int64_t pRecord) noexcept;

        std::vector<TSlot> fSlots;
        size_t fUsed = 0;
    };

    static uint64_t NameKey(int64_t pParentMftRecordNumber, std::wstring_view pName) noexcept;
    void Build(const TFolderDictionary& pFolders);
    /// Built from pFolders and not invalidated since.
    bool BuiltFrom(const TFolderDictionary& pFolders) const noexcept;

    TNameTable fByName;
    TChildTable fByParent;
    const TFolderDictionary* fBuiltFrom = nullptr;
    uint64_t fBuiltGeneration = 0;
    size_t fFolderCount = 0;
    std::atomic<uint64_t> fGeneration = 0;
    TSlimLock fLock;
};

} // namespace zub
