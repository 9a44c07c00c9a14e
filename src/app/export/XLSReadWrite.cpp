/*
 * Turns texts and styles into typed workbook cells and saves the workbook through a format object
 * for xls or xlsx. CreateForFile picks that object and loads an existing file, sheets are then
 * added, and Text2Cell tries each text as number, date, path and plain text in that order. Changes
 * of look go through ChangeFormat, which swaps a cell's index into the shared formats. Caches for
 * unit formats, date formats, parsed dates and drive roots last as long as the object. Nothing
 * reaches the target file until Write, which builds a draft beside it and then puts the draft in
 * its place.
 */
#include "app/export/XLSReadWrite.h"

#include "app/export/ExportTexts.h"
#include "app/export/NumericText.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathForms.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

constexpr size_t cMaxSheetName = 31;
constexpr std::wstring_view cSheetNameInvalid = L"[]/\\*?:";
constexpr std::wstring_view cLinkInvalid = L"/*?<>|\"\x7F\t";
// Beyond this many links on a sheet AddPathAsLink still writes the text, but no link.
constexpr size_t cMaxHyperlinks = 65530;
constexpr size_t cMaxNumberFormats = 256;
constexpr uint32_t cLinkColor = 0x0000FF;
/// Excel's own date formats, which readers show in their locale.
constexpr std::wstring_view cDateFormat = L"m/d/yyyy";
constexpr std::wstring_view cDateTimeFormat = L"m/d/yyyy h:mm";
/// Texts remembered with their dates; a text that is no date is remembered as this.
constexpr size_t cRecentDates = 4096;
// Compared exactly, so it has to lie far outside the values a real date can give.
constexpr double cNoDate = -1e300;

// Judges one UTF-16 unit by its neighbours: a surrogate passes only as half of a proper pair, high
// before low.
bool IsXmlCharacter(std::wstring_view pText, size_t pIndex) noexcept
{
    const wchar_t c = pText[pIndex];
    if (c < 0x20)
        return c == L'\t' || c == L'\r' || c == L'\n';
    if (c >= 0xD800 && c <= 0xDBFF)
        return pIndex + 1 < pText.size() && pText[pIndex + 1] >= 0xDC00 && pText[pIndex + 1] <= 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return pIndex > 0 && pText[pIndex - 1] >= 0xD800 && pText[pIndex - 1] <= 0xDBFF;
    // Noncharacters are not wanted in XML either.
    return c != 0xFFFE && c != 0xFFFF && (c < 0xFDD0 || c > 0xFDEF);
}

/// The longest text a date format gives: a one-letter day or month code stands for up to two digits.
size_t LongestText(std::wstring_view pFormat)
{
    size_t length = 0;
    for (size_t i = 0; i < pFormat.size();) {
        size_t run = 1;
        while (i + run < pFormat.size() && pFormat[i + run] == pFormat[i])
            ++run;
        // Setting this bit turns an ASCII capital into its small letter, so "M" and "m" count
        // alike.
        const wchar_t code = static_cast<wchar_t>(pFormat[i] | 0x20);
        // For "d.M.yyyy" the runs add up to 2 + 1 + 2 + 1 + 4 = 10, the length of "31.12.2024".
        length += run == 1 && (code == L'd' || code == L'm' || code == L'h' || code == L'n' || code == L's') ? 2 : run;
        i += run;
    }
    return length;
}

std::wstring Cut(std::wstring_view pText, size_t pLength)
{
    return std::wstring(pText.substr(0, std::min(pText.size(), pLength)));
}

} // namespace

std::wstring FileUrl(std::wstring_view pPath)
{
    std::wstring url = pPath.starts_with(L"\\\\") ? L"file:" : L"file:///";
    for (const wchar_t c : pPath) {
        // A reader would take "#" for the start of a place in the file and "%" for the start of an escape.
        if (c == L'%')
            url += L"%25";
        else if (c == L'#')
            url += L"%23";
        else
            url += c == L'\\' ? L'/' : c;
    }
    return url;
}

