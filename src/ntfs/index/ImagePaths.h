// Turns the record numbers of a volume image back into paths, walking the parent links of its folder dictionary.
#pragma once

#include "ntfs/index/FolderDictionary.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zub {

/// The class name under which the image writes to the debug log.
constexpr std::wstring_view cMftImageClassName = L"TMftImage";

/// The path of the folder pParentMftNumber with a trailing "\" (for a folder C:\A\B: "C:\A\B\"); for 0 the drive
/// without its delimiter ("C:"); for the root (5) or -1 the drive root. A chain that leaves the dictionary, or that
/// runs in a circle, gives an empty path and one debug-log line. pDriveName ends with "\".
std::wstring GetImagePath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber);

/// The path of pFileName in the folder pParentMftNumber; for parent 0 the drive without delimiter, whatever the
/// name; empty when the folder's path is.
std::wstring GetImageFullPath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber,
                              std::wstring_view pFileName);

/// The folder paths of one pass over an image, as GetImagePath gives them. Each folder gets a slot once, linked to
/// its parent's, so that a pass that asks for every folder walks each parent link once; a path's text is built,
/// from its parent's, only when it is asked for, and kept in large blocks. Reads the dictionary only; the caller
/// keeps writers off it while the cache lives.
class TImagePathCache {
public:
    static constexpr uint32_t cNoSlot = 0xFFFFFFFF;
    /// Characters of texts kept at most (a tree of very deep paths stops there): far more than a volume needs.
    static constexpr size_t cMaximumCharacters = size_t{1} << 26;

    /// What a path is made of: its parent's path and its own name with a delimiter, or for a path made whole (the
    /// drive's, the bare drive of folder 0, the empty path of a broken chain) no parent and the whole text.
    struct TLink {
        uint32_t Parent = cNoSlot;
        std::wstring_view Own;
    };

    TImagePathCache(const TFolderDictionary& pFolders, std::wstring_view pDriveName);
    TImagePathCache(const TImagePathCache&) = delete;
    TImagePathCache& operator=(const TImagePathCache&) = delete;

    /// The largest record of a folder, from a caller that has walked the folders anyway: spares the cache its own
    /// walk. Only before the first Slot.
    void NoteLargestFolder(int64_t pRecord);
    /// The slot of the folder's path; the same record always gets the same slot.
    uint32_t Slot(int64_t pFolder);
    /// The path: GetImagePath(pFolders, pDriveName, pFolder) of the slot's folder. Kept while the cache lives, or
    /// once the cache holds cMaximumCharacters only until the next call.
    std::wstring_view Text(uint32_t pSlot);
    const TLink& Link(uint32_t pSlot) const noexcept { return fSlots[pSlot].Link; }
    /// The path ends in "\": that of every folder but folder 0 (the bare drive) and of a broken chain (empty).
    bool EndsInDelimiter(uint32_t pSlot) const noexcept
    {
        const TLink& link = fSlots[pSlot].Link;
        return link.Parent != cNoSlot || (!link.Own.empty() && link.Own.back() == L'\\');
    }

private:
    struct TSlot {
        TLink Link;
        std::wstring_view Text;
        bool Built = false;
    };
    /// Where a record's slot + 1 is noted (0 while it has none).
    uint32_t& SlotEntry(int64_t pRecord);
    uint32_t AddSlot(uint32_t pParent, std::wstring_view pOwn);
    /// A lasting copy of pParent followed by pText and a delimiter, or none past the maximum.
    std::optional<std::wstring_view> Store(std::wstring_view pParent, std::wstring_view pText);

    const TFolderDictionary& fFolders;
    std::wstring fDriveName;
    /// By record up to the largest folder record; other records in fOtherSlots.
    std::vector<uint32_t> fSlotOfRecord;
    std::unordered_map<int64_t, uint32_t> fOtherSlots;
    std::vector<TSlot> fSlots;
    std::deque<std::wstring> fWholes;
    std::vector<std::unique_ptr<wchar_t[]>> fBlocks;
    size_t fBlockLength = 0;
    size_t fUsedInBlock = 0;
    size_t fCharacters = 0;
    std::wstring fUncached;
    std::vector<std::pair<int64_t, const TFolderEntry*>> fChain;
    std::vector<uint32_t> fWalk;
};

} // namespace zub
