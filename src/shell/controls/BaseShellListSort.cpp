// The sort state of the shell list views, kept per kind of folder, and the sort arrow in the header: the header's
// own sort flags with the version 6 common controls, two drawn 8 x 8 arrows before.
#include "foundation/core/OsFlags.h"
#include "shell/ShellColumns.h"
#include "shell/ShellObjectImages.h"
#include "shell/controls/BaseShellListView.h"

namespace zub {

namespace {

constexpr int cArrowSide = 8;

/// A small triangle on the button face, pointing up or down; made once, freed at exit.
HBITMAP ArrowBitmap(bool pDown)
{
    static TGdiObjectHandle arrows[2];
    TGdiObjectHandle& arrow = arrows[pDown ? 1 : 0];
    if (arrow)
        return static_cast<HBITMAP>(arrow.Get());
    HDC screen = GetDC(nullptr);
    arrow.Reset(CreateCompatibleBitmap(screen, cArrowSide, cArrowSide));
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, arrow.Get());
    RECT all{0, 0, cArrowSide, cArrowSide};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
    for (int row = 0; row < 4; ++row) {
        const int y = pDown ? 2 + row : 5 - row;
        MoveToEx(dc, row, y, nullptr);
        LineTo(dc, cArrowSide - row, y);
    }
    SelectObject(dc, pen);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<HBITMAP>(arrow.Get());
}

/// Headers of the version 6 controls draw their own sort arrows. From Vista on the program's manifest always brings
/// them, also where the library in hand reports an older version number.
bool HeaderSortFlags()
{
    return ComCtlVersion() >= cComCtl6 || IsVistaOrHigher();
}

} // namespace

int TZubBaseShellListView::SortColumn()
{
    TColumnsProperties& properties = CurrentColumnsProperties();
    if (properties.SortColumn > fColumns.Count() - 1 && fColumns.Count() > 0) {
        properties.SortColumn = static_cast<int>(TShellColumnReader::GetSortColumn());
        properties.SortColumnId = TShellColumns::Name();
    }
    return properties.SortColumn;
}

void TZubBaseShellListView::SetSortColumn(int pValue)
{
    const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    TColumnsProperties& properties = CurrentColumnsProperties();
    fSortColumnSHColId =
        pValue >= 0 && pValue < fColumns.Count() ? fColumns.Item(pValue).SHColumnId() : TShellColumns::Invalid();
    if (pValue != properties.SortColumn) {
        properties.SortColumn = pValue;
        properties.SortColumnId = fSortColumnSHColId;
        fReverseOrder = false;
    } else if (!fLoading) {
        fReverseOrder = !fReverseOrder;
    }
    UpdateSortArrows();
    SortItems(0);
    ::SetCursor(previous);
}

void TZubBaseShellListView::SetReverseSortOrder(bool pValue)
{
    if (pValue == fReverseOrder)
        return;
    fReverseOrder = pValue;
    SortItems(0);
    UpdateSortArrows();
}

void TZubBaseShellListView::SetSortColumnSilently(int pIndex)
{
    TColumnsProperties& properties = CurrentColumnsProperties();
    properties.SortColumn = pIndex;
    properties.SortColumnId =
        pIndex >= 0 && pIndex < fColumns.Count() ? fColumns.Item(pIndex).SHColumnId() : TShellColumns::Invalid();
    fSortColumnSHColId = properties.SortColumnId;
}

void TZubBaseShellListView::ValidateSortColumn()
{
    TColumnsProperties& properties = CurrentColumnsProperties();
    if (fColumns.Count() == 0 || TShellColumns::IsEqualShellColumnId(properties.SortColumnId, TShellColumns::Invalid()))
        return;
    int index = -1;
    if (TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(properties.SortColumnId);
        column && column->Visible())
        index = column->Index();
    SHCOLUMNID id = properties.SortColumnId;
    if (index < 0) {
        id = TShellColumns::Name();
        index = 0;
    }
    if (index != properties.SortColumn || !TShellColumns::IsEqualShellColumnId(id, properties.SortColumnId)) {
        properties.SortColumn = index;
        properties.SortColumnId = id;
    }
    fSortColumnSHColId = properties.SortColumnId;
}

int TZubBaseShellListView::GetSortShellIndex()
{
    // Columns the shell names no id for carry the null id, which is also what a folder kind's column state may
    // start with: such a sort column is known by its index, not by the first column that happens to lack an id.
    const TColumnsProperties& properties = CurrentColumnsProperties();
    if (TShellColumns::IsEqualShellColumnId(properties.SortColumnId, TShellColumns::Invalid())) {
        const int index = SortColumn();
        return index >= 0 && index < fColumns.Count() ? fColumns.Item(index).ShellIndex() : -1;
    }
    const TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(properties.SortColumnId);
    return column ? column->ShellIndex() : -1;
}

void TZubBaseShellListView::UpdateSortArrows()
{
    for (int i = 0; i < fColumns.Count(); ++i)
        SetHeaderSortArrow(i, fReverseOrder);
}

void TZubBaseShellListView::SetHeaderSortArrow(int pColumn, bool pReverse)
{
    const bool sorted = pColumn == CurrentColumnsProperties().SortColumn;
    HWND header = HeaderHandle();
    if (HeaderSortFlags()) {
        // The list view keeps its arrow across new windows and new columns.
        if (sorted)
            SetSortArrow(pColumn, !pReverse);
        else if (TListView::SortColumn() == pColumn)
            ClearSortArrows();
        return;
    }
    if (!header || pColumn >= Header_GetItemCount(header))
        return;
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, pColumn, &item);
    if (sorted) {
        item.mask = HDI_FORMAT | HDI_BITMAP;
        item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
        item.hbm = ArrowBitmap(pReverse);
    } else {
        item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    }
    Header_SetItem(header, pColumn, &item);
}

} // namespace zub
