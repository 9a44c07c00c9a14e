// One file of a folder as the file dictionary keeps it: the item record packed into 72 bytes, its name in the
// dictionary's name blocks, its folder given by the list that holds it.
#pragma once

#include "ntfs/format/MftItemData.h"
#include "ntfs/index/NameBlocks.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace zub {

class TFileEntry {
public:
    /// No entry: the end of a list.
    static constexpr uint32_t cNone = 0xFFFFFFFF;

    /// Leaves every field unset, so that blocks of entries are taken without being written before they are filled.
    TFileEntry() = default;
    TFileEntry(const TMftItemData& pItem, uint32_t pNameHandle) noexcept;

    int64_t MftRecordNumber() const noexcept { return fMftRecordNumber; }
    TAttributes Attributes() const noexcept { return fAttributes; }
    bool IsFolder() const noexcept { return (fAttributes & cAttributeDirectory) != 0; }
    TMftFileTime CreationDate() const noexcept { return fCreationDate; }
    TMftFileTime LastChangeDate() const noexcept { return fLastChangeDate; }
    TMftFileTime LastAccessDate() const noexcept { return fLastAccessDate; }
    TMftFileSizeData Sizes() const noexcept { return {fSize, fCompressedSize, fADSSize}; }
    int32_t NumberOfHardlinks() const noexcept { return fNumberOfHardlinks; }
    /// The next entry of the same folder, or cNone.
    uint32_t Next() const noexcept { return fNext; }
    std::u16string_view Name(const TNameBlocks& pNames) const noexcept { return pNames.View(fName, fNameLength); }
    /// The whole item record, in the folder pParentMftRecordNumber.
    TMftItemData ToItemData(const TNameBlocks& pNames, int64_t pParentMftRecordNumber) const;

private:
    friend class TFileDictionary;
    friend class TFileDictionaryBuilder;

    uint32_t fName;
    uint16_t fNameLength;
    /// NTFS allows at most 1024 names per record.
    uint16_t fNumberOfHardlinks;
    TAttributes fAttributes;
    /// The next entry of the same folder.
    uint32_t fNext;
    int64_t fMftRecordNumber;
    TMftFileTime fCreationDate;
    TMftFileTime fLastChangeDate;
    TMftFileTime fLastAccessDate;
    int64_t fSize;
    int64_t fCompressedSize;
    int64_t fADSSize;
};

static_assert(sizeof(TFileEntry) == 72, "a file entry stays within its budget");
static_assert(std::is_trivially_default_constructible_v<TFileEntry>, "a million entries cost no pass to make them");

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
    TMftFileSizeData Sizes() const noexcept { return fEntry->Sizes(); }
    int32_t NumberOfHardlinks() const noexcept { return fEntry->NumberOfHardlinks(); }
    TMftItemData ToItemData(int64_t pParentMftRecordNumber) const
    {
        return fEntry->ToItemData(*fNames, pParentMftRecordNumber);
    }

private:
    const TFileEntry* fEntry;
    const TNameBlocks* fNames;
};

} // namespace zub
