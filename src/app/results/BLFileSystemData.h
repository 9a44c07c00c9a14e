// The data object of one search result: a file or folder found in a volume image, with the folder path looked up
// in that image when a cell first needs it, and the column texts. Everything it shows comes from the image; it never
// asks the disk for what the image knows.
#pragma once

#include "enumerators/FileSystemData.h"
#include "ntfs/index/MftImage.h"

#include <cstdint>
#include <string>

namespace zub {

/// Belongs to the main thread, as its row does. Holds its image, so the image lives while the row is shown.
class TBLFileSystemData : public TFileSystemData {
public:
    static constexpr std::wstring_view cClassName = L"TBLFileSystemData";

    TBLFileSystemData(IMftImageRef pImage, const TMftItemData& pMftItemData);

    /// The image's path of the parent folder with a trailing delimiter, kept; a lone "\" when the image no longer
    /// leads from the parent to the root (an orphan).
    std::wstring GetPath() override;
    /// The folder path is not known to the image: the row names no file of its own, and no file operation may act
    /// on "\name", which would be a file in the root of the current drive.
    bool IsOrphan();
    /// The folder path combined with the name; empty for an orphan, so that no file operation, wherever it is
    /// started, can reach "\name".
    std::wstring GetFullPath() override;
    /// What every file operation on the row takes: the full path, empty for an orphan.
    std::wstring GetOperationPath() { return GetFullPath(); }
    bool IsFolder() const noexcept { return (fAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

    TAttributes GetAttributes() override { return fAttributes; }
    int64_t GetSize() override { return fSize; }
    TZubFileTime GetCreationDate() override { return fCreationDate; }
    TZubFileTime GetLastAccessDate() override { return fLastAccessDate; }
    TZubFileTime GetLastChangeDate() override { return fLastChangeDate; }
    /// The icon by the name's extension for an orphan, which has no file of its own to ask.
    int GetImageIndex() override;
    /// The name as stored, without a copy.
    const std::wstring& Name() const noexcept { return fName; }
    int32_t Hardlinks() const noexcept { return fHardlinks; }
    int64_t ParentMftRecordNumber() const noexcept { return fParentMftRecordNumber; }
    const IMftImageRef& Image() const noexcept { return fImage; }

    /// Size: empty for a folder, else in pSizeFormat; any other column as the single-argument form.
    std::wstring GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat);
    /// Hard links: the count; any other column as the file's data object shows it, but an orphan shows only what
    /// the image knows.
    std::wstring GetFormattedString(TViewType pViewType) override;
    using TFileSystemData::GetFormattedString;

private:
    int64_t fParentMftRecordNumber;
    int32_t fHardlinks;
    /// Set when the folder path was looked up and the image did not know it.
    bool fOrphan = false;
    IMftImageRef fImage;
};

} // namespace zub