EWorkbookError CancelledWriteError()
{
    return EWorkbookError(EOSError(ERROR_CANCELLED).Message(), ERROR_CANCELLED);
}

// Replaces each unit that XML can't hold by "?", so the length stays the same. Half a surrogate
// pair is replaced too.
std::wstring WorkbookText(std::wstring_view pText)
{
    std::wstring text(pText);
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsXmlCharacter(pText, i))
            text[i] = L'?';
    return text;
}

TZUBXLSReadWrite::TZUBXLSReadWrite(std::wstring pFileName, std::unique_ptr<IWorkbookFormat> pFormat, bool pUseExcel2007)
    : fFileName(std::move(pFileName)), fFormat(std::move(pFormat)), fUseExcel2007(pUseExcel2007),
      fSettings(DelimitedNumberSettings(*TFormatSettings::Current(), {}))
{
}

TZUBXLSReadWrite::~TZUBXLSReadWrite() = default;

std::unique_ptr<TZUBXLSReadWrite> TZUBXLSReadWrite::CreateForFile(const std::wstring& pFilepath,
                                                                  const std::wstring& pAuthor)
{
    // Only the extension .xls selects the old format; every other name, even one without an
    // extension, gets xlsx.
    const bool xls = SameText(TPath::ExtractFileExt(pFilepath), L".xls");
    std::unique_ptr<TZUBXLSReadWrite> book(
        new TZUBXLSReadWrite(pFilepath, xls ? CreateXlsFormat() : CreateXlsxFormat(), !xls));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const bool exists = GetFileAttributesExW(pFilepath.c_str(), GetFileExInfoStandard, &data) != 0;
    // An empty file counts as new.
    if (exists && (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0)) {
        // A workbook open in another program is told apart from one that can't be read.
        if (!TFileHandle(CreateFileW(pFilepath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr))) {
            // Read before any other call can replace the thread's last error.
            const DWORD code = GetLastError();
            throw EWorkbookError(EOSError(code).Message(), code);
        }
        // The handle of the test above was a temporary and is closed by now, so it can't get in
        // the way of the reader.
        book->fFormat->Read(pFilepath, book->fBook);
        // Set only after a successful read. From here on the format is fixed, and Write passes the
        // file as the source of its carried sheets.
        book->fExisted = true;
    } else {
        // Only a new workbook takes the author as its creator; the last modifier below is set for
        // an existing one as well.
        if (!pAuthor.empty())
            book->fCreator = pAuthor;
        const std::wstring folder = TPath::ExtractDirectory(pFilepath);
        // The folder is made here already, although the file itself appears only with Write.
        if (!folder.empty())
            ForceDirectoriesLong(folder);
    }
    if (!pAuthor.empty())
        book->fLastModifiedBy = pAuthor;
    return book;
}

std::wstring TZUBXLSReadWrite::SaveFilterString()
{
    return TFileFilterUtils::GetFilterString(SaveFilters(), true);
}

std::wstring TZUBXLSReadWrite::OpenFilterString()
{
    return TFileFilterUtils::GetFilterString(OpenFilters(), true);
}

void TZUBXLSReadWrite::SaveFilterTypes(TFileTypeItems& pFilters)
{
    TFileFilterUtils::ApplyFileTypeItems(pFilters, SaveFilters(), true);
}

void TZUBXLSReadWrite::OpenFilterTypes(TFileTypeItems& pFilters)
{
    TFileFilterUtils::ApplyFileTypeItems(pFilters, OpenFilters(), true);
}

TWorksheet* TZUBXLSReadWrite::GetSheetByName(std::wstring_view pSheetName) const
{
    // Case is ignored because Excel does not accept two sheets whose names differ only in case.
    for (const auto& sheet : fBook.Sheets())
        if (OrdinalSameText(sheet->Name(), pSheetName))
            return sheet.get();
    return nullptr;
}

