// The column machinery of the shell list views: columns bound to shell columns per kind of folder, showing, hiding
// and filling them, the header menu, and the column that takes the free width.
#include "foundation/core/OsFlags.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "shell/ShellColumns.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/HeaderMenus.h"

#include <algorithm>

namespace zub {

namespace {

constexpr int cMinAutoSizeWidth = 80;
// What a header item needs beside its text at 96 dpi: a margin on either side and the sort arrow.
constexpr int cHeaderTextRoom = 32;
constexpr DWORD cSecondaryUi = 0x80;

} // namespace

TColumnsProperties& TZubBaseShellListView::CurrentColumnsProperties()
{
    return fColumnsPropertiesForSpecialFolder[static_cast<size_t>(fCairnview->SpecialFolder())];
}

int TZubBaseShellListView::ColumnWidthEntry(int pShellNumber)
{
    if (pShellNumber < 0 || pShellNumber >= cShellColumnNumbers)
        return cHiddenWidth;
    return fColumnWidth[static_cast<size_t>(fCairnview->SpecialFolder())][static_cast<size_t>(pShellNumber)];
}

void TZubBaseShellListView::SetColumnWidthEntry(int pShellNumber, int pWidth)
{
    // Numbers come from stored settings and from folders that lack a column (-1): only 0 to 256 index the table.
    if (pShellNumber < 0 || pShellNumber >= cShellColumnNumbers)
        return;
    fColumnWidth[static_cast<size_t>(fCairnview->SpecialFolder())][static_cast<size_t>(pShellNumber)] = pWidth;
}

void TZubBaseShellListView::ApplyShellColumns()
{
    // A push rebuilds the native columns, which forgets the order the user dragged the headers into: it is read
    // first, by column id, and carried over to the new set.
    std::vector<SHCOLUMNID> shownIds;
    if (const TColumnOrderArray shown = ColumnOrder(); shown.size() == fPushedColumnIds.size())
        for (const int native : shown)
            if (native >= 0 && native < static_cast<int>(fPushedColumnIds.size()))
                shownIds.push_back(fPushedColumnIds[static_cast<size_t>(native)]);
    std::vector<TListColumn> columns;
    columns.reserve(static_cast<size_t>(fColumns.Count()));
    fPushedColumnIds.clear();
    for (int i = 0; i < fColumns.Count(); ++i) {
        const TZubShellListColumn& column = fColumns.Item(i);
        columns.push_back({column.Caption(), column.Width(), column.Alignment(), static_cast<int>(column.Tag())});
        fPushedColumnIds.push_back(column.SHColumnId());
    }
    SetColumns(std::move(columns));
    if (const TColumnOrderArray order = CarriedColumnOrder(shownIds, fPushedColumnIds); !order.empty())
        SetColumnOrder(order);
    if (!fColumnOrderArray.empty())
        fColumnOrderArray = GetColumnOrderArray();
    UpdateSortArrows();
}

TColumnOrderArray TZubBaseShellListView::CarriedColumnOrder(const std::vector<SHCOLUMNID>& pShownIds,
                                                            const std::vector<SHCOLUMNID>& pNewIds)
{
    // Kept columns keep their places among each other; a new column comes right after the one before it in the
    // collection, the first one in front.
    std::vector<bool> placed(pNewIds.size(), false);
    TColumnOrderArray order;
    order.reserve(pNewIds.size());
    for (const SHCOLUMNID& id : pShownIds)
        for (size_t i = 0; i < pNewIds.size(); ++i)
            if (!placed[i] && TShellColumns::IsEqualShellColumnId(pNewIds[i], id)) {
                placed[i] = true;
                order.push_back(static_cast<int>(i));
                break;
            }
    for (size_t i = 0; i < pNewIds.size(); ++i) {
        if (placed[i])
            continue;
        const auto before = i == 0 ? order.end() : std::find(order.begin(), order.end(), static_cast<int>(i - 1));
        order.insert(before == order.end() ? order.begin() : before + 1, static_cast<int>(i));
        placed[i] = true;
    }
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i))
            return order;
    return {};
}

