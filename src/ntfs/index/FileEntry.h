// One file of a folder as the file dictionary keeps it: the item record packed into 72 bytes, its name in the
// dictionary's name blocks, its folder given by the list that holds it.
#pragma once

#include "ntfs/format/MftItemData.h"
#include "ntfs/index/NameBlocks.h"

#include <cstdint>
#include <string_view>

namespace zub {

class TFileEntry {
public:
    /// No entry: the end of a list.
    static constexpr uint32_t cNone = 0xFFFFFFFF;

    TFileEntry() = default;
    TFileEntry(const TMftItemData& pItem, uint32_t pNameHandle) noexcept;

    int64_t MftRecordNumber() const noexcept { return fMftRecordNumber; }
    TAttributes Attributes() const noexcept { return fAttributes; }
    bool IsFolder() const noexcept { return (fAttributes & cAttributeDirectory) != 0; }
    TMftFileTime CreationDate() const noexcept { return fCreationDate; }
    TMftFileTime LastChangeDate() const noexcept { return fLastChangeDate; }
    TMftFileTime LastAccessDate() const noexcept { return fLastAccessDate; }
    const TMftFileSizeData& Sizes() const noexcept { return fSizes; }
    int32_t NumberOfHardlinks() const noexcept { return fNumberOfHardlinks; }
    /// The next entry of the same folder, or cNone.
    uint32_t Next() const noexcept { return fNext; }
    std::u16string_view Name(const TNameBlocks& pNames) const noexcept { return pNames.View(fName, fNameLength); }
    /// The whole item record, in the folder pParentMftRecordNumber.
    TMftItemData ToItemData(const TNameBlocks& pNames, int64_t pParentMftRecordNumber) const;

private:
    friend class TFileDictionary;
    friend class TFileDictionaryBuilder;

    uint32_t fName = 0;
    uint16_t fNameLength = 0;
    /// NTFS allows at most 1024 names per record.
    uint16_t fNumberOfHardlinks = 0;
    TAttributes fAttributes = 0;
    /// The next entry of the same folder.
    uint32_t fNext = cNone;
    int64_t fMftRecordNumber = -1;
    TMftFileTime fCreationDate = 0;
    TMftFileTime fLastChangeDate = 0;
    TMftFileTime fLastAccessDate = 0;
    TMftFileSizeData fSizes;
};

static_assert(sizeof(TFileEntry) == 72, "a file entry stays within its budget");

/// A file entry with the names it refers to: what readers of the dictionary see.
class TFileItem {
public:
    TFileItem(const TFileEntry& pEntry, const TNameBlocks& pNames) noexcept : fEntry(&pEntry), fNames(&pNames) {}

    std::u16string_view Name() const noexcept { return fEntry->Name(*fNames); }
    int64_t MftRecordNumber() const noexcept { return fEntry->MftRecordNumber(); }
    TAttributes Attributes() const noexcept { return fEntry->Attributes(); }
    bool IsFolder() const noexcept { return fEntry->IsFolder(); }
    TMftFileTime CreationDate() const noexcept { return fEntry->CreationDate(); }
    TMftFileTime LastChangeDate() const noexcept { return fEntry->LastChangeDate(); }
    TMftFileTime LastAccessDate() const noexcept { return fEntry->LastAccessDate(); }
    const TMftFileSizeData& Sizes() const noexcept { return fEntry->Sizes(); }
    int32_t NumberOfHardlinks() const noexcept { return fEntry->NumberOfHardlinks(); }
    TMftItemData ToItemData(int64_t pParentMftRecordNumber) const
    {
        return fEntry->ToItemData(*fNames, pParentMftRecordNumber);
    }
    /// Asks the processor to fetch the entry ahead of its use.
    void Prefetch() const noexcept { __builtin_prefetch(fEntry); }

private:
    const TFileEntry* fEntry;
    const TNameBlocks* fNames;
};

} // namespace zub
