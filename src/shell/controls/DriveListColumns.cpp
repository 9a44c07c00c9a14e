// The drive list's columns, texts, order and free-space bar: the name, total, free and free-percentage columns, the
// header menu's fixed entry for the percentage, sorting local drives before shares, and the bar in its cell.
#include "foundation/text/PathTests.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellColumns.h"
#include "shell/ShellPaths.h"
#include "shell/controls/DriveList.h"
#include "shell/controls/HeaderMenus.h"

#include <cmath>

namespace zub {

namespace {

// Used only at the first build: the name column starts wider when rows show display names than
// when they show bare paths.
constexpr int cNameWidthWithNames = 200;
constexpr int cNameWidthWithPaths = 70;
// A percentage column of this width or less gets no bar and no painted text, only what the list
// itself draws.
constexpr int cMinBarColumnWidth = 10;
constexpr int cBarInset = 2;
constexpr COLORREF cBarBackground = RGB(0xE6, 0xE6, 0xE6);
constexpr COLORREF cBarFrame = RGB(0xB0, 0xB0, 0xB0);

bool StartsWithBackslash(const std::wstring& pText)
{
    return !pText.empty() && pText.front() == L'\\';
}

// Compares instead of subtracting, because the difference of two 64-bit sizes need not fit into
// the int that a comparison returns.
template <class T>
int CompareValues(T pFirst, T pSecond)
{
    return pFirst < pSecond ? -1 : pFirst > pSecond ? 1 : 0;
}

} // namespace

// The cell text, the figure on the bar and the sort all go through this, so they agree on one
// whole number: 12.5 gives 12 and 13.5 gives 14.
long TZubDriveList::RoundedPercent(double pPercent)
{
    // The default rounding mode rounds halves to even.
    return std::lrint(pPercent);
}

// ----- Columns -----

void TZubDriveList::CreateColumns()
{
    if (!HandleAllocated())
        return;
    Browser().SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    if (ViewStyle() != TViewStyle::vsReport)
        return;
    // The widths are saved before the columns are cleared, since the walk below rebuilds each
    // column from its width entry.
    SaveColumnWidths();
    ClearColumns(false);
    TCairnviewColumns& browser = BrowserColumns();
    // Both shell column numbers are looked up once and then kept. While one is still negative, the
    // lookup is repeated at the next build. FillSubItems and CompareItems recognise the total and
    // free columns by these numbers, so they must be set before rows are filled or sorted.
    if (fTotalSpaceShellColumnIndex < 0)
        fTotalSpaceShellColumnIndex = browser.GetIndexOfShColumnId(TShellColumns::FullCapacity());
    if (fFreeSpaceShellColumnIndex < 0)
        fFreeSpaceShellColumnIndex = browser.GetIndexOfShColumnId(TShellColumns::FreeSize());
    TColumnsProperties& properties = CurrentColumnsProperties();
    const bool first = !properties.ColumnsInitialized;
    // The walk skips every column whose entry equals cHiddenWidth. At the very first build the
    // entries of the name, total, free and percentage columns are therefore set to 0 after the
    // reset, which makes these four pass that test.
    if (first) {
        ResetColumnWidths();
        for (const int number : {0, fTotalSpaceShellColumnIndex, fFreeSpaceShellColumnIndex, cFreePercentageColumn})
            SetColumnWidthEntry(number, 0);
    }
    // The last shell column number that the walk added, for EndColumnWalk. The percentage column
    // is not counted in.
    int highest = 0;
    bool percentageAdded = false;
    // Marks the percentage column as dealt with even when it is hidden, so that the check after
    // the loop does not try it a second time.
    const auto addPercentage = [&] {
        percentageAdded = true;
        if (ColumnWidthEntry(cFreePercentageColumn) == cHiddenWidth)
            return;
        const int width = first ? 0 : ColumnWidthEntry(cFreePercentageColumn);
        AddShellColumn(cFreePercentageColumn, width).SetFixedPosition(fFreePercentageColumnIndex);
    };
    ShellColumns().BeginUpdate();
    {
        TScopeGuard end([this] { ShellColumns().EndUpdate(); });
        // The percentage column has a number of its own that ends the range of shell numbers, so
        // the loop never meets it as a normal column. It is slipped in when the walk reaches its
        // fixed position: with position 4 it follows whichever of the columns 0 to 3 are visible
        // and precedes shell column 4. This happens before the hidden test, so a hidden column 4
        // does not suppress it.
        for (int number = 0; number < cFreePercentageColumn; ++number) {
            if (number == fFreePercentageColumnIndex && Details())
                addPercentage();
            if (ColumnWidthEntry(number) == cHiddenWidth)
                continue;
            if (!Details() && number > 0)
                break;
            if (first) {
                int width = fShowShellObjectNames ? cNameWidthWithNames : cNameWidthWithPaths;
                // Other columns start 20 narrower than the shell's default: 100 becomes 80, while
                // 15 becomes 0.
                if (number > 0) {
                    int defaultWidth = 0;
                    browser.GetColumnInfo(number, defaultWidth);
                    // A column narrower than 20 by default keeps its default width (0 asks for it).
                    width = std::max(defaultWidth - 20, 0);
                }
                AddDefaultShellColumn(number, width);
            } else
                AddShellColumn(number, ColumnWidthEntry(number));
            highest = number;
        }
        // Covers a fixed position that the loop did not reach.
        if (!percentageAdded && Details())
            addPercentage();
    }
    EndColumnWalk(highest);
}

// Makes sure the menu holds exactly one percentage entry at the column's fixed position. An entry
// that the base class has already built is taken out and moved; otherwise a new one is created
// with the column's current visibility.
void TZubDriveList::CreateHeaderMenu()
{
    TZubCustomFileList::CreateHeaderMenu();
    TPopupMenu& menu = *fHeaderMenuStrip;
    const SHCOLUMNID id = TShellColumns::ZubDriveListFreePercentage();
    TMenuItem& items = menu.Items();
    std::unique_ptr<TMenuItem> entry;
    for (size_t i = 0; i < items.Count(); ++i)
        if (auto* item = dynamic_cast<TZubHeaderMenuItem*>(&items.Item(i));
            item && TShellColumns::IsEqualShellColumnId(item->ColumnId(), id)) {
            entry = items.Extract(i);
            break;
        }
    if (!entry)
        entry = TZubHeaderMenuItem::CreateMenuItem(menu, BrowserColumns().GetColumnText(id, true), IsColumnVisible(id),
                                                   id, [this](TMenuItem& pItem) { HeaderMenuItemClick(pItem); });
    static_cast<TZubHeaderMenuItem&>(*entry).SetSticky(true);
    // Counted after the extraction, so the position fits the shortened menu. With only three
    // entries left, position 4 becomes 3 and the entry goes to the end.
    const size_t position = std::min<size_t>(static_cast<size_t>(fFreePercentageColumnIndex), items.Count());
    items.Insert(position, std::move(entry));
    fCustomHeaderMenuCreated = true;
}

void TZubDriveList::ColumnResized(int, int)
{
    Invalidate();
}

// Reacts only when the user lets go of a column divider. The header's item is matched to a shell
// column by caption: the column at the same position is tried first, then the first one with an
// equal caption. ColumnResized gets -1 for a column that was not found, and -1 for a width the
// notification does not carry.
void TZubDriveList::HeaderNotify(const NMHDR& pHeader)
{
    if (pHeader.code != HDN_ENDTRACKW)
        return;
    const auto& change = reinterpret_cast<const NMHEADERW&>(pHeader);
    int column = -1;
    wchar_t caption[260]{};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = caption;
    item.cchTextMax = 260;
    Header_GetItem(pHeader.hwndFrom, change.iItem, &item);
    if (change.iItem >= 0 && change.iItem < ShellColumns().Count() &&
        ShellColumns().Item(change.iItem).Caption() == caption)
        column = change.iItem;
    for (int i = 0; column < 0 && i < ShellColumns().Count(); ++i)
        if (ShellColumns().Item(i).Caption() == caption)
            column = i;
    const int width = change.pitem && (change.pitem->mask & HDI_WIDTH) ? change.pitem->cxy : -1;
    ColumnResized(column, width);
}

// ----- Texts -----

void TZubDriveList::FillSubItems(TZubCheckableListItem& pItem, int pColumn)
{
    // Fills one column, or all of them when pColumn is negative. Column 0 is left out because its
    // text is the row's caption.
    if (!Details())
        return;
    auto& row = static_cast<TZubDriveListItem&>(pItem);
    EnsureSubItemCount(row);
    auto& subItems = row.SubItems();
    if (subItems.empty())
        return;
    // The browser is shared by all rows, so it must be pointed at this row's item before
    // GetColumnText is asked, or the text would belong to another drive.
    Browser().SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    Browser().SetItemIdList(row.RelativePIDL());
    for (int i = 1; i < ShellColumns().Count(); ++i) {
        if (pColumn >= 0 && i != pColumn)
            continue;
        const TZubShellListColumn& column = ShellColumns().Item(i);
        const int sub = column.SubItemIndex();
        const int number = column.ShellIndex();
        if (number == -1 || sub < 0 || sub >= static_cast<int>(subItems.size()))
            continue;
        // A total of -1 (not known yet) and a total of 0 both count as no space.
        std::wstring text;
        // A drive without space (no medium) shows the shell's own texts in every column.
        const bool hasSpace = !(row.TotalSpace() < 1);
        if (hasSpace && number == fTotalSpaceShellColumnIndex)
            text = FormatByteSize(row.TotalSpace());
        else if (hasSpace && number == fFreeSpaceShellColumnIndex)
            text = FormatByteSize(row.FreeSpace());
        else if (hasSpace && number == cFreePercentageColumn)
            text = std::to_wstring(RoundedPercent(row.PercentFree())) + L" %";
        else
            text = BrowserColumns().GetColumnText(number, false);
        subItems[static_cast<size_t>(sub)] = std::move(text);
        row.SetSubItemsFilled(true);
        if (OnChange)
            OnChange(&row, TItemChange::ctText);
    }
    row.Update();
    Invalidate();
}

// ----- Sorting -----

int TZubDriveList::CompareItems(TZubFileListItem& pFirst, TZubFileListItem& pSecond)
{
    auto& first = static_cast<TZubDriveListItem&>(pFirst);
    auto& second = static_cast<TZubDriveListItem&>(pSecond);
    const int number = GetSortShellIndex();
    const std::wstring firstCaption = first.GetCaption();
    const std::wstring secondCaption = second.GetCaption();
    // The name column, or no shell column at all, orders by path and not by the shown name. The
    // result is C:\, D:\, then \\server\share, then rows without a path. The captions decide only
    // between rows with the same path, and there too a caption that starts with a backslash comes
    // later.
    if (number <= 0) {
        const std::wstring firstPath = first.Path();
        const std::wstring secondPath = second.Path();
        if (SamePath(firstPath, secondPath)) {
            if (!firstCaption.empty() && !secondCaption.empty() &&
                StartsWithBackslash(firstCaption) != StartsWithBackslash(secondCaption))
                return StartsWithBackslash(firstCaption) ? 1 : -1;
            return CompareText(firstCaption, secondCaption);
        }
        if (firstPath.empty() != secondPath.empty())
            return firstPath.empty() ? 1 : -1;
        if (StartsWithBackslash(firstPath) != StartsWithBackslash(secondPath))
            return StartsWithBackslash(firstPath) ? 1 : -1;
        return LocaleCompareText(firstPath, secondPath);
    }
    int result = 0;
    // Sizes are compared as numbers, since as texts a size in GB could sort before a smaller one
    // in MB. Percentages are compared as rounded: 12.1 and 12.4 both count as 12, and the caption
    // then decides.
    if (number == fTotalSpaceShellColumnIndex)
        result = CompareValues(first.TotalSpace(), second.TotalSpace());
    else if (number == fFreeSpaceShellColumnIndex)
        result = CompareValues(first.FreeSpace(), second.FreeSpace());
    else if (number == cFreePercentageColumn)
        result = CompareValues(RoundedPercent(first.PercentFree()), RoundedPercent(second.PercentFree()));
    else {
        // The remaining columns have only texts to compare, so a row whose texts were never
        // fetched gets this column filled during the sort. Sub items do not include the caption,
        // hence the column less one.
        const int column = SortColumn();
        for (TZubDriveListItem* row : {&first, &second})
            if (!row->SubItemsFilled())
                FillSubItems(*row, column);
        return CompareLogical(first.GetSubItemText(column - 1), second.GetSubItemText(column - 1));
    }
    return result != 0 ? result : CompareText(firstCaption, secondCaption);
}

void TZubDriveList::SortItems(LPARAM pData)
{
    // No sorting while a caption is being edited, so that the edited row keeps its place, nor
    // while no sort column is chosen.
    if (Editing() || SortColumn() < 0)
        return;
    TZubCustomFileList::SortItems(pData);
}

void TZubDriveList::RowsSorted()
{
    UpdateSortArrows();
}

// ----- The bar -----

void TZubDriveList::PostPaintSubItem(TZubCheckableListItem& pItem, int pSubItem, NMLVCUSTOMDRAW& pDraw)
{
    if (!Enabled())
        return;
    // Runs for every painted cell, so anything but a visible, wide enough percentage column is
    // turned away before the row is looked at.
    const TZubShellListColumn* column = ShellColumns().GetColumnByShellIndex(cFreePercentageColumn);
    if (!column || !column->Visible() || column->Width() <= cMinBarColumnWidth || pSubItem != column->Index())
        return;
    auto& row = static_cast<TZubDriveListItem&>(pItem);
    if (row.TotalSpace() <= 0)
        return;
    // The cell's own rectangle, wherever the user has dragged its column.
    RECT cell{};
    // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: the sub item from top and
    // the wanted part from left. Both must be set before the call.
    cell.top = pSubItem;
    cell.left = LVIR_BOUNDS;
    if (!SendMessageW(HandleIfAllocated(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row.Index()),
                      reinterpret_cast<LPARAM>(&cell)))
        return;
    // For sub item 0 the list view returns the bounds of the whole row, so the right edge is taken
    // from the column's width.
    cell.right = cell.left + column->Width();
    HDC dc = pDraw.nmcd.hdc;
    RECT frame{cell.left + cBarInset, cell.top + cBarInset, cell.right - cBarInset, cell.bottom - cBarInset};
    HBRUSH background = CreateSolidBrush(cBarBackground);
    FillRect(dc, &frame, background);
    DeleteObject(background);
    HBRUSH border = CreateSolidBrush(cBarFrame);
    FrameRect(dc, &frame, border);
    DeleteObject(border);
    const double percent = row.PercentFree();
    // The length stands for the free share, so a nearly full drive has a short bar. In a cell 100
    // wide the frame is 96 wide, and 25 % free ends the bar 24 to the right of the frame's left
    // edge. At 0 % the right end lies left of the start, and the test below skips the fill.
    RECT bar{frame.left + 1, frame.top + 1,
             frame.left + static_cast<int>(std::lrint((frame.right - frame.left) * percent / 100.0)), frame.bottom - 1};
    if (bar.right >= bar.left) {
        HBRUSH fill = CreateSolidBrush(ColorToRgb(row.BarColor(fStatusBarColor, fWarnLevel, fErrorLevel)));
        FillRect(dc, &bar, fill);
        DeleteObject(fill);
    }
    const std::wstring text = std::to_wstring(RoundedPercent(percent)) + L" %";
    // The device context belongs to the list view's painting, so its former font is selected again
    // at the end.
    const HGDIOBJ oldFont = SelectObject(dc, Font().Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRgb(Color()));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The text's plate stays inside the frame: a line of the font is taller than the bar, and a plate over the frame
    // would cut the bar in two.
    const RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    ExtTextOutW(dc, cell.left + (cell.right - cell.left - size.cx) / 2,
                cell.top + (cell.bottom - cell.top - size.cy) / 2, ETO_CLIPPED, &inside, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SelectObject(dc, oldFont);
}

} // namespace zub