TColumnOrderArray TZubBaseShellListView::ColumnOrderCached()
{
    if (fColumnOrderArray.empty())
        fColumnOrderArray = GetColumnOrderArray();
    return fColumnOrderArray;
}

TColumnOrderArray TZubBaseShellListView::GetColumnOrderArray() const
{
    return ColumnOrder();
}

void TZubBaseShellListView::ResetColumns()
{
    ClearColumns(true);
    CreateColumns();
    ResetAllItems();
}

bool TZubBaseShellListView::IsColumnVisible(const SHCOLUMNID& pColumnId)
{
    return GetColumnPosition(pColumnId) >= 0;
}

TColumnArray TZubBaseShellListView::GetVisibleColumns()
{
    TColumnArray result;
    for (int i = 0; i < std::min(fNumShellColumns, fColumns.Count()); ++i)
        if (fColumns.Item(i).Width() > 1)
            result.push_back(fBrowserColumns->GetShColumnIdFromColumnNumber(static_cast<int>(fColumns.Item(i).Tag())));
    return result;
}

int TZubBaseShellListView::GetColumnPosition(const SHCOLUMNID& pColumnId)
{
    if (fColumns.Count() == 0)
        return -1;
    TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(pColumnId);
    return column && column->Visible() ? column->Index() : -1;
}

int TZubBaseShellListView::GetMaxColumnNumber()
{
    TColumnsProperties& properties = CurrentColumnsProperties();
    if (properties.MaxColumnNumber == 0) {
        properties.MaxColumnNumber = 256;
        return 255;
    }
    return properties.MaxColumnNumber;
}

void TZubBaseShellListView::SetMaxColumnNumber(int pValue)
{
    CurrentColumnsProperties().MaxColumnNumber = pValue <= 0 ? 255 : pValue;
}

TZubShellListColumn& TZubBaseShellListView::AddShellColumn(int pShellNumber, int pWidth)
{
    fColumns.BeginUpdate();
    TZubShellListColumn& column = fColumns.Add();
    --fColumns.NextColumnId();
    column.SetSubItemIndex(fColumns.Count() - 2);
    ++fNumShellColumns;
    column.BindToShellColumn(*fBrowserColumns, fCairnview->CheckIfValid(true), pShellNumber, pWidth);
    SetColumnWidthEntry(pShellNumber, 0);
    fColumns.EndUpdate();
    return column;
}

TZubShellListColumn& TZubBaseShellListView::AddDefaultShellColumn(int pShellNumber, int pWidthAt96)
{
    // Width 0 binds at the folder's default width, which the binding fits already. The caption is known once the
    // column is bound; inside the update the width is not yet the list view's.
    fColumns.BeginUpdate();
    TScopeGuard end([this] { fColumns.EndUpdate(); });
    TZubShellListColumn& column = AddShellColumn(pShellNumber, pWidthAt96 > 0 ? ScaleForPpi(pWidthAt96) : 0);
    if (pWidthAt96 > 0)
        column.SetWidthDirect(std::max(column.Width(), FittingColumnWidth(0, column.Caption())));
    return column;
}

int TZubBaseShellListView::FittingColumnWidth(int pWidthAt96, const std::wstring& pCaption) const
{
    const int scaled = ScaleForPpi(pWidthAt96);
    if (pCaption.empty())
        return scaled;
    return std::max(scaled, static_cast<int>(MeasureText(pCaption).cx) + ScaleForPpi(cHeaderTextRoom));
}

void TZubBaseShellListView::ResetColumnWidths()
{
    fColumnWidth[static_cast<size_t>(fCairnview->SpecialFolder())].fill(cHiddenWidth);
}

