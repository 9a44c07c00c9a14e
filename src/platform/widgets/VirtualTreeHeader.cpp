// The columns and header of a virtual tree: the list view's columns kept in step with the tree's, sort glyphs,
// the master check box, the column menu and the stored header.
#include "platform/widgets/VirtualStringTree.h"

#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/ListViewSupport.h"

#include <algorithm>
#include <numeric>

namespace zub {

// Any earlier arrangement is dropped: positions restart in index order. Column 0 is forced
// visible, as the code that maps to list columns relies on it. A sort column beyond the new end is
// reset before ApplyColumns draws the glyphs.
void TVirtualStringTree::SetColumns(std::vector<TVirtualTreeColumn> pColumns)
{
    fColumns = std::move(pColumns);
    for (size_t i = 0; i < fColumns.size(); ++i)
        fColumns[i].Position = static_cast<unsigned>(i);
    if (!fColumns.empty())
        fColumns[0].Visible = true;
    if (fSortColumn >= static_cast<int>(fColumns.size()))
        fSortColumn = cNoColumn;
    fHeader.Columns().Synchronize();
    ApplyColumns();
}

// Hidden columns do not exist in the list view, so the list index is the number of visible columns
// before this one. With column 1 of four hidden, column 2 is list column 1, column 3 is list
// column 2 and column 1 gives -1. The display order plays no part here.
int TVirtualStringTree::ListColumnOf(int pColumn) const
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()) || !fColumns[pColumn].Visible)
        return -1;
    int listColumn = 0;
    for (int i = 0; i < pColumn; ++i)
        listColumn += fColumns[i].Visible ? 1 : 0;
    return listColumn;
}

// The reverse of ListColumnOf: with column 1 hidden, list column 1 is tree column 2.
int TVirtualStringTree::ColumnOfListColumn(int pListColumn) const
{
    int listColumn = -1;
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i)
        if (fColumns[i].Visible && ++listColumn == pListColumn)
            return i;
    // A tree without columns still has one list column.
    return fColumns.empty() && pListColumn == 0 ? 0 : cNoColumn;
}

// Rebuilds the control's columns from fColumns alone. Widths or positions the user changed in the
// header are lost unless ReadColumns has fetched them before.
void TVirtualStringTree::ApplyColumns()
{
    if (!fList)
        return;
    TRedrawOff redraw(fList, true);
    // While this is set ReadColumns returns at once, so notices raised by the half-built header
    // cannot overwrite the widths and positions being applied. The guard clears it on every way
    // out.
    fApplyingColumns = true;
    TScopeGuard applied([this] { fApplyingColumns = false; });
    // Column 0 of a list view cannot be deleted, and tree column 0 is never hidden, so it stays.
    const HWND header = HeaderHandle();
    // Deleting from the end keeps the remaining indices valid.
    for (int count = Header_GetItemCount(header); count > 1; --count)
        ListView_DeleteColumn(fList, count - 1);
    // False on the first call, when the list has no column yet and column 0 has to be inserted
    // instead of changed.
    const bool hasColumnZero = Header_GetItemCount(header) == 1;
    std::vector<TVirtualTreeColumn> columns = fColumns;
    if (columns.empty())
        columns.push_back({});
    int listColumn = 0;
    for (const TVirtualTreeColumn& column : columns) {
        if (!column.Visible)
            continue;
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        item.pszText = const_cast<wchar_t*>(column.Text.c_str());
        item.cx = column.Width;
        item.fmt = ListFormat(column.Alignment);
        item.iSubItem = listColumn;
        if (listColumn == 0 && hasColumnZero)
            ListView_SetColumn(fList, 0, &item);
        else
            ListView_InsertColumn(fList, listColumn, &item);
        ++listColumn;
    }
    // The display order follows the positions of the visible columns.
    std::vector<int> order;
    // The array names list columns from left to right, and all of them must exist by now. Three
    // visible columns with positions 2, 0, 1 give 1, 2, 0.
    for (const int column : VisibleColumnsInOrder())
        order.push_back(ListColumnOf(column));
    if (order.size() > 1)
        ListView_SetColumnOrderArray(fList, static_cast<int>(order.size()), order.data());
    // Inserted columns start without sort arrow or image, so the header items are done last.
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i)
        ApplyHeaderItem(i);
}