// Cleans the prefix, then tries it alone, with the date and at last with a number in brackets.
// "a/b" gives "a_b" if that name is free and dates are not forced.
std::wstring TZUBXLSReadWrite::GetUniqueSheetName(std::wstring_view pSheetNamePrefix, bool pAlwaysAddDate) const
{
    std::wstring name(pSheetNamePrefix);
    for (wchar_t& c : name)
        if (cSheetNameInvalid.find(c) != std::wstring_view::npos)
            c = L'_';
    name = Cut(name, cMaxSheetName);
    // A sheet name may neither begin nor end with an apostrophe.
    if (!name.empty() && name.front() == L'\'')
        name.front() = L'_';
    if (!name.empty() && name.back() == L'\'')
        name.back() = L'_';
    if (!pAlwaysAddDate && !name.empty() && !GetSheetByName(name))
        return name;
    if (!name.empty())
        name += L' ';
    // A prefix of 31 characters leaves no room for the date: the cut gives the same name again. If
    // that is taken, the numbered form makes it unique.
    name = Cut(name + TDateUtils::GetPrefixByDateTime(Now()), cMaxSheetName);
    return GetSheetByName(name) ? GetAlternativeSheetName(name, 2) : name;
}

std::wstring TZUBXLSReadWrite::GetAlternativeSheetName(std::wstring_view pNewSheetName, int pRecursionLevel) const
{
    const std::wstring suffix = L" (" + std::to_wstring(pRecursionLevel) + L")";
    // The suffix always survives: " (2)" has 4 characters, so 27 of the name remain. The inner
    // minimum keeps the unsigned subtraction from wrapping.
    const std::wstring name = Cut(pNewSheetName, cMaxSheetName - std::min(cMaxSheetName, suffix.size()));
    if (GetSheetByName(name + suffix))
        return GetAlternativeSheetName(name, pRecursionLevel + 1);
    return name + suffix;
}

TWorksheet& TZUBXLSReadWrite::AddSheetWithUniqueName(std::wstring_view pSheetPrefix)
{
    // An empty prefix can't name a sheet, so it forces the date. Index 0 puts the new sheet in
    // front.
    return AddSheetWithName(GetUniqueSheetName(pSheetPrefix, pSheetPrefix.empty()), 0);
}

TWorksheet& TZUBXLSReadWrite::AddSheetWithName(std::wstring pSheetName, size_t pIndex)
{
    auto& sheets = fBook.Sheets();
    // A carried sheet is never reused, even an empty one: what the user put there stays.
    if (pIndex == 0 && !sheets.empty() && !sheets[0]->Carried() && sheets[0]->IsEmpty()) {
        sheets[0]->SetName(std::move(pSheetName));
        return *sheets[0];
    }
    // An index past the end appends. The returned reference outlives later insertions, because the
    // vector holds pointers and the sheets themselves don't move.
    pIndex = std::min(pIndex, sheets.size());
    return **sheets.insert(sheets.begin() + static_cast<ptrdiff_t>(pIndex),
                           std::make_unique<TWorksheet>(std::move(pSheetName)));
}

// Call it before writing a row. Once the row number exceeds the format's limit, it points the
// caller's pSheet at a new sheet and sets pRowNo back to 0; otherwise it changes nothing.
bool TZUBXLSReadWrite::CheckForNewSheet(TWorksheet*& pSheet, uint32_t& pRowNo, bool pAppendToRight)
{
    if (pRowNo <= MaxRowCount())
        return false;
    size_t index = 0;
    // The counter grows with each overflow to the right, so the next sheet goes one place further
    // along. Without pAppendToRight the new sheet goes to the front.
    if (pAppendToRight)
        index = static_cast<size_t>(++fSheetCount);
    const std::wstring name = GetAlternativeSheetName(fBook.Sheets().at(0)->Name(), 2);
    pSheet = &AddSheetWithName(name, index);
    pRowNo = 0;
    return true;
}