void TZubBaseShellListView::ClearColumns(bool pResetWidths)
{
    if (!fInitialized)
        return;
    fHeaderMenuStrip.reset();
    fColumns.Clear();
    fColumnOrderArray.clear();
    fPushedColumnIds.clear();
    fNumShellColumns = 0;
    if (pResetWidths) {
        ResetColumnWidths();
        CurrentColumnsProperties().ColumnsInitialized = false;
    }
}

void TZubBaseShellListView::SetShellColumns(const TZubShellListColumns& pValue)
{
    if (&pValue == &fColumns)
        return;
    fColumns.BeginUpdate();
    const TScopeGuard end([this] { fColumns.EndUpdate(); });
    fColumns.Clear();
    fNumShellColumns = 0;
    for (int i = 0; i < pValue.Count(); ++i) {
        const TZubShellListColumn& source = pValue.Item(i);
        // A shell number beyond the width table (a damaged stored set) names no column of any folder: left out.
        if (source.ShellIndex() >= cShellColumnNumbers)
            continue;
        fColumns.Add().Assign(source);
        if (source.ShellIndex() >= 0)
            ++fNumShellColumns;
    }
}

int TZubBaseShellListView::GetSubItemIndex(int pIndex) const
{
    return pIndex >= 0 && pIndex < fColumns.Count() ? fColumns.Item(pIndex).SubItemIndex() : -1;
}

bool TZubBaseShellListView::IsCustomColumnInReport(int pIndex) const
{
    return ViewStyle() == TViewStyle::vsReport && fColumns.IsCustomColumn(pIndex);
}

int TZubBaseShellListView::GetColumnInsertPosition(const TZubShellListColumn& pColumn)
{
    const int key = pColumn.FixedPosition() >= 0 ? pColumn.FixedPosition() : pColumn.ShellIndex();
    for (int i = fColumns.Count() - 1; i >= 0; --i) {
        const TZubShellListColumn& other = fColumns.Item(i);
        if (&other == &pColumn || other.ShellIndex() < 0)
            continue;
        const bool fixed = other.FixedPosition() >= 0;
        const int otherKey = fixed ? other.FixedPosition() : other.ShellIndex();
        if (otherKey < key || (fixed && otherKey == key))
            return i + 1;
    }
    return 0;
}

bool TZubBaseShellListView::ColumnPrecedes(int pPosition, int pShellNumber)
{
    const TColumnOrderArray order = ColumnOrderCached();
    if (pPosition < 0 || pPosition >= static_cast<int>(order.size()) || order[pPosition] >= fColumns.Count())
        return false;
    return fColumns.Item(order[pPosition]).Tag() < pShellNumber;
}

void TZubBaseShellListView::FillColumnSubItems(int pShellNumber)
{
    TZubShellListColumn* column = fColumns.GetColumnByShellIndex(pShellNumber);
    if (!column)
        return;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubCheckableListItem& row = ShellItem(i);
        if (!row.Initialized() && !row.SubItemsFilled())
            continue;
        fCairnview->SetItemIdList(row.RelativePIDL());
        row.SetSubItemFromColumn(*fBrowserColumns, pShellNumber, column->SubItemIndex());
    }
    column->SetSubItemsDirty(false);
}

int TZubBaseShellListView::BeginColumnChange(int pShellNumber)
{
    TColumnsProperties& properties = CurrentColumnsProperties();
    if (properties.MaxColumnNumber < pShellNumber)
        properties.MaxColumnNumber = pShellNumber;
    SetColumnWidthEntry(pShellNumber, 0);
    BeginUpdate();
    return pShellNumber;
}

void TZubBaseShellListView::EndColumnChange()
{
    EndUpdate();
    AdjustAutoSizeColumn();
}

