// The data object behind one row of enumerated objects: what is known of one file, folder or other object, the text
// and sortable value of each information column, the sort order of two rows and the long hint of a row.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "enumerators/OutOfLineText.h"
#include "foundation/columns/Column.h"
#include "foundation/columns/RecursionLevel.h"
#include "foundation/columns/SizeFormat.h"
#include "foundation/columns/ViewType.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/FileTime.h"
#include "shell/ShellPaths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// How the users of a row see its data object.
class IHierarchicalObject {
public:
    virtual ~IHierarchicalObject() = default;
    virtual TAttributes GetAttributes() = 0;
    virtual TZubFileTime GetCreationDate() = 0;
    virtual std::wstring GetFullPath() = 0;
    virtual TZubFileTime GetLastAccessDate() = 0;
    virtual TZubFileTime GetLastChangeDate() = 0;
    virtual THierachicalObjectType GetHierarchicalObjectType() = 0;
    virtual bool IsRoot() = 0;
    virtual double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat) = 0;
    /// The unit the value was scaled to.
    virtual TSizeUnit GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat, double& pValue) = 0;
    virtual std::wstring GetFormattedString(TViewType pViewType) = 0;
    virtual std::wstring GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                            int64_t pParentSize) = 0;
    virtual IHierarchicalEnumeratorRef GetHierarchicalEnumerator(THierarchicalEnumeratorFlags pAdditionalOptions) = 0;
    virtual bool HasSubFolders() = 0;
};

/// The date format of the three date columns of every data object; the options set it on the main thread.
TDateFormat ResultDateFormat() noexcept;
void SetResultDateFormat(TDateFormat pDateFormat) noexcept;

/// Pads a caption with blanks to the width that pSpaces blanks take in the hint font.
using THintPadder = std::wstring (*)(std::wstring_view pText, int pSpaces);
/// Null restores the default, which counts characters (for a fixed-width font).
void SetHintPadder(THintPadder pPadder) noexcept;

/// The name, path, sizes, dates, owner, attributes and icon of one object. Derived paths are computed on request
/// and kept. Belongs to the thread that shows it; copying goes through Assign.
class TBaseHierarchicalObjectData : public IHierarchicalObject {
public:
    /// The view types of the long hint, in their order.
    static constexpr TViewType cHintColumns[] = {
        TViewType::vt_FullPath,     TViewType::vt_Size,     TViewType::vt_LastChange, TViewType::vt_LastAccess,
        TViewType::vt_CreationDate, TViewType::vt_Owner,    TViewType::vt_Attributes, TViewType::vt_FileType,
        TViewType::vt_Permissions,  TViewType::vt_Hardlinks};

    /// An empty object (Clear).
    TBaseHierarchicalObjectData() noexcept;
    TBaseHierarchicalObjectData(const TBaseHierarchicalObjectData& pSource);
    /// Filled from the enumerator's current object.
    explicit TBaseHierarchicalObjectData(IHierarchicalEnumerator& pEnumerator);
    TBaseHierarchicalObjectData& operator=(const TBaseHierarchicalObjectData&) = delete;
    ~TBaseHierarchicalObjectData() override = default;

    /// Copies every field but the validity.
    virtual void Assign(const TBaseHierarchicalObjectData& pSource);
    /// Copies the enumerator's current object. The full path is the enumerator's own, so an enumerator standing
    /// on one file gives that file's path.
    void AssignFromEnumerator(IHierarchicalEnumerator& pEnumerator);
    /// The two full paths are the same path.
    bool Equals(TBaseHierarchicalObjectData& pFileData);
    /// Drops the cached column texts.
    void Invalidate();

    virtual IMetaDataCache& GetMetaDataCache() = 0;
    TAttributes GetAttributes() override { return fAttributes; }
    virtual std::wstring GetPath();
    virtual int GetImageIndex() { return fImageIndex; }
    virtual std::wstring GetOwner() { return fOwner; }
    virtual int64_t GetSize() { return fSize; }
    TZubFileTime GetCreationDate() override { return fCreationDate; }
    TZubFileTime GetLastAccessDate() override { return fLastAccessDate; }
    TZubFileTime GetLastChangeDate() override { return fLastChangeDate; }
    virtual void Clear();
    virtual std::wstring GetName();
    /// The full path then combines the new name with the folder.
    virtual void SetName(std::wstring_view pValue);
    /// False while nobody determined it.
    virtual bool GetIsValid() { return fIsValid.value_or(false); }
    /// The stored space on storage, or GetSize when none was stored.
    virtual int64_t GetSizeOnDisk();
    std::wstring GetFullPath() override;

    /// -1, 0 or 1.
    virtual int Compare(IHierarchicalObject& pHierarchicalObject, TViewType pCompareType);
    std::wstring GetFormattedString(TViewType pViewType) override;
    std::wstring GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat, int64_t pParentSize) override;
    double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat) override;
    TSizeUnit GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat, double& pValue) override;
    /// One line per hint column, without a closing line break.
    virtual std::wstring GetLongHint();
    THierachicalObjectType GetHierarchicalObjectType() override;
    /// The name is the full path, as for a drive root.
    bool IsRoot() override;
    bool HasSubFolders() override;
    IHierarchicalEnumeratorRef GetHierarchicalEnumerator(THierarchicalEnumeratorFlags pAdditionalOptions) override;

    /// One block of the long hint: the caption padded to the value column, the value; a value with runs of three
    /// blanks spreads over several lines.
    static std::wstring FormatHintLine(std::wstring_view pCaption, std::wstring_view pValue);

protected:
    /// fSizeOnDisk while nobody stored or computed it.
    static constexpr int64_t cSizeOnDiskUnknown = INT64_MIN;

    // A million of these may be alive: the texts that stay empty in most objects (a folder nobody asked for, a
    // full path derived on request, an owner) are held out of line, and the fields are ordered to leave no gaps.
    std::optional<bool> fIsValid;
    TAttributes fAttributes = 0;
    TZubFileTime fCreationDate;
    TZubFileTime fLastAccessDate;
    TZubFileTime fLastChangeDate;
    int64_t fSize = -1;
    int64_t fSizeOnDisk = cSizeOnDiskUnknown;
    std::wstring fName;
    TOutOfLineText fPath;
    TOutOfLineText fFullPath;
    TOutOfLineText fOwner;
    int fImageIndex = -1;
};

} // namespace zub