// Reads the present format first, so the alignment bits survive the write. Clearing both arrows
// and the image before setting them again lets the same call add or remove them.
void TVirtualStringTree::ApplyHeaderItem(int pColumn)
{
    const int listColumn = ListColumnOf(pColumn);
    if (!fList || listColumn < 0)
        return;
    const HWND header = HeaderHandle();
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, listColumn, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN | HDF_IMAGE);
    if (pColumn == fSortColumn && HasOption(fHeaderOptions, THeaderOption::hoShowSortGlyphs))
        item.fmt |= fSortDirection == TSortDirection::sdAscending ? HDF_SORTUP : HDF_SORTDOWN;
    if (pColumn == 0 && fShowMasterCheckbox && fHeaderChecks) {
        item.mask |= HDI_IMAGE;
        item.fmt |= HDF_IMAGE;
        // The check state is the image index, which holds only as long as SetShowMasterCheckbox
        // adds its images in the order unchecked, checked, mixed.
        item.iImage = static_cast<int>(fMasterCheckState);
    }
    Header_SetItem(header, listColumn, &item);
}

void TVirtualStringTree::ApplySortGlyphs()
{
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i)
        ApplyHeaderItem(i);
}

// The user's dragging and resizing first live in the control only; this copies them into fColumns.
// Visible columns are numbered in display order and hidden ones after them, so positions have no
// gaps. With column 1 of four hidden and the list showing 2, 0, 1, tree columns 3, 0 and 2 get
// positions 0, 1 and 2, and column 1 gets 3.
void TVirtualStringTree::ReadColumns()
{
    if (!fList || fApplyingColumns)
        return;
    const HWND header = HeaderHandle();
    const int count = Header_GetItemCount(header);
    std::vector<int> order(count);
    if (count > 0)
        ListView_GetColumnOrderArray(fList, count, order.data());
    unsigned position = 0;
    std::vector<bool> placed(fColumns.size());
    for (const int listColumn : order) {
        const int column = ColumnOfListColumn(listColumn);
        // The second test drops the one list column of a tree without columns, which maps to 0
        // although fColumns is empty.
        if (column < 0 || column >= static_cast<int>(fColumns.size()))
            continue;
        fColumns[column].Width = ListView_GetColumnWidth(fList, listColumn);
        fColumns[column].Position = position++;
        placed[column] = true;
    }
    for (size_t i = 0; i < fColumns.size(); ++i)
        if (!placed[i])
            fColumns[i].Position = position++;
}

std::vector<int> TVirtualStringTree::VisibleColumnsInOrder() const
{
    std::vector<int> columns;
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i)
        if (fColumns[i].Visible)
            columns.push_back(i);
    // Equal positions keep index order, so the result is the same at every call.
    std::stable_sort(columns.begin(), columns.end(),
                     [this](int a, int b) { return fColumns[a].Position < fColumns[b].Position; });
    return columns;
}

// Indices out of range and repeats are skipped, and columns not named follow in index order. For
// four columns, {2, 2, 9, 0} gives the order 2, 0, 1, 3.
void TVirtualStringTree::SetColumnOrder(const std::vector<int>& pVisibleColumnsInOrder)
{
    unsigned position = 0;
    std::vector<bool> placed(fColumns.size());
    for (const int column : pVisibleColumnsInOrder)
        if (column >= 0 && column < static_cast<int>(fColumns.size()) && !placed[column]) {
            fColumns[column].Position = position++;
            placed[column] = true;
        }
    for (size_t i = 0; i < fColumns.size(); ++i)
        if (!placed[i])
            fColumns[i].Position = position++;
    ApplyColumns();
}

// pPosition counts hidden columns as well, since the order built here covers all of them. Reading
// the header first keeps what the user has dragged or resized since.
void TVirtualStringTree::SetColumnPosition(int pColumn, int pPosition)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    ReadColumns();
    std::vector<int> order(fColumns.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return fColumns[a].Position < fColumns[b].Position; });
    order = MoveInOrder(std::move(order), pColumn, pPosition);
    for (size_t i = 0; i < order.size(); ++i)
        fColumns[order[i]].Position = static_cast<unsigned>(i);
    ApplyColumns();
}

void TVirtualStringTree::SetColumnWidth(int pColumn, int pWidth)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    ReadColumns();
    // A negative width becomes 0. For a hidden column the value is only stored, and ApplyColumns
    // uses it once the column is shown.
    fColumns[pColumn].Width = std::max(pWidth, 0);
    if (const int listColumn = ListColumnOf(pColumn); fList && listColumn >= 0)
        ListView_SetColumnWidth(fList, listColumn, fColumns[pColumn].Width);
}

void TVirtualStringTree::SetColumnVisible(int pColumn, bool pVisible)
{
    // Column 0 holds the tree's structure and stays.
    if (pColumn <= 0 || pColumn >= static_cast<int>(fColumns.size()) || fColumns[pColumn].Visible == pVisible)
        return;
    // ApplyColumns rebuilds from fColumns, so the header's current widths have to be fetched
    // first. This also numbers hidden columns behind the visible ones, so a column that is shown
    // again appears at the right end.
    ReadColumns();
    fColumns[pColumn].Visible = pVisible;
    ApplyColumns();
}

