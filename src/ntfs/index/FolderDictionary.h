// The folders of a volume by their own record number, each with the name record under which it is filed.
#pragma once

#include "ntfs/format/MftItemData.h"
#include "ntfs/index/NameBlocks.h"
#include "ntfs/index/RecordTable.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zub {

class TFileDictionary;

/// One folder's name record without its record number, which is its key; the name lies in the name blocks.
class TFolderEntry {
public:
    TFolderEntry(const TMftHardlinkData& pFolder, std::u16string_view pStoredName) noexcept;

    std::u16string_view Name() const noexcept { return {fName, fNameLength}; }
    int64_t ParentMftRecordNumber() const noexcept { return fParentMftRecordNumber; }
    TAttributes Attributes() const noexcept { return fAttributes; }
    TMftFileTime CreationDate() const noexcept { return fCreationDate; }
    TMftFileTime LastChangeDate() const noexcept { return fLastChangeDate; }
    TMftFileTime LastAccessDate() const noexcept { return fLastAccessDate; }
    TMftHardlinkData ToHardlinkData(int64_t pMftRecordNumber) const;

private:
    const char16_t* fName;
    uint32_t fNameLength;
    TAttributes fAttributes;
    int64_t fParentMftRecordNumber;
    TMftFileTime fCreationDate;
    TMftFileTime fLastChangeDate;
    TMftFileTime fLastAccessDate;
};

/// No lock, like the file dictionary. A folder with several names is stored once, under the name given last.
/// Look-ups go through a record table beside the map.
class TFolderDictionary {
public:
    using TFolders = std::unordered_map<int64_t, TFolderEntry>;

    explicit TFolderDictionary(int pCapacity = 0);
    TFolderDictionary(const TFolderDictionary&) = delete;
    TFolderDictionary& operator=(const TFolderDictionary&) = delete;

    /// Files the folder under its record number; EListError "Duplicates not allowed" when that is present.
    void Add(const TMftHardlinkData& pMftHardlinkData);
    /// Stores or replaces.
    void AddOrSetValue(const TMftHardlinkData& pMftHardlinkData);
    /// Drops the folder and, with pFileDictionary, the list of the files inside it. False when the folder was not
    /// there (its file list is dropped all the same).
    bool RemoveFolder(int64_t pMftRecordNumber, TFileDictionary* pFileDictionary);
    bool Remove(int64_t pMftRecordNumber);

    /// The folder's entry, or none.
    const TFolderEntry* Find(int64_t pMftRecordNumber) const;
    bool TryGetValue(int64_t pMftRecordNumber, TMftHardlinkData& pValue) const;
    bool ContainsKey(int64_t pMftRecordNumber) const noexcept { return fRecords.Find(pMftRecordNumber) != nullptr; }
    /// Asks the processor to fetch what a look-up of the folder reads first, ahead of it.
    void Prefetch(int64_t pMftRecordNumber) const noexcept { fRecords.Prefetch(pMftRecordNumber); }
    size_t Count() const noexcept { return fFolders.size(); }
    void Clear() noexcept;
    const TFolders& Folders() const noexcept { return fFolders; }
    auto begin() const noexcept { return fFolders.begin(); }
    auto end() const noexcept { return fFolders.end(); }

    size_t AllocatedBytes() const noexcept;
    /// The blocks that hold the folders' names.
    const TNameBlocks& Names() const noexcept { return fNames; }

private:
    std::u16string_view StoreName(const TMftHardlinkData& pFolder);

    TFolders fFolders;
    /// Record number to the folder's entry in the map.
    TRecordTable<TFolderEntry> fRecords;
    TNameBlocks fNames;
};

} // namespace zub
