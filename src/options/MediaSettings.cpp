/*
 * Keeps one set of export choices per medium and stores and copies the nine sets as a group. A
 * TMediaSettings gets its defaults from the medium in its constructor, and its property table
 * serves both the serializer and Assign. TMediaOptions creates one for each TMediaType value, uses
 * that value as the index, and hands each to WriteOptions or ReadOptions in a numbered section.
 * SizeFormat starts from a source shared by all settings, which SetMediaDisplaySizeFormat
 * installs.
 */
#include "options/MediaSettings.h"

#include "foundation/core/Exceptions.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "platform/runtime/FormatSettings.h"

namespace zub {

namespace {

// A static inside the function is constructed on first use, so the source can be installed from
// any start-up code.
std::function<TSizeFormat()>& DisplaySizeFormat()
{
    static std::function<TSizeFormat()> cSource;
    return cSource;
}

// The array access in Settings does not check its index, so the range is tested here: 8 passes, 9
// raises.
size_t IndexOf(TMediaType pMediaType)
{
    const auto index = static_cast<size_t>(pMediaType);
    if (index >= TMediaOptions::cMediaCount)
        throw EUnknownEnumException::CreateForValue(pMediaType);
    return index;
}

// The number is the TMediaType value, so reordering that enumeration would give stored settings to
// another medium.
std::wstring ItemsSection(size_t pIndex)
{
    return L"Items" + std::to_wstring(pIndex);
}

} // namespace

void SetMediaDisplaySizeFormat(std::function<TSizeFormat()> pSource)
{
    DisplaySizeFormat() = std::move(pSource);
}

TMediaSettings::TMediaSettings(TMediaType pMediaType) : fMediaType(pMediaType)
{
    using enum TMediaType;
    // TMediaOptions constructs a settings object for each value from 0 to 8, so each of them needs
    // a case here, or its constructor raises.
    switch (pMediaType) {
    case cmScreen:
        fExportFullBranch = true;
        fDefaultSeperator = L"\t";
        break;
    case cmExcel:
    case cmMail:
        fAppendtoExistingFiles = true;
        fDefaultSeperator = L"\t";
        break;
    case cmText:
    case cmPrinter:
    case cmTouchUI:
        fDefaultSeperator = L"\t";
        break;
    case cmHTML:
        fExportFullBranch = true;
        fExpandableReport = true;
        fDefaultSeperator = L"</td><td>";
        break;
    case cmCSV:
        // The separator is taken once, at construction; a later change of the format settings does
        // not reach this object.
        fDefaultSeperator = std::wstring(1, TFormatSettings::Current()->ListSeparator);
        break;
    case cmXML:
        fExportFullBranch = true;
        fDefaultSeperator = L"\r\n";
        break;
    default:
        throw EUnknownEnumException::CreateForValue(pMediaType);
    }
}

// The medium and its separator text are not among the published properties, so the delegated
// constructor has to set them before Assign copies the rest.
TMediaSettings::TMediaSettings(const TMediaSettings& pMediaSettings) : TMediaSettings(pMediaSettings.fMediaType)
{
    Assign(pMediaSettings);
}

const TPropertyTable& TMediaSettings::Properties()
{
    using T = TMediaSettings;
    // ListSeparator is kept out of the published properties. Its setter resets the kind to
    // lsDefault, so applying it after ListSeparatorEnum would lose a chosen lsTab.
    static const TPropertyTable table{
        Property<&T::ExportFullBranch, &T::SetExportFullBranch>(L"ExportFullBranch"),
        Property<&T::IncludeHeader, &T::SetIncludeHeader>(L"IncludeHeader"),
        Property<&T::IncludeUnits, &T::SetIncludeUnits>(L"IncludeUnits"),
        Property<&T::SizeUnit, &T::SetSizeUnit>(L"SizeUnit"),
        Property<&T::IncludedObjectTypes, &T::SetIncludedObjectTypes>(L"IncludedObjectTypes"),
        Property<&T::UseHyperLinks, &T::SetUseHyperLinks>(L"UseHyperLinks")
            .Default(TExcelHyperLinkExportType::hetClickableAndColorized),
        Property<&T::AppendtoFiles, &T::SetAppendtoFiles>(L"AppendtoFiles"),
        Property<&T::ExpandableReport, &T::SetExpandableReport>(L"ExpandableReport"),
        Property<&T::ListSeparatorEnum, &T::SetListSeparatorEnum>(L"ListSeparatorEnum"),
        Property<&T::UseDetailsViewColumns, &T::SetUseDetailsViewColumns>(L"UseDetailsViewColumns"),
        Property<&T::ListSeparator, &T::SetListSeparator>(L"ListSeparator").PublicOnly(),
    };
    return table;
}

void TMediaSettings::Assign(const TPersistent& pValue)
{
    if (&pValue == this)
        return;
    // The medium itself stays: HTML settings assigned from CSV settings are still those of HTML.
    if (dynamic_cast<const TMediaSettings*>(&pValue))
        AssignGeneric(*this, &pValue, true);
    else
        TPersistent::Assign(pValue);
}

std::wstring TMediaSettings::ListSeparator() const
{
    switch (fListSeparator) {
    case TListSeparatorType::lsDefault:
        return fDefaultSeperator;
    case TListSeparatorType::lsSemicolon:
        return L";";
    case TListSeparatorType::lsComma:
        return L",";
    case TListSeparatorType::lsTab:
        return L"\t";
    // SetListSeparatorEnum takes any value unchecked, so a bad one shows only here.
    default:
        throw EUnknownEnumException::CreateForValue(fListSeparator);
    }
}

void TMediaSettings::SetListSeparator(std::wstring_view pValue)
{
    // The constructor's text is overwritten: after setting "|", choosing lsTab and then lsDefault
    // again gives "|".
    fListSeparator = TListSeparatorType::lsDefault;
    fDefaultSeperator = pValue;
}

TSizeFormat TMediaSettings::SizeFormat() const
{
    // The source is asked on each call, so changed display options count at once. If it gives
    // megabytes, suDefault keeps them and suByte replaces them, while the inclusion of units
    // always comes from this medium.
    TSizeFormat format = DisplaySizeFormat() ? DisplaySizeFormat()() : TSizeFormat();
    format.IncludeUnit = fIncludeUnits ? TIncludeUnit::iuSizeValues : TIncludeUnit::iuNoUnit;
    if (fSizeUnit != TSizeUnit::suDefault)
        format.SizeUnit = fSizeUnit;
    return format;
}

TRecursionLevel TMediaSettings::RecursionLevel() const
{
    // The third argument is the negated choice: exporting the full branch passes false, which
    // lifts the limit to expanded nodes.
    return TRecursionLevel::Create(TViewType::vt_DirLevel, TRecursionLevel::cUnlimited, !fExportFullBranch,
                                   fIncludedObjectTypes);
}

bool TMediaSettings::UsePlainByteValues() const noexcept
{
    // suDefault gives false even when the display options themselves use bytes.
    return fSizeUnit == TSizeUnit::suByte && !fIncludeUnits;
}

TMediaOptions::TMediaOptions()
{
    for (size_t i = 0; i < cMediaCount; ++i)
        fSettings[i] = std::make_unique<TMediaSettings>(static_cast<TMediaType>(i));
}

TMediaSettings& TMediaOptions::Settings(TMediaType pMediaType) const
{
    return *fSettings[IndexOf(pMediaType)];
}

TMediaSettings& TMediaOptions::GetSettingsForFileType(TFileFilter pFileType) const
{
    switch (pFileType) {
    case TFileFilter::ffHtml:
        return Settings(TMediaType::cmHTML);
    case TFileFilter::ffCsv:
        return Settings(TMediaType::cmCSV);
    case TFileFilter::ffXml:
        return Settings(TMediaType::cmXML);
    case TFileFilter::ffExcelSave:
        return Settings(TMediaType::cmExcel);
    default:
        return Settings(TMediaType::cmText);
    }
}

TMediaType TMediaOptions::MediaTypeFromFileFilter(TFileFilter pFileFilter)
{
    return FileFilterToMediaType(pFileFilter);
}

void TMediaOptions::Assign(const TMediaOptions& pMediaOptions)
{
    if (&pMediaOptions == this)
        return;
    // Each settings object is replaced, not updated, so references obtained earlier from Settings
    // are invalid afterwards.
    for (size_t i = 0; i < cMediaCount; ++i)
        fSettings[i] = std::make_unique<TMediaSettings>(*pMediaOptions.fSettings[i]);
}

void TMediaOptions::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TMediaOptions*>(&pSource))
        Assign(*source);
    else
        TPersistent::Assign(pSource);
}

void TMediaOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    // TMediaSettings is no collection, list or IZubSerializable, so WriteOptions stores it by its
    // published properties.
    for (size_t i = 0; i < cMediaCount; ++i)
        WriteOptions(*fSettings[i], pWriter, ItemsSection(i));
}

void TMediaOptions::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    for (size_t i = 0; i < cMediaCount; ++i)
        ReadOptions(*fSettings[i], pReader, ItemsSection(i));
}

} // namespace zub
