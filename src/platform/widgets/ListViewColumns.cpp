// The columns and header of a list view: captions, widths and order, the sort arrow, the header's subclass and
// the stored header.
#include "platform/widgets/ListView.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ListViewSupport.h"

#include <algorithm>
#include <numeric>

namespace zub {

void TListView::SetColumns(std::vector<TListColumn> pColumns)
{
    fColumns = std::move(pColumns);
    fColumnOrder.clear();
    if (fSortColumn >= static_cast<int>(fColumns.size()))
        fSortColumn = cNoColumn;
    fHeader.Columns().Synchronize();
    ApplyColumns();
}

void TListView::ApplyColumns()
{
    if (!fList)
        return;
    while (ListView_DeleteColumn(fList, 0)) {
    }
    for (int i = 0; i < static_cast<int>(fColumns.size()); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(fColumns[i].Caption.c_str());
        column.cx = fColumns[i].Width;
        column.fmt = ListFormat(fColumns[i].Alignment);
        column.iSubItem = i;
        ListView_InsertColumn(fList, i, &column);
    }
    if (fColumnOrder.size() == fColumns.size() && !fColumnOrder.empty())
        ListView_SetColumnOrderArray(fList, static_cast<int>(fColumnOrder.size()), fColumnOrder.data());
    ApplySortArrows();
}

const std::vector<TListColumn>& TListView::Columns()
{
    if (fList)
        for (int i = 0; i < static_cast<int>(fColumns.size()); ++i)
            fColumns[i].Width = ListView_GetColumnWidth(fList, i);
    return fColumns;
}

void TListView::ChangeScale(int pMultiplier, int pDivisor)
{
    if (pMultiplier != pDivisor && pDivisor != 0) {
        Columns();
        // Negative widths are the control's own sizing requests, which need no scale.
        for (TListColumn& column : fColumns)
            if (column.Width > 0)
                column.Width = MulDiv(column.Width, pMultiplier, pDivisor);
        for (int i = 0; fList && i < static_cast<int>(fColumns.size()); ++i)
            ListView_SetColumnWidth(fList, i, fColumns[i].Width);
    }
    TWidget::ChangeScale(pMultiplier, pDivisor);
}

void TListView::SetColumnWidth(int pColumn, int pWidth)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    fColumns[pColumn].Width = pWidth;
    if (fList)
        ListView_SetColumnWidth(fList, pColumn, pWidth);
}

std::vector<int> TListView::ColumnOrder() const
{
    if (!fList || fColumns.empty())
        return fColumnOrder;
    std::vector<int> order(fColumns.size());
    ListView_GetColumnOrderArray(fList, static_cast<int>(order.size()), order.data());
    return order;
}

void TListView::SetColumnOrder(const std::vector<int>& pOrder)
{
    if (pOrder.size() != fColumns.size())
        throw EListError(L"A column order must name every column once.");
    fColumnOrder = pOrder;
    if (fList)
        ListView_SetColumnOrderArray(fList, static_cast<int>(pOrder.size()), fColumnOrder.data());
}

HWND TListView::HeaderHandle() const
{
    return fList ? ListView_GetHeader(fList) : nullptr;
}

LRESULT CALLBACK TListView::HeaderProc(HWND pHeader, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR,
                                       DWORD_PTR pData)
{
    auto* list = reinterpret_cast<TListView*>(pData);
    TMessage message{pMessage, pWParam, pLParam, 0};
    try {
        if (list->fHeaderHook && list->fHeaderHook(message))
            return message.Result;
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    if (pMessage == WM_NCDESTROY)
        RemoveWindowSubclass(pHeader, HeaderProc, 1);
    return DefSubclassProc(pHeader, pMessage, pWParam, pLParam);
}

void TListView::SetHeaderHook(TMessageHook pHook)
{
    fHeaderHook = std::move(pHook);
    if (HWND header = HeaderHandle()) {
        // Only a list that wants its header's messages pays for passing them.
        if (fHeaderHook)
            SetWindowSubclass(header, HeaderProc, 1, reinterpret_cast<DWORD_PTR>(this));
        else
            RemoveWindowSubclass(header, HeaderProc, 1);
    }
}

void TListView::SetSortArrow(int pColumn, bool pAscending)
{
    fSortColumn = pColumn >= 0 && pColumn < static_cast<int>(fColumns.size()) ? pColumn : cNoColumn;
    fSortDirection = pAscending ? TSortDirection::sdAscending : TSortDirection::sdDescending;
    ApplySortArrows();
}

void TListView::ClearSortArrows()
{
    fSortColumn = cNoColumn;
    ApplySortArrows();
}

void TListView::ApplySortArrows()
{
    HWND header = HeaderHandle();
    for (int i = 0; header && i < Header_GetItemCount(header); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == fSortColumn)
            item.fmt |= fSortDirection == TSortDirection::sdAscending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

// ----- Stored header -----

TColumnState TListView::StoredColumn(int pColumn) const
{
    const auto column = static_cast<size_t>(pColumn);
    const std::vector<int> order = ColumnOrder();
    const auto place = std::find(order.begin(), order.end(), pColumn);
    const int width = fList ? ListView_GetColumnWidth(fList, pColumn) : fColumns.at(column).Width;
    return {MulDiv(width, 96, CurrentPpi()), place == order.end() ? pColumn : static_cast<int>(place - order.begin()),
            true};
}

void TListView::SetStoredColumnPosition(int pColumn, int pPosition)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(fColumns.size()))
        return;
    std::vector<int> order = ColumnOrder();
    if (order.size() != fColumns.size()) {
        order.resize(fColumns.size());
        std::iota(order.begin(), order.end(), 0);
    }
    SetColumnOrder(MoveInOrder(std::move(order), pColumn, pPosition));
}

void TListView::SetStoredSortColumn(int pColumn)
{
    SetSortArrow(pColumn, fSortDirection == TSortDirection::sdAscending);
}

void TListView::SetStoredSortDirection(TSortDirection pDirection)
{
    fSortDirection = pDirection;
    ApplySortArrows();
}

} // namespace zub
