#include "ntfs/index/FileEntry.h"

#include <algorithm>

namespace zub {

TFileEntry::TFileEntry(const TMftItemData& pItem, uint32_t pNameHandle) noexcept
    : fName(pNameHandle), fNameLength(static_cast<uint16_t>(pItem.Name().size())),
      fNumberOfHardlinks(static_cast<uint16_t>(std::clamp(pItem.NumberOfHardlinks, 0, 0xFFFF))),
      fAttributes(pItem.MftHardlinkData.MftCommonHardlinkData.Attributes), fMftRecordNumber(pItem.MftRecordNumber()),
      fCreationDate(pItem.MftHardlinkData.MftCommonHardlinkData.CreationDate),
      fLastChangeDate(pItem.MftHardlinkData.MftCommonHardlinkData.LastChangeDate),
      fLastAccessDate(pItem.MftHardlinkData.MftCommonHardlinkData.LastAccessDate), fSizes(pItem.MftFileSizeData)
{
}

TMftItemData TFileEntry::ToItemData(const TNameBlocks& pNames, int64_t pParentMftRecordNumber) const
{
    TMftItemData item;
    auto& unique = item.MftHardlinkData.MftUniqueHardlinkData;
    unique.parentMftRecordNumber = pParentMftRecordNumber;
    unique.Name.assign(Name(pNames));
    auto& common = item.MftHardlinkData.MftCommonHardlinkData;
    common.CreationDate = fCreationDate;
    common.LastChangeDate = fLastChangeDate;
    common.LastAccessDate = fLastAccessDate;
    common.Attributes = fAttributes;
    common.MftRecordNumber = fMftRecordNumber;
    item.MftFileSizeData = fSizes;
    item.NumberOfHardlinks = fNumberOfHardlinks;
    return item;
}

} // namespace zub