int TZubBaseShellListView::AddColumnForShellIndex(int pShellNumber)
{
    TZubShellListColumn* sortColumn = nullptr;
    if (const int sort = SortColumn(); sort >= 0 && sort < fColumns.Count())
        sortColumn = &fColumns.Item(sort);
    int result = -1;
    if (TZubShellListColumn* existing = fColumns.GetColumnByShellIndex(pShellNumber)) {
        existing->BindToShellColumn(*fBrowserColumns, fCairnview->CheckIfValid(true), pShellNumber, 0);
        result = existing->Index();
    } else {
        TZubShellListColumn& column = AddShellColumn(pShellNumber, 0);
        FillColumnSubItems(pShellNumber);
        const int position = GetColumnInsertPosition(column);
        column.SetIndex(position);
        result = column.Index();
    }
    if (sortColumn) {
        const int index = sortColumn->Index();
        if (index >= 0 && index < fColumns.Count() && sortColumn->Visible()) {
            CurrentColumnsProperties().SortColumn = index;
            UpdateSortArrows();
        }
    }
    return result;
}

int TZubBaseShellListView::ShowColumn(const SHCOLUMNID& pColumnId)
{
    if (TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(pColumnId)) {
        if (!column->Visible()) {
            column->SetOwnVisible(true);
            column->SetMaxWidth(0);
            column->SetWidth(column->FormerWidth());
            if (column->ShellIndex() >= 0)
                SetColumnWidthEntry(column->ShellIndex(), column->FormerWidth());
        }
        if (column->SubItemsDirty())
            FillColumnSubItems(column->ShellIndex());
        return column->Index();
    }
    const int number = fBrowserColumns->GetIndexOfShColumnId(pColumnId);
    if (number < 0 || number >= cShellColumnNumbers)
        return -1;
    if (const int position = GetColumnPosition(pColumnId); position >= 0)
        return position;
    BeginColumnChange(number);
    int result = -1;
    try {
        result = AddColumnForShellIndex(number);
    } catch (...) {
        EndColumnChange();
        throw;
    }
    EndColumnChange();
    if (OnAfterShellColumnChanged)
        OnAfterShellColumnChanged(*this, pColumnId, static_cast<uint8_t>(TZubShellColumnChange::scAdded));
    return result;
}

int TZubBaseShellListView::HideColumn(const SHCOLUMNID& pColumnId)
{
    TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(pColumnId);
    int result = -3;
    BeginUpdate();
    if (column && column->Visible()) {
        if (column->ShellIndex() == 0) {
            result = -2;
        } else {
            const bool wasSort = column->Index() == SortColumn();
            column->SetFormerWidth(column->Width());
            column->SetWidth(0);
            column->SetMaxWidth(1);
            column->SetOwnVisible(false);
            if (column->ShellIndex() > 0)
                SetColumnWidthEntry(column->ShellIndex(), cHiddenWidth);
            if (wasSort)
                SetSortColumnSilently(0);
            result = -1;
        }
    }
    EndUpdate();
    AdjustAutoSizeColumn();
    if (column && OnAfterShellColumnChanged)
        OnAfterShellColumnChanged(*this, column->SHColumnId(), static_cast<uint8_t>(TZubShellColumnChange::scRemoved));
    return result;
}

int TZubBaseShellListView::SetColumnVisibility(const SHCOLUMNID& pColumnId, bool pVisible)
{
    if (!CurrentColumnsProperties().ColumnsInitialized)
        FullRefresh();
    const int result = pVisible ? ShowColumn(pColumnId) : HideColumn(pColumnId);
    fHeaderMenuStrip.reset();
    return result;
}

void TZubBaseShellListView::SaveColumnWidths()
{
    for (int i = fColumns.Count() - 1; i >= 0; --i) {
        const TZubShellListColumn& column = fColumns.Item(i);
        const int number = static_cast<int>(column.Tag());
        if (ColumnWidthEntry(number) != cHiddenWidth)
            SetColumnWidthEntry(number, column.Width());
    }
}