void TVirtualStringTree::SetColumnAlignment(int pColumn, TColumnAlignment pAlignment)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    fColumns[pColumn].Alignment = pAlignment;
    // List column 0 is left out because a list view keeps its first column left-aligned; for it
    // the value is only stored.
    if (const int listColumn = ListColumnOf(pColumn); fList && listColumn > 0) {
        LVCOLUMNW item{};
        item.mask = LVCF_FMT;
        item.fmt = ListFormat(pAlignment);
        ListView_SetColumn(fList, listColumn, &item);
    }
}

void TVirtualStringTree::SetColumnColor(int pColumn, bool pParentColor, uint32_t pColor)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    fColumns[pColumn].ParentColor = pParentColor;
    fColumns[pColumn].Color = pColor;
    // A repaint is enough: CustomDraw asks DrawsCells anew at the start of each paint.
    Invalidate();
}

// cNoColumn fits all visible columns; any other value fits just that one. A fitted column can also
// become narrower, as the old width is not considered.
void TVirtualStringTree::AutoFitColumns(int pColumn)
{
    if (!fList)
        return;
    const HDC dc = GetDC(fList);
    TScopeGuard release([&] { ReleaseDC(fList, dc); });
    // A fresh DC holds the system font, so measuring without this would give widths for the wrong
    // one.
    const auto oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(fList, WM_GETFONT, 0, 0)));
    TScopeGuard restore([&] { SelectObject(dc, oldFont); });
    // Only the rows on screen are measured: asking a million rows for their text is what a virtual list avoids.
    const int top = ListView_GetTopIndex(fList);
    // The extra row is the one partly visible at the bottom. With top row 100, 20 rows per page
    // and 110 rows in all, the limit is min(110, 121) = 110, so rows 100 to 109 are measured.
    const int last = std::min<int>(static_cast<int>(fModel.RowCount()), top + ListView_GetCountPerPage(fList) + 1);
    for (int column = 0; column < static_cast<int>(fColumns.size()); ++column) {
        if ((pColumn != cNoColumn && column != pColumn) || !fColumns[column].Visible)
            continue;
        SIZE size{};
        GetTextExtentPoint32W(dc, fColumns[column].Text.c_str(), static_cast<int>(fColumns[column].Text.size()), &size);
        int width = size.cx + 2 * GetSystemMetrics(SM_CXEDGE) + Scaled(16);
        for (int row = top; row < last; ++row) {
            const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(row));
            const std::wstring text = GetText(node, column);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            // Text in column 0 starts behind the indent and the glyphs, so a deep node needs more
            // width than the same text at the top level.
            width = std::max<int>(width, size.cx + Scaled(12) + (column == 0 ? GetTextOffset(node) : 0));
        }
        // The header's change notice raises OnColumnResize, once, and only when the width changed.
        SetColumnWidth(column, width);
    }
}

// Any index outside the columns means "no sort column". Only the arrow changes here; the rows keep
// their order until SortTree is called.
void TVirtualStringTree::SetSortColumn(int pColumn)
{
    if (pColumn >= static_cast<int>(fColumns.size()))
        pColumn = cNoColumn;
    fSortColumn = pColumn < 0 ? cNoColumn : pColumn;
    ApplySortGlyphs();
}

void TVirtualStringTree::SetSortDirection(TSortDirection pDirection)
{
    fSortDirection = pDirection;
    ApplySortGlyphs();
}

void TVirtualStringTree::SortTree()
{
    if (fSortColumn != cNoColumn)
        fModel.SortTree(fSortColumn, fSortDirection);
}

void TVirtualStringTree::SetHeaderOptions(THeaderOptions pOptions)
{
    fHeaderOptions = pOptions;
    if (!fList)
        return;
    const DWORD drag = HasOption(pOptions, THeaderOption::hoDrag) ? LVS_EX_HEADERDRAGDROP : 0;
    // The first style argument is a mask, so only the drag bit changes and the other extended
    // styles stay.
    ListView_SetExtendedListViewStyleEx(fList, LVS_EX_HEADERDRAGDROP, drag);
    ApplyHeaderStyle();
    const LONG_PTR style = GetWindowLongPtrW(fList, GWL_STYLE);
    SetWindowLongPtrW(fList, GWL_STYLE,
                      HasOption(pOptions, THeaderOption::hoVisible) ? style & ~LVS_NOCOLUMNHEADER
                                                                    : style | LVS_NOCOLUMNHEADER);
    ApplySortGlyphs();
}

