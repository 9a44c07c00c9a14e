// The data object of one search result: a file or folder found in a volume image, with the folder path looked up
// in that image when a cell first needs it, and the column texts. Everything it shows comes from the image; it never
// asks the disk for what the image knows.
#pragma once

#include "enumerators/FileSystemData.h"
#include "ntfs/index/MftImage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// Belongs to the main thread, as its row does. Holds its image, so the image lives while the row is shown.
class TBLFileSystemData : public TFileSystemData {
public:
    static constexpr std::wstring_view cClassName = L"TBLFileSystemData";

    TBLFileSystemData(IMftImageRef pImage, const TMftItemData& pMftItemData);
    /// The same with the name already stored elsewhere, followed by a null, in storage that outlives the object (the
    /// rows' pool): it is copied into a string only when one is asked for, so that making a row allocates nothing.
    TBLFileSystemData(IMftImageRef pImage, const TMftItemData& pMftItemData, std::wstring_view pStoredName) noexcept;
    TBLFileSystemData(const TBLFileSystemData&) = delete;
    TBLFileSystemData& operator=(const TBLFileSystemData&) = delete;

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
    /// The icon by the name's extension for an orphan, which has no file of its own to ask; the type's icon for
    /// the files and folders that show their type's.
    int GetImageIndex() override;
    /// The name as a string, kept.
    const std::wstring& Name()
    {
        TakeStoredName();
        return fName;
    }
    std::wstring GetName() override { return Name(); }
    /// The name, null-terminated, where it lies now: the stored one is not made a string.
    const wchar_t* NameText() const noexcept { return fStoredName ? fStoredName : fName.c_str(); }
    void Clear() override;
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
    /// Before anything of the base reads the name: a stored name becomes the name string.
    void TakeStoredName();

    int64_t fParentMftRecordNumber;
    /// The name while it is only stored; null once it is the name string.
    const wchar_t* fStoredName = nullptr;
    int32_t fHardlinks;
    /// NTFS names have at most 255 characters.
    uint16_t fStoredNameLength = 0;
    /// Set when the folder path was looked up and the image did not know it.
    bool fOrphan = false;
    IMftImageRef fImage;
};

} // namespace zub