void TZubBaseShellListView::MoveCustomSubItems(TZubCheckableListItem& pItem)
{
    const int count = fColumns.Count();
    auto& subItems = pItem.SubItems();
    if (!fColumns.HasCustomColumns() || static_cast<int>(subItems.size()) <= count - 1)
        return;
    for (int i = 1; i<count&& static_cast<int>(subItems.size())> count - 1; ++i) {
        const TZubShellListColumn& column = fColumns.Item(i);
        if (column.ShellIndex() != -1)
            continue;
        std::wstring text = std::move(subItems[static_cast<size_t>(count - 1)]);
        subItems.erase(subItems.begin() + (count - 1));
        if (column.SubItemIndex() >= 0 && column.SubItemIndex() < static_cast<int>(subItems.size()))
            subItems[static_cast<size_t>(column.SubItemIndex())] = std::move(text);
    }
}

// ----- Header menu -----

void TZubBaseShellListView::CreateHeaderMenu()
{
    fHeaderMenuStrip = std::make_unique<TPopupMenu>();
    TStringList captions;
    const auto onClick = [this](TMenuItem& pItem) { HeaderMenuItemClick(pItem); };
    for (int number = 0; number < cShellColumnNumbers; ++number) {
        if ((fBrowserColumns->GetDefaultColumnState(number) & cSecondaryUi) && ColumnWidthEntry(number) == cHiddenWidth)
            continue;
        const std::wstring caption = fBrowserColumns->GetColumnText(number, true);
        // Before Vista the folders number their columns without gaps: the first without a header is the end.
        if (caption.empty() && !IsVistaOrHigher())
            break;
        if (caption.empty())
            continue;
        if (captions.IndexOf(caption) >= 0)
            continue;
        captions.Add(caption);
        const SHCOLUMNID id = fBrowserColumns->GetShColumnIdFromColumnNumber(number);
        fHeaderMenuStrip->Items().Insert(
            fHeaderMenuStrip->Items().Count(),
            TZubHeaderMenuItem::CreateMenuItem(*fHeaderMenuStrip, caption, IsColumnVisible(id), id, onClick));
    }
    for (int i = 0; i < fColumns.Count(); ++i) {
        const TZubShellListColumn& column = fColumns.Item(i);
        if (column.ShellIndex() != -1)
            continue;
        fHeaderMenuStrip->Items().Insert(fHeaderMenuStrip->Items().Count(),
                                         TZubHeaderMenuItem::CreateMenuItem(*fHeaderMenuStrip, column.Caption(),
                                                                            column.Visible(), column.SHColumnId(),
                                                                            onClick));
    }
}

TPopupMenu& TZubBaseShellListView::GetHeaderMenu()
{
    if (!fHeaderMenuStrip || fHeaderMenuStrip->Items().Count() == 0)
        CreateHeaderMenu();
    return *fHeaderMenuStrip;
}

void TZubBaseShellListView::HeaderMenuItemClick(TMenuItem& pItem)
{
    auto* item = dynamic_cast<TZubHeaderMenuItem*>(&pItem);
    if (!item)
        return;
    const SHCOLUMNID id = item->ColumnId();
    const bool checked = item->Checked();
    bool allowed = true;
    if (OnBeforeShellColumnChanged)
        OnBeforeShellColumnChanged(
            *this, id,
            static_cast<uint8_t>(checked ? TZubShellColumnChange::scAdded : TZubShellColumnChange::scRemoved), allowed);
    if (!allowed) {
        item->SetChecked(!checked);
        return;
    }
    // The column change may free the header menu whose popup is running this click: it lives on until then.
    std::unique_ptr<TPopupMenu> menu = std::move(fHeaderMenuStrip);
    TScopeGuard keep([this, &menu] {
        if (!fHeaderMenuStrip)
            fHeaderMenuStrip = std::move(menu);
        else
            TMainThread::Queue([held = std::shared_ptr<TPopupMenu>(std::move(menu))] {});
    });
    if (checked) {
        ShowColumn(id);
        return;
    }
    TZubShellListColumn* column = fColumns.GetColumnBySHColumnId(id);
    const int number = column ? column->ShellIndex() : -1;
    HideColumn(id);
    if (number > 0 && !item->Sticky() && (fBrowserColumns->GetDefaultColumnState(number) & cSecondaryUi))
        DeferHeaderMenuRelease(*item);
}