void TVirtualStringTree::ApplyHeaderStyle()
{
    if (const HWND header = HeaderHandle()) {
        const LONG_PTR style = GetWindowLongPtrW(header, GWL_STYLE);
        SetWindowLongPtrW(header, GWL_STYLE,
                          HasOption(fHeaderOptions, THeaderOption::hoHotTrack) ? style | HDS_HOTTRACK
                                                                               : style & ~HDS_HOTTRACK);
    }
}

// The images are made once, when the box is first switched on with a list present, and are kept
// when it is switched off; ApplyHeaderItem then just stops showing them.
void TVirtualStringTree::SetShowMasterCheckbox(bool pValue)
{
    fShowMasterCheckbox = pValue;
    if (pValue && !fHeaderChecks && fList) {
        // The header shows the master check box as the image of column 0: the three states drawn once.
        const int size = GetSystemMetrics(SM_CXSMICON);
        fHeaderChecks.Reset(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0));
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        for (const UINT state : {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTON3STATE | DFCS_CHECKED}) {
            TGdiObjectHandle bitmap(CreateCompatibleBitmap(screen, size, size));
            const HGDIOBJ old = SelectObject(dc, bitmap.Get());
            RECT all{0, 0, size, size};
            // Filled with the colour that is given as the mask below, so all that the box does not
            // cover becomes transparent.
            FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
            RECT box{1, 1, size - 2, size - 2};
            DrawFrameControl(dc, &box, DFC_BUTTON, state | DFCS_FLAT);
            // The bitmap must leave the DC before the image list reads it, since a bitmap selected
            // into a DC cannot be used there. The image list takes a copy, so the handle may free
            // the bitmap at the end of each round.
            SelectObject(dc, old);
            ImageList_AddMasked(fHeaderChecks.Get(), static_cast<HBITMAP>(bitmap.Get()), GetSysColor(COLOR_BTNFACE));
        }
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        // The header only borrows the list; fHeaderChecks goes on owning it and has to live as
        // long as the header uses it.
        Header_SetImageList(HeaderHandle(), fHeaderChecks.Get());
    }
    ApplySortGlyphs();
}

void TVirtualStringTree::SetMasterCheckState(TCheckState pState)
{
    if (fMasterCheckState == pState)
        return;
    fMasterCheckState = pState;
    ApplyHeaderItem(0);
}

void TVirtualStringTree::PopupColumnMenu(POINT pScreen)
{
    TMenuHandle menu(CreatePopupMenu());
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i) {
        UINT flags = MF_STRING | (fColumns[i].Visible ? MF_CHECKED : MF_UNCHECKED);
        if (i == 0)
            flags |= MF_GRAYED;
        // Ids start at 1 because TrackPopupMenuEx returns 0 when the menu is dismissed. Choosing
        // column 3 returns 4, and 1 would be column 0, which is greyed.
        AppendMenuW(menu.Get(), flags, static_cast<UINT_PTR>(i + 1), fColumns[i].Text.c_str());
    }
    const int chosen = static_cast<int>(TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         pScreen.x, pScreen.y, fList, nullptr));
    if (chosen <= 1)
        return;
    const int column = chosen - 1;
    const bool visible = !fColumns[column].Visible;
    SetColumnVisible(column, visible);
    // Fitting comes after showing, as AutoFitColumns passes over hidden columns, and the handler
    // is called last so that it finds the final width.
    if (visible && fColumnMenuResizesToFit)
        AutoFitColumns(column);
    if (OnColumnVisibilityChanged)
        OnColumnVisibilityChanged(column, visible);
}

// ----- Stored header -----

TColumnState TVirtualStringTree::StoredColumn(int pColumn) const
{
    // Fetches the header's current state even though the method is const. The width is converted
    // to 96 dots per inch, so 150 pixels at 144 are stored as 100 and fit any screen. A bad index,
    // negative ones included, makes at() throw std::out_of_range.
    const_cast<TVirtualStringTree*>(this)->ReadColumns();
    const TVirtualTreeColumn& column = fColumns.at(static_cast<size_t>(pColumn));
    return {MulDiv(column.Width, 96, CurrentPpi()), static_cast<int>(column.Position), column.Visible};
}

// Unlike SetColumnVisible, which is silent, this reports to the handler, even when the column
// already had the wanted state. Column 0 and indices out of range are not reported.
void TVirtualStringTree::SetStoredColumnVisible(int pColumn, bool pVisible)
{
    SetColumnVisible(pColumn, pVisible);
    if (OnColumnVisibilityChanged && pColumn > 0 && pColumn < static_cast<int>(fColumns.size()))
        OnColumnVisibilityChanged(pColumn, fColumns[pColumn].Visible);
}

} // namespace zub
