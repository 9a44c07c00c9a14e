/*
 * Copies captions, widths, order and visibility between a column table and the controls that show
 * it. The column's order on a medium ties the two sides together: it picks the tree column or the
 * place of a row, and the extracting functions turn places back into settings. Filling and
 * extracting belong in pairs, because an extraction trusts the positions or row data that its own
 * filling function left. Each extraction ends its writes with InvalidateColumnOrder, and the
 * tree's then applies the header again.
 */
#include "ui/ViewTypeColumnsControls.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/VirtualStringTree.h"

#include <algorithm>

namespace zub {

namespace {

using enum TViewType;

/// State images of the column list.
constexpr int cStateVisible = 2, cStateHidden = 3, cStateAlwaysInXml = 4;

/// Columns an XML report cannot hold, and those it always holds.
constexpr TViewTypes cNotInXml{vt_FileType,     vt_Extension,          vt_Version, vt_Hardlinks, vt_ADS, vt_MD5,
                               vt_OfficeAuthor, vt_OfficeLastSaveDate, vt_SHA256};
// Both sets matter only to AssignTo with the XML medium; a column in neither set shows its own
// visibility there.
constexpr TViewTypes cAlwaysInXml{vt_Name, vt_Size, vt_Alloc, vt_Files, vt_Folders, vt_LastChange};

TColumnAlignment ControlAlignment(TAlignment pAlignment)
{
    switch (pAlignment) {
    case TAlignment::taRightJustify:
        return TColumnAlignment::taRightJustify;
    case TAlignment::taCenter:
        return TColumnAlignment::taCenter;
    default:
        return TColumnAlignment::taLeftJustify;
    }
}

[[noreturn]] void RaiseIndex(int pIndex)
{
    throw EListError(L"List index out of bounds (" + std::to_wstring(pIndex) + L")");
}

/// Calls pAdd for every column of pMediaType by its order there, position by position, in the table's order
/// among equal orders; pAdd answers false to end the search at that position.
template <class TAdd>
void ForEachByOrder(const TViewTypeColumns& pColumns, TMediaType pMediaType, TAdd pAdd)
{
    // Orders may repeat or leave gaps: with orders 0, 0 and 2, position 0 yields two columns,
    // position 1 none and position 2 one. A column whose order lies outside 0 to cViewTypeCount -
    // 1 is never passed to pAdd.
    for (int position = 0; position < cViewTypeCount; ++position)
        for (const TViewType viewType : pColumns.ViewTypes()) {
            TColumn& column = pColumns.Column(viewType);
            // The break leaves only the inner loop, so the later positions are still visited.
            if (column.Media(pMediaType).Order() == position && !pAdd(column))
                break;
        }
}

} // namespace

void ApplyColumnSettings(const TViewTypeColumns& pColumns, TListView& pListColumns)
{
    const TMediaType screen = TViewTypeColumns::DefaultScreenMediaType();
    std::vector<TListColumn> listColumns;
    // Hidden columns take no place here: with orders 0, 1 and 2 and the middle one hidden, the
    // column of order 2 becomes list column 1. The tree differs, as its column number is the order
    // itself.
    for (TColumn& column : pColumns.GetEnumerator(screen, true))
        listColumns.push_back(
            {std::wstring(column.Header()), column.Media(screen).Width(), ControlAlignment(column.Alignment())});
    pListColumns.BeginUpdate();
    pListColumns.SetColumns(std::move(listColumns));
    pListColumns.EndUpdate();
}

void ExtractColumnSettings(TViewTypeColumns& pColumns, TListView& pListColumns)
{
    const TMediaType screen = TViewTypeColumns::DefaultScreenMediaType();
    const std::vector<TListColumn>& listColumns = pListColumns.Columns();
    // The smaller count bounds both sides: with 8 table columns and 6 in the list, only positions
    // 0 to 5 get a new width.
    const int count = std::min(pColumns.GetColumnCount(screen), static_cast<int>(listColumns.size()));
    for (int position = 0; position < count; ++position)
        pColumns.GetColumnInfo(screen, position).SetWidth(listColumns[static_cast<size_t>(position)].Width);
    pColumns.InvalidateColumnOrder();
}

void ApplyColumnSettings(const TViewTypeColumns& pColumns, TVirtualStringTree& pHeader, bool pAdjustHeaderWidth)
{
    // Read before the columns are replaced, so that the same choice can be set again on the new
    // ones.
    const int sortColumn = pHeader.SortColumn();
    const TMediaType screen = TViewTypeColumns::DefaultScreenMediaType();
    pHeader.ReadColumns();
    std::vector<TVirtualTreeColumn> treeColumns = pHeader.Columns();
    // The vector only grows. Tree columns that no order names keep what they had, as do the widths
    // when pAdjustHeaderWidth is false.
    if (static_cast<int>(treeColumns.size()) < pColumns.Count())
        treeColumns.resize(static_cast<size_t>(pColumns.Count()));
    // Built apart and set at once, so that a bad order leaves the tree as it was.
    for (TColumn& column : pColumns.GetEnumerator(screen, false)) {
        const TColumnInfo& info = column.Media(screen);
        const int index = info.Order();
        if (index < 0 || index >= static_cast<int>(treeColumns.size()))
            RaiseIndex(index);
        TVirtualTreeColumn& treeColumn = treeColumns[static_cast<size_t>(index)];
        treeColumn.Text = pColumns.HeaderText(column);
        treeColumn.Position = static_cast<unsigned>(index);
        treeColumn.Alignment = ControlAlignment(column.Alignment());
        if (pAdjustHeaderWidth)
            treeColumn.Width = info.Width();
        treeColumn.Visible = info.Visible();
    }
    pHeader.SetColumns(std::move(treeColumns));
    // With 5 columns a sort column of 7 becomes 4, while -1 stays -1. Without columns the upper
    // bound is -1 too, so the range remains valid.
    pHeader.SetSortColumn(std::clamp(sortColumn, -1, static_cast<int>(pHeader.Columns().size()) - 1));
}

void ApplyColumnSettings(const TViewTypeColumns& pColumns, TVirtualStringTree& pList)
{
    ApplyColumnSettings(pColumns, pList, true);
    if (pList.OnHeaderClick) {
        THeaderHitInfo hit;
        // This is the clamped sort column, so the handler can receive -1.
        hit.Column = pList.SortColumn();
        pList.OnHeaderClick(hit);
    }
}

void ExtractColumnSettings(TViewTypeColumns& pColumns, TVirtualStringTree& pListColumns)
{
    const TMediaType screen = TViewTypeColumns::DefaultScreenMediaType();
    pListColumns.ReadColumns();
    const std::vector<TVirtualTreeColumn>& treeColumns = pListColumns.Columns();
    // Every tree column is read before any order changes, since the orders name the tree columns.
    std::vector<std::pair<TColumnInfo*, const TVirtualTreeColumn*>> pairs;
    for (const TViewType viewType : pColumns.ViewTypes()) {
        TColumnInfo& info = pColumns.Column(viewType).Media(screen);
        const int index = info.Order();
        if (index < 0 || index >= static_cast<int>(treeColumns.size()))
            RaiseIndex(index);
        // The pairs point into the tree's own column vector, so the tree's columns must not be
        // replaced until the loop below has finished.
        pairs.emplace_back(&info, &treeColumns[static_cast<size_t>(index)]);
    }
    for (const auto& [info, treeColumn] : pairs) {
        info->SetWidth(treeColumn->Width);
        info->SetOrder(static_cast<int32_t>(treeColumn->Position));
        info->SetVisible(treeColumn->Visible);
    }
    pColumns.InvalidateColumnOrder();
    // A column of order 2 dragged to the front now has order 0, but still sits in tree column 2.
    // Applying the table moves it to tree column 0.
    ApplyColumnSettings(pColumns, pListColumns, true);
}

void ApplyColumnSettingsToChooser(const TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMediaType)
{
    pCheckListBox.BeginUpdate();
    if (pCheckListBox.ItemCount() > 0)
        pCheckListBox.ClearItems();
    ForEachByOrder(pColumns, pMediaType, [&](TColumn& pColumn) {
        TListItem& item = pCheckListBox.AddItem(std::wstring(pColumn.Header()));
        // The row keeps a bare address and owns nothing, so the column must stay alive and in
        // place as long as the row is used.
        item.SetData(reinterpret_cast<std::intptr_t>(&pColumn));
        item.SetChecked(pColumn.Media(pMediaType).Visible());
        return true;
    });
    pCheckListBox.EndUpdate();
}

void ExtractColumnSettingsFromChooser(TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMedia)
{
    for (int i = 0; i < pCheckListBox.ItemCount(); ++i) {
        const TListItem& item = pCheckListBox.Item(i);
        // Rows filled by AssignTo do not fit here: their data is a view type's number, which would
        // be taken for an address.
        const auto* column = reinterpret_cast<const TColumn*>(item.Data());
        if (!column)
            throw EListError(L"The column chooser's row " + std::to_wstring(i) + L" holds no column");
        // The row's column only supplies the view type; the settings are written to the table
        // passed in.
        TColumnInfo& info = pColumns.Column(column->ViewType()).Media(pMedia);
        info.SetVisible(item.Checked());
        // Row numbers become the orders, so repeated or missing orders among the listed columns
        // are evened out: 0, 0, 2 becomes 0, 1, 2.
        info.SetOrder(i);
    }
    pColumns.InvalidateColumnOrder();
}

void AssignTo(const TViewTypeColumns& pColumns, TListView& pListView, TMediaType pMediaType)
{
    const bool xml = pMediaType == TMediaType::cmXML;
    pListView.BeginUpdate();
    pListView.ClearItems();
    ForEachByOrder(pColumns, pMediaType, [&](TColumn& pColumn) {
        const TViewType viewType = pColumn.ViewType();
        // Answering false adds no row and also passes over any later column of the same order.
        if (xml && cNotInXml.Contains(viewType))
            return false;
        TListItem& item = pListView.AddItem(std::wstring(pColumn.Hint()));
        item.SetData(static_cast<std::intptr_t>(viewType));
        // The fixed XML state is tested first, so vt_Name shows 4 even when its XML setting is
        // hidden.
        item.SetStateIndex(xml && cAlwaysInXml.Contains(viewType) ? cStateAlwaysInXml
                           : pColumn.Media(pMediaType).Visible()  ? cStateVisible
                                                                  : cStateHidden);
        return true;
    });
    // Updating ends before the handler runs. The handler gets a null item, since the change
    // concerns the whole list.
    pListView.EndUpdate();
    // The list's own handler learns once that the states are new.
    if (pListView.OnChange)
        pListView.OnChange(nullptr, TItemChange::ctState);
}

void AssignToChooser(const TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMediaType)
{
    pCheckListBox.BeginUpdate();
    pCheckListBox.ClearItems();
    ForEachByOrder(pColumns, pMediaType, [&](TColumn& pColumn) {
        // The captions are the hints, whereas ApplyColumnSettingsToChooser uses the headers.
        // Without row data, only the row's place links it to a column.
        pCheckListBox.AddItem(std::wstring(pColumn.Hint())).SetChecked(pColumn.Media(pMediaType).Visible());
        return true;
    });
    pCheckListBox.EndUpdate();
}

} // namespace zub