// Judges the file on disk, not the sheets held in memory. A missing file or one of zero bytes is
// empty; otherwise no sheet may hold a cell.
bool TZUBXLSReadWrite::IsEmpty() const
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Any other failure, such as denied access, says nothing about the content, so the file does
    // not count as empty.
    if (!GetFileAttributesExW(fFileName.c_str(), GetFileExInfoStandard, &data))
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
        return true;
    // Read into a workbook of its own, so that fBook keeps the sheets built so far.
    TWorkbook book;
    try {
        fFormat->Read(fFileName, book);
    } catch (const EException&) {
        // A file that can't be read may still hold something.
        return false;
    }
    return std::all_of(book.Sheets().begin(), book.Sheets().end(),
                       [](const auto& pSheet) { return pSheet->IsEmpty(); });
}

void TZUBXLSReadWrite::SetUseExcel2007(bool pValue)
{
    // Asking for the format already in use is allowed even for an existing file; only a real
    // change is refused.
    if (pValue == fUseExcel2007)
        return;
    if (fExisted)
        throw EWorkbookError(Format(export_texts::cWorkbookFormatFixed, fFileName), ERROR_NOT_SUPPORTED);
    fFormat = pValue ? CreateXlsxFormat() : CreateXlsFormat();
    fUseExcel2007 = pValue;
}

// Gives one cell a changed look without touching others that share its format. The format is
// copied first, because FormatIndex may add to the vector it comes from. The cell is made when
// missing.
template <class TChange>
void TZUBXLSReadWrite::ChangeFormat(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, TChange&& pChange)
{
    TCell& cell = pSheet.Cell(pColumn, pRow);
    TCellFormat format = fBook.Formats()[cell.Format];
    pChange(format);
    cell.Format = fBook.FormatIndex(format);
}

// Two decimals and "%" give 0.00%, one decimal and "GB" give 0.0"GB". An empty result means that
// the unit can't be written, since a quotation mark inside it would end the quoted part early.
std::wstring TZUBXLSReadWrite::GetNumberFormat(int pDecimals, std::wstring_view pUnit)
{
    std::wstring format = L"0";
    if (pDecimals > 0)
        format += L"." + std::wstring(static_cast<size_t>(pDecimals), L'0');
    if (pUnit == L"%")
        format += L'%';
    else if (pUnit.find(L'"') != std::wstring_view::npos)
        return {};
    else if (!pUnit.empty())
        format += L"\"" + std::wstring(pUnit) + L"\"";
    return format;
}

bool TZUBXLSReadWrite::SetCellFormat(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow,
                                     std::wstring_view pNumberFormat)
{
    // Tested before the cell is touched, so a refusal neither makes the cell nor changes its
    // format.
    if (fBook.NumberFormatCount() >= cMaxNumberFormats)
        return false;
    ChangeFormat(pSheet, pColumn, pRow, [&](TCellFormat& pFormat) { pFormat.NumberFormat = pNumberFormat; });
    return true;
}

void TZUBXLSReadWrite::SetColumnsNumberFormat(TWorksheet& pSheet, uint32_t pColumn, std::wstring_view pNumberFormat)
{
    for (auto& [row, cells] : pSheet.Rows())
        if (pSheet.FindCell(pColumn, row))
            SetCellFormat(pSheet, pColumn, row, pNumberFormat);
}

// True means that the cell has been filled, even if only as text; false leaves the sheet
// untouched, so that the caller can try something else.
bool TZUBXLSReadWrite::SetNumber(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet,
                                 int pDecimals)
{
    const std::optional<TNumericText> number = ParseNumericText(pText, fSettings, TGroupRule::grAllGroups);
    if (!number)
        return false;
    double value = number->Value;
    if (number->Unit == L"%")
        value /= 100;
    TCell& cell = pSheet.Cell(pCol, pRow);
    // A whole number without a unit, such as 42, needs no number format and keeps the one its cell
    // has.
    if (!number->Unit.empty() || value != std::trunc(value)) {
        // A fresh cell is the common case: the format of its unit is looked up once.
        const bool fresh = cell.Format == 0;
        const auto key = std::make_pair(pDecimals, number->Unit);
        // The remembered formats are the default look plus a number format, so they suit fresh
        // cells only. Any other cell takes the longer way, which keeps its bold or colour.
        if (const auto known = fresh ? fUnitFormats.find(key) : fUnitFormats.end(); known != fUnitFormats.end()) {
            cell.Format = known->second;
        } else {
            const std::wstring format = GetNumberFormat(pDecimals, number->Unit);
            if (format.empty() || !SetCellFormat(pSheet, pCol, pRow, format)) {
                // Without a usable format the unit would be lost, so the whole text is kept
                // instead.
                cell.Kind = TCellKind::ckString;
                cell.Text = WorkbookText(pText);
                return true;
            }
            if (fresh)
                fUnitFormats.emplace(key, cell.Format);
        }
    }
    cell.Kind = TCellKind::ckNumber;
    cell.Number = value;
    return true;
}

