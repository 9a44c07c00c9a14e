#include "foundation/dialogs/FileFilters.h"

#include "foundation/core/Exceptions.h"
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/files/Patterns.h"
#include "foundation/text/StringUtils.h"

namespace zub {

namespace {

using enum TFileFilter;

struct TFilterRow {
    std::wstring_view Caption;
    std::wstring_view Masks;
    std::wstring_view DefaultMask;
};

/// By ordinal.
constexpr TFilterRow cRows[] = {
    {L"All Files", L"*.*", L"*.*"},
    {L"All Files", L"*.*", L"*.*"},
    {L"Text Files", L"*.txt", L"*.txt"},
    {L"HTML Files", L"*.html;*.htm", L"*.html"},
    {L"SQL Script", L"*.sql", L"*.sql"},
    {L"CSS Style Sheets", L"*.css", L"*.css"},
    {L"Mail Files", L"*.eml", L"*.eml"},
    {L"Mail Files", L"*.eml;*.msg", L"*.msg"},
    {L"CSV Files", L"*.csv", L"*.csv"},
    {L"XML Files", L"*.xml", L"*.xml"},
    {L"XSLT Style Sheets", L"*.xsl;*.xslt", L"*.xslt"},
    {L"Files in Rich Text Format (RTF)", L"*.rtf", L"*.rtf"},
    {L"PNG Files", L"*.png", L"*.png"},
    {L"JPEG Files", L"*.jpg;*.jpeg", L"*.jpg"},
    {L"Bitmap Files", L"*.bmp", L"*.bmp"},
    {L"GIF Files", L"*.gif", L"*.gif"},
    {L"ZIP Files", L"*.zip", L"*.zip"},
    {L"PDF Files", L"*.pdf", L"*.pdf"},
    {L"Batch Files", L"*.bat;*.cmd", L"*.bat"},
    {L"Executable Files", L"*.exe;*.bat;*.cmd;*.vbs;*.ps1", L"*.exe"},
    {L"Microsoft Excel Files", L"*.xlsx;*.xls;*.xlsm", L"*.xlsx"},
    {L"Microsoft Excel Files", L"*.xlsx;*.xls", L"*.xlsx"},
    {L"Microsoft Word Documents", L"*.doc;*.docx;*.dot;*.dotx", L"*.doc"},
    {L"Microsoft PowerPoint Documents", L"*.ppt;*.pptx;*.pot;*.potx", L"*.ppt"},
    {L"Microsoft Publisher Documents", L"*.pub;*.pubx", L"*.pub"},
    {L"Microsoft Access Files", L"*.mdb;*.accdb", L"*.mdb"},
    {L"Microsoft Access Files", L"*.mdb", L"*.mdb"},
    {L"Firebird Database Files", L"*.fdb", L"*.fdb"},
    {L"", L"", L""},
};
static_assert(std::size(cRows) == EnumCount<TFileFilter>());

const TFilterRow& Row(TFileFilter pFilter)
{
    const auto ordinal = static_cast<size_t>(pFilter);
    if (ordinal >= std::size(cRows))
        throw CreateUnknownFileFilterException(pFilter);
    return cRows[ordinal];
}

/// The types that make entries of their own, in enumeration order: from ffText on, the open form of the Excel
/// type only without the save form, and never ffUndefined, which has neither caption nor mask.
std::vector<TFileFilter> EntryTypes(TFileFilters pFilters)
{
    std::vector<TFileFilter> types;
    for (const TFileFilter filter : pFilters.Members()) {
        if (filter == ffAllFiles || filter == ffSupported || filter == ffUndefined)
            continue;
        if (filter == ffExcelOpen && pFilters.Contains(ffExcelSave))
            continue;
        types.push_back(filter);
    }
    return types;
}

std::wstring Entry(std::wstring_view pCaption, std::wstring_view pMasks, bool pShowExtensionInCaption)
{
    if (pShowExtensionInCaption)
        return std::wstring(pCaption) + L" (" + std::wstring(pMasks) + L")|" + std::wstring(pMasks);
    return std::wstring(pCaption) + L"|" + std::wstring(pMasks);
}

} // namespace

std::wstring FileFilterCaption(TFileFilter pFilter)
{
    return std::wstring(Row(pFilter).Caption);
}

std::wstring FileFilterMasks(TFileFilter pFilter)
{
    return std::wstring(Row(pFilter).Masks);
}

std::wstring FileFilterDefaultExt(TFileFilter pFilter)
{
    return std::wstring(Row(pFilter).DefaultMask);
}

std::wstring FileFilterExtension(TFileFilter pFilter)
{
    const std::wstring_view mask = Row(pFilter).DefaultMask;
    return std::wstring(mask.starts_with(L"*.") ? mask.substr(2) : mask);
}

bool IsRealFileExtension(std::wstring_view pExtension) noexcept
{
    return !pExtension.empty() && pExtension.find_first_of(L"*?") == std::wstring_view::npos;
}

void FileFiltersToFileTypeItems(TFileFilters pFilters, TFileTypeItems& pItems)
{
    pItems.clear();
    for (const TFileFilter filter : EntryTypes(pFilters))
        pItems.push_back({FileFilterCaption(filter), FileFilterMasks(filter)});
    if (pFilters.Contains(ffAllFiles))
        pItems.push_back({std::wstring(dialogs_text::cAllFiles), L"*.*"});
}

EUnknownEnumException CreateUnknownFileFilterException(TFileFilter pFilter)
{
    return EUnknownEnumException::CreateForValue(pFilter);
}

std::wstring TFileFilterUtils::GetFilterString(TFileFilters pFilters, bool pShowExtensionInCaption)
{
    std::wstring text;
    std::wstring masks;
    for (const TFileFilter filter : EntryTypes(pFilters)) {
        text = ConcatWithSeparator(
            text, Entry(FileFilterCaption(filter), FileFilterMasks(filter), pShowExtensionInCaption), L"|");
        masks = ConcatWithSeparator(masks, FileFilterMasks(filter), L";");
    }
    const bool noEntry = text.empty();
    if (pFilters.Contains(ffAllFiles) || (pFilters.Contains(ffSupported) && noEntry))
        text = ConcatWithSeparator(text, Entry(dialogs_text::cAllFiles, L"*.*", pShowExtensionInCaption), L"|");
    else if (pFilters.Contains(ffSupported))
        text = ConcatWithSeparator(Entry(dialogs_text::cSupportedFiles, masks, false), text, L"|");
    return text;
}

std::wstring TFileFilterUtils::GetFilterString(TFileFilters pFilters, TFileFilter pSelectedFileType)
{
    TFileFilters others = pFilters;
    others.Exclude(pSelectedFileType);
    const std::wstring selected = GetFilterString(TFileFilters{pSelectedFileType}, true);
    // ffUndefined makes no entry; an empty first pair would break the text.
    if (selected.empty())
        return GetFilterString(others, true);
    return selected + L"|" + GetFilterString(others, true);
}

TFileFilter TFileFilterUtils::GetFileType(std::wstring_view pFilePath)
{
    for (size_t i = static_cast<size_t>(ffText); i < static_cast<size_t>(ffUndefined); ++i) {
        const auto filter = static_cast<TFileFilter>(i);
        if (filter == ffExcelOpen && MatchesPatternText(pFilePath, cRows[i].Masks) &&
            MatchesPatternText(pFilePath, Row(ffExcelSave).Masks))
            return ffExcelSave;
        if (MatchesPatternText(pFilePath, cRows[i].Masks))
            return filter;
    }
    return ffUndefined;
}

std::wstring TFileFilterUtils::GetDefaultExt(TFileFilter pFilter)
{
    return FileFilterExtension(pFilter);
}

std::wstring TFileFilterUtils::GetDefaultExt(TFileFilters pFilters)
{
    const std::vector<TFileFilter> members = pFilters.Members();
    return members.empty() ? std::wstring() : FileFilterExtension(members.front());
}

void TFileFilterUtils::ApplyFileTypeItems(TFileTypeItems& pFileTypeItems, TFileFilters pFilters, bool)
{
    static constexpr TFileFilter cOrder[] = {
        ffText,  ffHtml, ffRtf,  ffExcelOpen,  ffCsv,       ffXml,    ffXslt,     ffEml, ffMsg,
        ffZip,   ffPng,  ffBmp,  ffJpeg,       ffGif,       ffMdb,    ffPdf,      ffSQL, ffCSS,
        ffBatch, ffExec, ffWord, ffPowerPoint, ffPublisher, ffAccess, ffFireBird,
    };
    pFileTypeItems.clear();
    for (TFileFilter filter : cOrder) {
        if (filter == ffExcelOpen && !pFilters.Contains(ffExcelOpen))
            filter = ffExcelSave;
        if (pFilters.Contains(filter))
            pFileTypeItems.push_back({FileFilterCaption(filter), FileFilterMasks(filter)});
    }
    if (pFilters.Contains(ffAllFiles) || pFileTypeItems.empty())
        pFileTypeItems.push_back({std::wstring(dialogs_text::cAllFiles), L"*.*"});
    if (pFilters.Contains(ffSupported))
        pFileTypeItems.push_back({FileFilterCaption(ffSupported), FileFilterMasks(ffSupported)});
}

} // namespace zub
