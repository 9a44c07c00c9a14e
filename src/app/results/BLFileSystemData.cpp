/*
 * Backs one result row with the data of an image entry and works out its folder path, icon and
 * column texts on demand. GetPath asks the image for the parent folder and thereby also decides
 * whether the row is an orphan, so IsOrphan, GetFullPath and GetImageIndex all rest on that one
 * lookup. A name that is only stored has to become fName before base code reads it, hence the
 * TakeStoredName calls ahead of such code.
 */
#include "app/results/BLFileSystemData.h"

#include "app/results/ResultTypeIcons.h"
#include "foundation/text/Path.h"

#include <algorithm>

namespace zub {

namespace {
/// The columns that an orphan row shows: those the image itself knows, or that follow from the name alone.
bool KnownWithoutFile(TViewType pViewType) noexcept
{
    // A view type missing from this list comes out as an empty text for an orphan, so a new column
    // has to be added here if the image can fill it.
    switch (pViewType) {
    case TViewType::vt_Name:
    case TViewType::vt_PathWithoutName:
    case TViewType::vt_FullPath:
    case TViewType::vt_Size:
    case TViewType::vt_LastChange:
    case TViewType::vt_LastAccess:
    case TViewType::vt_CreationDate:
    case TViewType::vt_Attributes:
    case TViewType::vt_FileType:
    case TViewType::vt_Extension:
    case TViewType::vt_Hardlinks:
        return true;
    default:
        return false;
    }
}
} // namespace

TBLFileSystemData::TBLFileSystemData(IMftImageRef pImage, const TMftItemData& pMftItemData)
    : TBLFileSystemData(std::move(pImage), pMftItemData, std::wstring_view())
{
    // The constructor delegated to got an empty view and left fStoredName null, so TakeStoredName
    // will not overwrite the name set here.
    const std::u16string& name = pMftItemData.Name();
    fName.assign(name.begin(), name.end());
}

TBLFileSystemData::TBLFileSystemData(IMftImageRef pImage, const TMftItemData& pMftItemData,
                                     std::wstring_view pStoredName) noexcept
    : fParentMftRecordNumber(pMftItemData.ParentMftRecordNumber()),
      fStoredName(pStoredName.empty() ? nullptr : pStoredName.data()), fHardlinks(pMftItemData.NumberOfHardlinks),
      fStoredNameLength(static_cast<uint16_t>(std::min<size_t>(pStoredName.size(), UINT16_MAX))),
      fImage(std::move(pImage))
{
    const TMftCommonHardlinkData& common = pMftItemData.MftHardlinkData.MftCommonHardlinkData;
    fCreationDate = TZubFileTime(static_cast<int64_t>(common.CreationDate));
    fLastChangeDate = TZubFileTime(static_cast<int64_t>(common.LastChangeDate));
    fLastAccessDate = TZubFileTime(static_cast<int64_t>(common.LastAccessDate));
    fAttributes = common.Attributes;
    fSize = pMftItemData.MftFileSizeData.Size;
}

void TBLFileSystemData::TakeStoredName()
{
    // Null means that fName already holds the name, which makes repeated calls cheap and leaves a
    // name set later alone.
    if (!fStoredName)
        return;
    fName.assign(fStoredName, fStoredNameLength);
    fStoredName = nullptr;
}

void TBLFileSystemData::Clear()
{
    // Without this the next TakeStoredName would bring the old name back into the cleared object.
    fStoredName = nullptr;
    TFileSystemData::Clear();
}

std::wstring TBLFileSystemData::GetPath()
{
    // Whoever asks for the folder may set a new name next (the base's SetName does), which the stored one must not
    // overwrite later.
    TakeStoredName();
    // A filled fPath marks the lookup as done. An orphan gets a lone backslash rather than an
    // empty path, so the image is not asked again for it; a row without an image counts as an
    // orphan too.
    if (fPath.Empty()) {
        std::wstring path = fImage ? fImage->GetPath(fParentMftRecordNumber) : std::wstring();
        fOrphan = path.empty();
        fPath = fOrphan ? std::wstring(L"\\") : TPath::IncludeTrailingPathDelimiter(path);
    }
    return fPath;
}

bool TBLFileSystemData::IsOrphan()
{
    // Called for its side effect: fOrphan says nothing until the path has been looked up.
    GetPath();
    return fOrphan;
}

std::wstring TBLFileSystemData::GetFullPath()
{
    TakeStoredName();
    return IsOrphan() ? std::wstring() : TFileSystemData::GetFullPath();
}

int TBLFileSystemData::GetImageIndex()
{
    TakeStoredName();
    // A negative index means that no icon has been determined yet.
    if (fImageIndex >= 0)
        return fImageIndex;
    if (IsOrphan())
        fImageIndex = GetIcon(true);
    else
        fImageIndex = TResultTypeIcons::Shared().IconIndex(fName, fAttributes,
                                                           [this] { return TFileSystemData::GetImageIndex(); });
    return fImageIndex;
}

std::wstring TBLFileSystemData::GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat)
{
    TakeStoredName();
    if (pViewType == TViewType::vt_Size)
        return IsFolder() ? std::wstring() : TFileSystemData::GetFormattedString(pViewType, pSizeFormat, -1);
    return GetFormattedString(pViewType);
}

std::wstring TBLFileSystemData::GetFormattedString(TViewType pViewType)
{
    TakeStoredName();
    if (pViewType == TViewType::vt_Hardlinks)
        return std::to_wstring(fHardlinks);
    // From the name alone: a name without one (every folder) must not go to the file's metadata, which a sort of
    // a million rows would otherwise ask once per row.
    if (pViewType == TViewType::vt_Extension)
        return TPath::ExtractFileExt(Name());
    if (pViewType == TViewType::vt_FileType && !IsFolder()) {
        const std::wstring extension = TPath::ExtractFileExt(Name());
        return extension + L" (" + TResultTypeIcons::Shared().TypeName(extension) + L")";
    }
    // The column is tested first, so that one the image can fill does not set off the path lookup
    // in IsOrphan.
    if (!KnownWithoutFile(pViewType) && IsOrphan())
        return {};
    return TFileSystemData::GetFormattedString(pViewType);
}

} // namespace zub