bool TZUBXLSReadWrite::SetDate(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet)
{
    const TFormatSettings& settings = fSettings;
    // A cheap test that spares most texts the date parser.
    if (pText.find(settings.DateSeparator) == std::wstring_view::npos)
        return false;
    double value = 0;
    if (const auto recent = fRecentDates.find(pText); recent != fRecentDates.end()) {
        value = recent->second;
    } else {
        // A failure is remembered too, so a repeated text that is no date is parsed only once.
        if (!TryTextToDateTime(pText, value))
            value = cNoDate;
        // The cache is emptied as a whole when full, which bounds its memory without tracking age.
        if (fRecentDates.size() >= cRecentDates)
            fRecentDates.clear();
        fRecentDates.emplace(pText, value);
    }
    if (value == cNoDate)
        return false;
    // A time of midnight also gives a whole number, so the text must lack the time separator as
    // well to count as a mere date.
    const bool timeless = value == std::trunc(value) && pText.find(settings.TimeSeparator) == std::wstring_view::npos;
    const size_t length = pText.size();
    // The length filters out texts that the parser takes but that don't look like a full date.
    // With "dd.MM.yyyy" and "hh:nn:ss" a date may have 6 to 10 characters, and a date with time 11
    // to 10 + 8 + 1 = 19.
    const size_t longestDate = LongestText(settings.ShortDateFormat);
    if (timeless ? (length < 6 || length > longestDate)
                 : (length < 11 || length > longestDate + LongestText(settings.LongTimeFormat) + 1))
        return false;
    TCell& cell = pSheet.Cell(pCol, pRow);
    cell.Kind = TCellKind::ckDateTime;
    cell.Number = value;
    // A fresh cell is the common case: its date format is looked up once.
    std::optional<uint32_t>& fresh = fDateFormats[timeless ? 0 : 1];
    if (cell.Format == 0 && fresh) {
        cell.Format = *fresh;
        return true;
    }
    // Noted before ChangeFormat replaces the index. A cell that already had a look must not fill
    // the cache, or its bold or colour would pass to later fresh cells.
    const bool wasFresh = cell.Format == 0;
    ChangeFormat(pSheet, pCol, pRow,
                 [&](TCellFormat& pFormat) { pFormat.NumberFormat = timeless ? cDateFormat : cDateTimeFormat; });
    if (wasFresh)
        fresh = pSheet.Cell(pCol, pRow).Format;
    return true;
}

void TZUBXLSReadWrite::Text2Cell(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet,
                                 int pDecimals, bool pAssumeText)
{
    // pAssumeText skips numbers and dates only; a path still becomes a link below.
    if (!pAssumeText && (SetNumber(pText, pCol, pRow, pSheet, pDecimals) || SetDate(pText, pCol, pRow, pSheet)))
        return;
    // A text like "C:\*.txt" starts as a path but is a pattern, so it stays plain text.
    if (TPath::IsRooted(pText) && pText.find_first_of(cLinkInvalid) == std::wstring_view::npos) {
        AddPathAsLink(pSheet, pCol, pRow, pText, TExcelHyperLinkExportType::hetClickableAndColorized, pText);
        return;
    }
    TCell& cell = pSheet.Cell(pCol, pRow);
    cell.Kind = TCellKind::ckString;
    cell.Text = WorkbookText(pText);
}

