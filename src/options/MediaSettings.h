// How a list or report is produced for each output medium: the screen, a spreadsheet, a text file, the printer,
// HTML, CSV, XML, mail and the touch interface. The result list's export asks these settings for the list
// separator of the chosen file type.
#pragma once

#include "foundation/columns/FileFilter.h"
#include "foundation/columns/RecursionLevel.h"
#include "foundation/columns/SizeFormat.h"
#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/PropertyInfo.h"

#include <array>
#include <functional>
#include <memory>

namespace zub {

enum class TListSeparatorType : uint8_t { lsDefault, lsSemicolon, lsComma, lsTab };
ZUB_ENUM_INFO(TListSeparatorType, lsDefault, lsSemicolon, lsComma, lsTab)

enum class TExcelHyperLinkExportType : uint8_t { hetNotClickable, hetClickable, hetClickableAndColorized };
ZUB_ENUM_INFO(TExcelHyperLinkExportType, hetNotClickable, hetClickable, hetClickableAndColorized)

/// The display options' size format, which a medium's own choices refine. The options of the program install it;
/// until then the size format's defaults hold.
void SetMediaDisplaySizeFormat(std::function<TSizeFormat()> pSource);

/// The choices for one medium. Stored with the options by its published properties.
class TMediaSettings : public TPersistent {
    ZUB_PERSISTENT(TMediaSettings, TPersistent)
public:
    /// The medium's defaults; a value outside TMediaType raises EUnknownEnumException.
    explicit TMediaSettings(TMediaType pMediaType = TMediaType::cmScreen);
    /// The defaults of pMediaSettings' medium, then its published properties (the separator text is not copied).
    explicit TMediaSettings(const TMediaSettings& pMediaSettings);
    TMediaSettings& operator=(const TMediaSettings&) = delete;
    static const TPropertyTable& Properties();

    /// From other media settings by their published properties; assigning an object to itself changes nothing.
    void Assign(const TPersistent& pValue) override;

    TMediaType MediaType() const noexcept { return fMediaType; }
    /// The text of the chosen separator kind, or the medium's own text for lsDefault.
    std::wstring ListSeparator() const;
    /// Makes pValue the medium's own text and chooses it.
    void SetListSeparator(std::wstring_view pValue);
    /// The display options' format with this medium's unit (unless suDefault) and its choice of units.
    TSizeFormat SizeFormat() const;
    /// Every level, the expanded nodes only unless the full branch is exported, of the included kinds.
    TRecursionLevel RecursionLevel() const;
    /// Sizes as plain byte counts: bytes without unit.
    bool UsePlainByteValues() const noexcept;

    bool ExportFullBranch() const noexcept { return fExportFullBranch; }
    void SetExportFullBranch(bool pValue) noexcept { fExportFullBranch = pValue; }
    bool IncludeHeader() const noexcept { return fIncludeHeader; }
    void SetIncludeHeader(bool pValue) noexcept { fIncludeHeader = pValue; }
    bool IncludeUnits() const noexcept { return fIncludeUnits; }
    void SetIncludeUnits(bool pValue) noexcept { fIncludeUnits = pValue; }
    TSizeUnit SizeUnit() const noexcept { return fSizeUnit; }
    void SetSizeUnit(TSizeUnit pValue) noexcept { fSizeUnit = pValue; }
    THierachicalObjectTypes IncludedObjectTypes() const noexcept { return fIncludedObjectTypes; }
    void SetIncludedObjectTypes(THierachicalObjectTypes pValue) noexcept { fIncludedObjectTypes = pValue; }
    TExcelHyperLinkExportType UseHyperLinks() const noexcept { return fUseHyperLinks; }
    void SetUseHyperLinks(TExcelHyperLinkExportType pValue) noexcept { fUseHyperLinks = pValue; }
    bool AppendtoFiles() const noexcept { return fAppendtoExistingFiles; }
    void SetAppendtoFiles(bool pValue) noexcept { fAppendtoExistingFiles = pValue; }
    bool ExpandableReport() const noexcept { return fExpandableReport; }
    void SetExpandableReport(bool pValue) noexcept { fExpandableReport = pValue; }
    TListSeparatorType ListSeparatorEnum() const noexcept { return fListSeparator; }
    void SetListSeparatorEnum(TListSeparatorType pValue) noexcept { fListSeparator = pValue; }
    bool UseDetailsViewColumns() const noexcept { return fUseDetailsViewColumns; }
    void SetUseDetailsViewColumns(bool pValue) noexcept { fUseDetailsViewColumns = pValue; }

private:
    TMediaType fMediaType;
    std::wstring fDefaultSeperator;
    bool fExportFullBranch = false;
    bool fIncludeHeader = true;
    bool fIncludeUnits = true;
    TSizeUnit fSizeUnit = TSizeUnit::suDefault;
    THierachicalObjectTypes fIncludedObjectTypes = THierachicalObjectTypes::All();
    TExcelHyperLinkExportType fUseHyperLinks = TExcelHyperLinkExportType::hetClickableAndColorized;
    bool fAppendtoExistingFiles = false;
    bool fExpandableReport = false;
    TListSeparatorType fListSeparator = TListSeparatorType::lsDefault;
    bool fUseDetailsViewColumns = false;
};

/// The settings of all nine media, always all nine; stored as sections "Items0" to "Items8" in the order of
/// TMediaType.
class TMediaOptions : public TPersistent, public IZubSerializable {
    ZUB_PERSISTENT(TMediaOptions, TPersistent)
public:
    static constexpr size_t cMediaCount = 9;

    TMediaOptions();
    TMediaOptions(const TMediaOptions&) = delete;
    TMediaOptions& operator=(const TMediaOptions&) = delete;

    int Count() const noexcept { return static_cast<int>(cMediaCount); }
    TMediaSettings& Settings(TMediaType pMediaType) const;
    /// HTML, CSV, XML and the spreadsheet save have their own settings; every other file type those of text files.
    TMediaSettings& GetSettingsForFileType(TFileFilter pFileType) const;
    /// The medium a file type is laid out for; EUnknownEnumException for a type without one.
    static TMediaType MediaTypeFromFileFilter(TFileFilter pFileFilter);

    /// Copies of pMediaOptions' settings; assigning an object to itself changes nothing.
    void Assign(const TMediaOptions& pMediaOptions);
    void Assign(const TPersistent& pSource) override;

    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;
    /// A missing section leaves everything; a missing "Items<n>" leaves that medium.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;

private:
    std::array<std::unique_ptr<TMediaSettings>, cMediaCount> fSettings;
};

} // namespace zub