void TZubBaseShellListView::DeferHeaderMenuRelease(TMenuItem& pItem)
{
    std::weak_ptr<TZubBaseShellListView*> lifetime = fLifetime;
    TMainThread::Queue([lifetime, item = &pItem] {
        const auto view = lifetime.lock();
        if (!view || !(*view)->fHeaderMenuStrip)
            return;
        TMenuItem& items = (*view)->fHeaderMenuStrip->Items();
        for (size_t i = 0; i < items.Count(); ++i)
            if (&items.Item(i) == item) {
                items.Delete(i);
                return;
            }
    });
}

void TZubBaseShellListView::ColRightClick(POINT pPoint)
{
    if (!fShowHeaderContextMenu || !fDetails || !HeaderHandle())
        return;
    TPopupMenu& menu = GetHeaderMenu();
    RECT header{};
    GetWindowRect(HeaderHandle(), &header);
    menu.SetPopupComponent(this);
    menu.Popup(header.left + pPoint.x, header.top + pPoint.y);
}

RECT TZubBaseShellListView::GetHeaderScreenRect() const
{
    RECT rect{};
    if (HWND header = HeaderHandle())
        GetWindowRect(header, &rect);
    return rect;
}

// ----- Widths -----

void TZubBaseShellListView::AdjustAutoSizeColumn()
{
    if (fAutoSizeColumn < 0 || fAutoSizeColumn >= fColumns.Count() || !HandleAllocated())
        return;
    TZubShellListColumn& column = fColumns.Item(fAutoSizeColumn);
    if (!IsCustomColumnInReport(fAutoSizeColumn) && !column.Visible())
        return;
    int total = 0;
    for (int i = 0; i < fColumns.Count(); ++i)
        total += fColumns.Item(i).Width();
    column.SetWidth(std::max(column.Width() + ClientWidth() - total, cMinAutoSizeWidth));
}

void TZubBaseShellListView::AutoAdjustColumnWidths()
{
    PostKeyEx(HandleIfAllocated(), VK_ADD, static_cast<TShiftState>(TShift::Ctrl), true);
}

void TZubBaseShellListView::PostKeyEx(HWND pWindow, WORD pKey, TShiftState pShift, bool pExtended)
{
    if (!pWindow || !IsWindow(pWindow))
        return;
    LPARAM lParam = static_cast<LPARAM>(MapVirtualKeyW(pKey, MAPVK_VK_TO_VSC)) << 16;
    if (pExtended)
        lParam |= 1 << 24;
    BYTE saved[256]{};
    GetKeyboardState(saved);
    BYTE state[256]{};
    static constexpr struct {
        TShift Shift;
        BYTE Key;
    } cKeys[] = {{TShift::Shift, VK_SHIFT},  {TShift::Alt, VK_MENU},      {TShift::Ctrl, VK_CONTROL},
                 {TShift::Left, VK_LBUTTON}, {TShift::Right, VK_RBUTTON}, {TShift::Middle, VK_MBUTTON}};
    for (const auto& key : cKeys)
        if (HasShift(pShift, key.Shift))
            state[key.Key] = 0x80;
    const bool alt = HasShift(pShift, TShift::Alt);
    if (alt)
        lParam |= 1 << 29;
    SetKeyboardState(state);
    PostMessageW(pWindow, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, pKey, lParam);
    PostMessageW(pWindow, alt ? WM_SYSKEYUP : WM_KEYUP, pKey, lParam | static_cast<LPARAM>(0xC0000000u));
    Application().ProcessMessages();
    SetKeyboardState(saved);
}

} // namespace zub