// The caption, or the path when there is none, is written in every case; the link is added only if
// the type, the path and the sheet's link count allow it.
void TZUBXLSReadWrite::AddPathAsLink(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, std::wstring_view pPath,
                                     TExcelHyperLinkExportType pHyperLinkExportType, std::wstring_view pCaption)
{
    TCell& cell = pSheet.Cell(pColumn, pRow);
    cell.Kind = TCellKind::ckString;
    cell.Text = WorkbookText(pCaption.empty() ? pPath : pCaption);
    if (pPath.empty() || pSheet.Hyperlinks().size() >= cMaxHyperlinks ||
        pHyperLinkExportType == TExcelHyperLinkExportType::hetNotClickable)
        return;
    std::wstring address(pPath);
    // Links on mapped network drives keep working on other computers. Whether a drive or share is local is asked
    // once per workbook.
    const size_t rootEnd = pPath.starts_with(L"\\\\") ? pPath.find(L'\\', pPath.find(L'\\', 2) + 1) : 2;
    // The key is "\\SRV\SHARE" for "\\srv\share\dir\a.txt" and "C:" for a drive path. Upper case
    // makes "c:" and "C:" share one answer.
    const std::wstring root = AsciiUpperCase(pPath.substr(0, std::min(rootEnd, pPath.size())));
    auto [local, added] = fLocalRoots.try_emplace(root, false);
    if (added)
        local->second = TPathForms::IsLocalPath(pPath);
    if (!local->second) {
        const std::wstring unc = TPathForms::ToUNC(pPath, true);
        // Without a network form the link keeps the path as given.
        if (!unc.empty())
            address = unc;
    }
    pSheet.Hyperlinks().push_back({pColumn, pRow, WorkbookText(FileUrl(address))});
    // The other clickable type gets its link without the blue underlined look.
    if (pHyperLinkExportType == TExcelHyperLinkExportType::hetClickableAndColorized)
        ChangeFormat(pSheet, pColumn, pRow, [](TCellFormat& pFormat) {
            pFormat.Underline = true;
            pFormat.Color = cLinkColor;
        });
}

void TZUBXLSReadWrite::Format2Cell(const TCellStyle& pStyle, TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow)
{
    const COLORREF color = pStyle.TextColor;
    // Black and the window's text colour count as no colour, so such cells keep the reader's
    // automatic colour.
    const bool colored = color != CLR_DEFAULT && color != 0 && color != GetSysColor(COLOR_WINDOWTEXT);
    // Leaves before ChangeFormat, which would make a missing cell for nothing.
    if (!pStyle.Bold && !pStyle.Italic && !colored)
        return;
    ChangeFormat(pSheet, pColumn, pRow, [&](TCellFormat& pFormat) {
        // Bold and italic are only ever added, so a cell that is already bold stays so under a
        // plain style.
        pFormat.Bold = pFormat.Bold || pStyle.Bold;
        pFormat.Italic = pFormat.Italic || pStyle.Italic;
        if (colored)
            pFormat.Color = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    });
}

void TZUBXLSReadWrite::SetColumnHeaderFormat(TWorksheet& pSheet, uint32_t pFirstColumn, uint32_t pFirstRow,
                                             uint32_t pLastColumn, uint32_t pLastRow)
{
    // Both ends are included. Missing cells are made, so the bottom border also runs under columns
    // without a caption.
    for (uint32_t row = pFirstRow; row <= pLastRow; ++row)
        for (uint32_t column = pFirstColumn; column <= pLastColumn; ++column)
            ChangeFormat(pSheet, column, row, [](TCellFormat& pFormat) {
                pFormat.Bold = true;
                pFormat.BottomBorder = true;
            });
}

void TZUBXLSReadWrite::SetReportHeaderFormat(TWorksheet& pSheet, uint32_t pNumberOfRows, uint32_t pStartRow)
{
    for (uint32_t row = pStartRow; row <= pStartRow + pNumberOfRows; ++row)
        ChangeFormat(pSheet, 0, row, [](TCellFormat& pFormat) { pFormat.Bold = true; });
}

void TZUBXLSReadWrite::SetAlignment(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow,
                                    THorizontalAlignment pHorizontal, TVerticalAlignment pVertical)
{
    // Replaces both alignments at once; the rest of the cell's look stays.
    ChangeFormat(pSheet, pColumn, pRow, [&](TCellFormat& pFormat) {
        pFormat.Horizontal = pHorizontal;
        pFormat.Vertical = pVertical;
    });
}

void TZUBXLSReadWrite::AutoWidthColumns(TWorksheet& pSheet, uint32_t pCount)
{
    auto& widths = pSheet.ColumnWidths();
    // Starts from 0, the default width, which a column without cells keeps.
    widths.assign(pCount, 0);
    for (const auto& [row, cells] : pSheet.Rows())
        for (const TCell& cell : cells)
            if (cell.Column < pCount) {
                // Numbers and dates count as 10 characters, since their shown form isn't known
                // here. With the margin of 2 they need 12, a text of 20 needs 22, and no column
                // gets more than 100.
                const double length = cell.Kind == TCellKind::ckString ? static_cast<double>(cell.Text.size()) : 10;
                widths[cell.Column] = std::max(widths[cell.Column], std::min(length + 2, 100.0));
            }
}

// Throws EWorkbookError when the target is read-only or can't be replaced. The target is touched
// only after the draft is complete, so a write that fails or is cancelled before then leaves the
// old workbook as it was.
void TZUBXLSReadWrite::Write(const TWriteCancelled& pCancelled)
{
    const std::wstring target = ExtendedLengthPath(fFileName);
    const auto raise = [](DWORD pCode) { throw EWorkbookError(EOSError(pCode).Message(), pCode); };
    // Windows refuses to replace a read-only file and Wine replaces it: refused here on both.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        raise(ERROR_ACCESS_DENIED);
    // Beside the workbook, so that it takes the workbook's place on the same volume.
    const std::wstring draft =
        target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L".tmp";
    // Removes the draft on every way out by exception; it is dismissed only once the draft has
    // become the workbook.
    TScopeGuard removeDraft([&] { DeleteFileW(draft.c_str()); });
    // An existing file is passed as the source, a new workbook passes an empty name.
    fFormat->Write(fExisted ? fFileName : std::wstring(), draft, fBook, fCreator, fLastModifiedBy, pCancelled);
    // ReplaceFileW keeps the old file's attributes and security; a new file is simply moved.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // The plain move is tried when the replacement fails, so the error raised is that of the
        // move.
        if (!ReplaceFileW(target.c_str(), draft.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
            !MoveFileExW(draft.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            raise(GetLastError());
        // Wine's ReplaceFileW succeeds with the new file's attributes: the old ones are put back where lost.
        constexpr DWORD cKept =
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        // If the old file was hidden with archive (0x22) and the new one has archive only (0x20),
        // the masked bits differ and 0x22 is set. FILE_ATTRIBUTE_NORMAL is taken out because it is
        // valid only on its own.
        const DWORD now = GetFileAttributesW(target.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & cKept) != (attributes & cKept))
            SetFileAttributesW(target.c_str(), (now & ~cKept & ~FILE_ATTRIBUTE_NORMAL) | (attributes & cKept));
    } else if (!MoveFileExW(draft.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        raise(GetLastError());
    }
    removeDraft.Dismiss();
}

// Turns a failed Write into false. Only EException and its descendants are caught; with
// pDisplayErrors off, the result is the caller's only sign of the failure.
bool TZUBXLSReadWrite::WriteSecure(bool pDisplayErrors)
{
    try {
        Write();
        return true;
    } catch (const EException& error) {
        if (pDisplayErrors)
            TDialog::ShowError(error.Message() + L".", TZubDialogType::dtError,
                               TZubDialogButtons{TZubDialogButton::dbClose}, TZubDialogResult::drClose);
        return false;
    }
}

} // namespace zub
