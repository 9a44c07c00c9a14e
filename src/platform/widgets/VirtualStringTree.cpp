#include "platform/widgets/VirtualStringTree.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/ListViewSupport.h"

#include <uxtheme.h>

namespace zub {

TVirtualStringTree::TVirtualStringTree()
{
    fModel.SetObserver(this);
    SetTabStop(true);
}

TVirtualStringTree::~TVirtualStringTree()
{
    for (auto& [owner, forget] : std::exchange(fFreeNotifications, {}))
        try {
            forget();
        } catch (...) {
            // An owner that fails to let go must not stop the destruction.
        }
    fModel.SetObserver(nullptr);
    if (fList)
        RevokeDragDrop(fList);
    ReleaseDropTarget();
    CloseThemes();
}

void TVirtualStringTree::AddFreeNotification(const void* pOwner, std::function<void()> pForget)
{
    RemoveFreeNotification(pOwner);
    fFreeNotifications.emplace_back(pOwner, std::move(pForget));
}

void TVirtualStringTree::RemoveFreeNotification(const void* pOwner) noexcept
{
    std::erase_if(fFreeNotifications, [pOwner](const auto& pEntry) { return pEntry.first == pOwner; });
}

void TVirtualStringTree::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = WC_LISTVIEWW;
    pParams.NativeClass = true;
    pParams.Caption = AccessibleName();
    // The image lists belong to the caller (or the system) and to this tree, never to the control.
    pParams.Style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
    if (!fMultiSelect)
        pParams.Style |= LVS_SINGLESEL;
    if (fEditable)
        pParams.Style |= LVS_EDITLABELS;
    if (!HasOption(fHeaderOptions, THeaderOption::hoVisible))
        pParams.Style |= LVS_NOCOLUMNHEADER;
    pParams.ExStyle |= WS_EX_CLIENTEDGE;
}

void TVirtualStringTree::WindowCreated()
{
    TWidget::WindowCreated();
    fList = HandleIfAllocated();
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP;
    if (HasOption(fHeaderOptions, THeaderOption::hoDrag))
        extended |= LVS_EX_HEADERDRAGDROP;
    ListView_SetExtendedListViewStyle(fList, extended);
    // An owner-data list asks for the state bits in this mask only: the overlay comes with the display info.
    ListView_SetCallbackMask(fList, LVIS_OVERLAYMASK);
    ApplyHeaderStyle();
    SetUseExplorerTheme(fExplorerTheme);
    ApplyNodeHeight();
    ApplyColumns();
    if (fShowMasterCheckbox)
        SetShowMasterCheckbox(true);
    SetAccessibleName(AccessibleName());
    RowsChanged(false);
    RegisterDropTarget();
}

void TVirtualStringTree::WindowDestroying()
{
    // Everything but the columns' widths and order lives in the model and comes back with a new window.
    ReadColumns();
    RevokeDragDrop(fList);
    CloseThemes();
    fHeaderChecks.Reset();
    // The base detaches its subclass before the window goes, so WM_NCDESTROY never reaches this tree.
    fList = nullptr;
    TWidget::WindowDestroying();
}

void TVirtualStringTree::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY)) {
        const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (const std::optional<LRESULT> result = HandleNotify(header)) {
            pMessage.Result = *result;
            return;
        }
        TWidget::WndProc(pMessage);
        return;
    }
    if (!fList) {
        TWidget::WndProc(pMessage);
        return;
    }
    pMessage.Result = WindowProc(pMessage.Msg, pMessage.WParam, pMessage.LParam);
}

HWND TVirtualStringTree::HeaderHandle() const noexcept
{
    return fList ? ListView_GetHeader(fList) : nullptr;
}

LRESULT TVirtualStringTree::DefaultProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    // The widget's own handling (events, focus, the end of the window), then the list view's.
    TMessage message{pMessage, pWParam, pLParam, 0};
    TWidget::WndProc(message);
    return message.Result;
}

// ----- Looks -----

void TVirtualStringTree::SetDefaultNodeHeight(int pHeight)
{
    fNodeHeight = std::max(pHeight, 1);
    ApplyNodeHeight();
}

void TVirtualStringTree::ApplyNodeHeight()
{
    if (!fList)
        return;
    // A list view's rows are as high as the tallest image list, so a one pixel wide list sets the height: as the
    // small images when there are none (so that indentation counts in pixels), else as the state images.
    // The control adds its own padding to the images' height, which differs between versions: it is measured.
    int imageHeight = fNodeHeight;
    for (int attempt = 0; attempt < 2; ++attempt) {
        fHeightImages.Reset(ImageList_Create(1, std::max(imageHeight, 1), ILC_COLOR32, 1, 0));
        if (fImages) {
            ListView_SetImageList(fList, fImages, LVSIL_SMALL);
            ListView_SetImageList(fList, fHeightImages.Get(), LVSIL_STATE);
        } else {
            ListView_SetImageList(fList, nullptr, LVSIL_STATE);
            ListView_SetImageList(fList, fHeightImages.Get(), LVSIL_SMALL);
        }
        // An owner-data list can be given a row for the measurement without asking anybody for data.
        const int count = ListView_GetItemCount(fList);
        if (count == 0)
            ListView_SetItemCountEx(fList, 1, LVSICF_NOSCROLL);
        RECT row{};
        ListView_GetItemRect(fList, 0, &row, LVIR_BOUNDS);
        if (count == 0)
            ListView_SetItemCountEx(fList, 0, LVSICF_NOSCROLL);
        const int rowHeight = row.bottom - row.top;
        if (rowHeight <= 0 || rowHeight == fNodeHeight)
            break;
        imageHeight += fNodeHeight - rowHeight;
    }
    Invalidate();
}

void TVirtualStringTree::SetImages(HIMAGELIST pImages)
{
    fImages = pImages;
    ApplyNodeHeight();
}

void TVirtualStringTree::SetShowRoot(bool pValue)
{
    fShowRoot = pValue;
    Invalidate();
}

void TVirtualStringTree::SetCheckSupport(bool pValue)
{
    fCheckSupport = pValue;
    Invalidate();
}

int TVirtualStringTree::Indent() const noexcept
{
    int width = 0;
    int height = 0;
    if (fImages && ImageList_GetIconSize(fImages, &width, &height))
        return std::max(width, 1);
    return Scaled(16);
}

void TVirtualStringTree::ChangeScale(int pMultiplier, int pDivisor)
{
    const bool changes = pMultiplier != pDivisor && pDivisor != 0;
    if (changes) {
        // The user's own widths first, so that they scale too.
        ReadColumns();
        fPixelsPerInch = MulDiv(fPixelsPerInch, pMultiplier, pDivisor);
        for (TVirtualTreeColumn& column : fColumns) {
            column.Width = MulDiv(column.Width, pMultiplier, pDivisor);
            column.MinWidth = MulDiv(column.MinWidth, pMultiplier, pDivisor);
        }
        fNodeHeight = std::max(MulDiv(fNodeHeight, pMultiplier, pDivisor), 1);
    }
    TWidget::ChangeScale(pMultiplier, pDivisor);
    if (changes) {
        ApplyColumns();
        // After the font: the control measures its rows with it.
        ApplyNodeHeight();
    }
}

int TVirtualStringTree::GetTextOffset(TVirtualNode pNode) const
{
    int offset = (fShowRoot ? Indent() : 0) + Indent() * static_cast<int>(fModel.GetNodeLevel(pNode));
    if (fCheckSupport)
        offset += Indent();
    if (fImages) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(fImages, &width, &height);
        offset += width;
    }
    return offset;
}

void TVirtualStringTree::SetEmptyListMessage(std::wstring pText)
{
    fEmptyListMessage = std::move(pText);
    if (fModel.RowCount() == 0)
        Invalidate();
}

void TVirtualStringTree::SetUseExplorerTheme(bool pValue)
{
    fExplorerTheme = pValue;
    if (fList)
        SetWindowTheme(fList, pValue ? L"Explorer" : nullptr, nullptr);
}

void TVirtualStringTree::SetMultiSelect(bool pValue)
{
    fMultiSelect = pValue;
    fModel.SetMultiSelect(pValue);
    if (fList) {
        const LONG_PTR style = GetWindowLongPtrW(fList, GWL_STYLE);
        SetWindowLongPtrW(fList, GWL_STYLE, pValue ? style & ~LVS_SINGLESEL : style | LVS_SINGLESEL);
    }
}

void TVirtualStringTree::SetEditable(bool pValue)
{
    fEditable = pValue;
    if (fList) {
        const LONG_PTR style = GetWindowLongPtrW(fList, GWL_STYLE);
        SetWindowLongPtrW(fList, GWL_STYLE, pValue ? style | LVS_EDITLABELS : style & ~LVS_EDITLABELS);
    }
}

void TVirtualStringTree::SetAccessibleName(std::wstring pName)
{
    TWidget::SetAccessibleName(std::move(pName));
    if (fList)
        // Older clients read the name from the window text.
        SetWindowTextW(fList, AccessibleName().c_str());
}

// ----- Rows -----

std::wstring TVirtualStringTree::GetText(TVirtualNode pNode, int pColumn) const
{
    std::wstring text;
    if (OnGetText && pNode)
        OnGetText(pNode, pColumn, text);
    return text;
}

THitInfo TVirtualStringTree::GetHitTestInfoAt(int pX, int pY) const
{
    THitInfo info;
    if (!fList)
        return info;
    LVHITTESTINFO hit{};
    hit.pt = {pX, pY};
    const int row = static_cast<int>(SendMessageW(fList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row < 0 || (hit.flags & LVHT_NOWHERE) || static_cast<uint32_t>(row) >= fModel.RowCount())
        return info;
    info.HitNode = fModel.NodeAtRow(static_cast<uint32_t>(row));
    info.HitColumn = ColumnOfListColumn(hit.iSubItem);
    info.HitPosition = THitPosition::hiOnItem;
    if (info.HitColumn == 0) {
        const POINT point{pX, pY};
        const RECT button = ButtonRect(static_cast<uint32_t>(row));
        const RECT check = CheckRect(static_cast<uint32_t>(row));
        if (fModel.HasChildren(info.HitNode) && PtInRect(&button, point))
            info.HitPosition = THitPosition::hiOnItemButton;
        else if (fModel.CheckType(info.HitNode) != TCheckType::ctNone && PtInRect(&check, point))
            info.HitPosition = THitPosition::hiOnItemCheckbox;
        else if (hit.flags & LVHT_ONITEMICON)
            info.HitPosition = THitPosition::hiOnNormalIcon;
        else if (hit.flags & LVHT_ONITEMLABEL)
            info.HitPosition = THitPosition::hiOnItemLabel;
    } else if (hit.flags & LVHT_ONITEMLABEL) {
        info.HitPosition = THitPosition::hiOnItemLabel;
    }
    return info;
}

RECT TVirtualStringTree::GetDisplayRect(TVirtualNode pNode, int pColumn, bool pTextOnly) const
{
    RECT rect{};
    const uint32_t row = fModel.RowOf(pNode);
    if (!fList || row == TVirtualTreeModel::cNoRow)
        return rect;
    if (pColumn == cNoColumn) {
        ListView_GetItemRect(fList, static_cast<int>(row), &rect, LVIR_BOUNDS);
        return rect;
    }
    const int listColumn = ListColumnOf(pColumn);
    if (listColumn < 0)
        return rect;
    ListView_GetSubItemRect(fList, static_cast<int>(row), listColumn, pTextOnly ? LVIR_LABEL : LVIR_BOUNDS, &rect);
    if (listColumn == 0 && !pTextOnly) {
        // Sub-item 0's bounds are the whole row; the cell is as wide as its header item.
        RECT headerItem{};
        Header_GetItemRect(HeaderHandle(), 0, &headerItem);
        RECT whole{};
        ListView_GetItemRect(fList, static_cast<int>(row), &whole, LVIR_BOUNDS);
        rect.left = whole.left + headerItem.left;
        rect.right = rect.left + (headerItem.right - headerItem.left);
    }
    return rect;
}

void TVirtualStringTree::ScrollIntoView(TVirtualNode pNode, bool pCenter)
{
    const uint32_t row = fModel.RowOf(pNode);
    if (!fList || row == TVirtualTreeModel::cNoRow)
        return;
    ListView_EnsureVisible(fList, static_cast<int>(row), FALSE);
    if (pCenter) {
        const int top = ListView_GetTopIndex(fList);
        const int wanted = static_cast<int>(row) - ListView_GetCountPerPage(fList) / 2;
        RECT bounds{};
        ListView_GetItemRect(fList, static_cast<int>(row), &bounds, LVIR_BOUNDS);
        ListView_Scroll(fList, 0, (wanted - top) * (bounds.bottom - bounds.top));
    }
}

void TVirtualStringTree::InvalidateNode(TVirtualNode pNode)
{
    const uint32_t row = fModel.RowOf(pNode);
    if (fList && row != TVirtualTreeModel::cNoRow)
        ListView_RedrawItems(fList, static_cast<int>(row), static_cast<int>(row));
}

void TVirtualStringTree::Invalidate()
{
    if (fList)
        InvalidateRect(fList, nullptr, TRUE);
}

bool TVirtualStringTree::EditNode(TVirtualNode pNode, int pColumn)
{
    const uint32_t row = fModel.RowOf(pNode);
    if (!fList || row == TVirtualTreeModel::cNoRow || pColumn != 0)
        return false;
    ::SetFocus(fList);
    fEditColumn = pColumn;
    return SendMessageW(fList, LVM_EDITLABELW, row, 0) != 0;
}

bool TVirtualStringTree::IsEditing() const noexcept
{
    return fList && ListView_GetEditControl(fList) != nullptr;
}

// ----- Observer: the model changed -----

void TVirtualStringTree::ClearKeepingRowCount()
{
    fHoldingRows = fHoldingRows || (fList && ListView_GetItemCount(fList) > 0);
    fModel.Clear();
}

void TVirtualStringTree::ReleaseRowCount()
{
    if (!std::exchange(fHoldingRows, false))
        return;
    if (fList && ListView_GetItemCount(fList) != static_cast<int>(fModel.RowCount()))
        RowsChanged(false);
}

void TVirtualStringTree::RowsChanged(bool pAppendedOnly)
{
    if (!fList)
        return;
    // A row being edited in place that went (a clearing, a deletion) ends its edit: its slot may come back for
    // another row, whose file the typed text must not rename.
    if (fEditNode && (fModel.RowCount() == 0 || fModel.RowOf(fEditNode) == TVirtualTreeModel::cNoRow)) {
        fEditNode = {};
        ListView_CancelEditLabel(fList);
    }
    const int count = static_cast<int>(fModel.RowCount());
    if (fHoldingRows && count == 0) {
        // The kept rows are drawn blank, their selection too, which the next rows' count clears: asking the control
        // for it now would walk every kept row.
        ApplyFocus();
        Invalidate();
        return;
    }
    // The rows that were kept are drawn anew, from the top.
    const bool held = std::exchange(fHoldingRows, false);
    pAppendedOnly = pAppendedOnly && !held;
    const int oldCount = ListView_GetItemCount(fList);
    ListView_SetItemCountEx(fList, count, LVSICF_NOSCROLL | (pAppendedOnly ? LVSICF_NOINVALIDATEALL : 0));
    if (held && ListView_GetTopIndex(fList) > 0)
        ListView_EnsureVisible(fList, 0, FALSE);
    if (!pAppendedOnly) {
        ApplySelection();
        ApplyFocus();
        Invalidate();
    } else if (oldCount == 0) {
        Invalidate(); // the empty-list text goes
    }
}

void TVirtualStringTree::SelectionChanged(std::span<const TVirtualNode> pNodes, bool pAll)
{
    if (!fList || fTaking)
        return;
    if (pAll) {
        ApplySelection();
        return;
    }
    fApplying = true;
    TScopeGuard done([this] { fApplying = false; });
    for (const TVirtualNode node : pNodes) {
        const uint32_t row = fModel.RowOf(node);
        if (row != TVirtualTreeModel::cNoRow)
            SetRowState(fList, static_cast<int>(row), fModel.Selected(node) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

void TVirtualStringTree::NodeChanged(TVirtualNode pNode)
{
    pNode ? InvalidateNode(pNode) : Invalidate();
}

void TVirtualStringTree::FocusChanged(TVirtualNode)
{
    if (!fTaking)
        ApplyFocus();
}

void TVirtualStringTree::ApplySelection()
{
    if (!fList)
        return;
    const uint32_t rows = fModel.RowCount();
    const std::vector<TRowRun> runs = fModel.SelectedRuns();
    uint64_t selected = 0;
    for (const TRowRun& run : runs)
        selected += run.Count;
    const auto shownBefore = static_cast<uint32_t>(ListView_GetSelectedCount(fList));
    fApplying = true;
    TScopeGuard done([this] { fApplying = false; });
    // A list view repaints every row it changes; many changes paint once at the end instead.
    const bool bulk = selected > cBulkSelection || shownBefore > cBulkSelection;
    TRedrawOff redraw(fList, bulk);
    const bool wasQuiet = std::exchange(fQuiet, fQuiet || bulk);
    // Under Wine a full-row list view spends twice as long per row on a state change; nothing paints meanwhile.
    const DWORD fullRow = bulk ? ListView_GetExtendedListViewStyle(fList) & LVS_EX_FULLROWSELECT : 0;
    if (fullRow)
        ListView_SetExtendedListViewStyleEx(fList, LVS_EX_FULLROWSELECT, 0);
    TScopeGuard loud([this, wasQuiet, fullRow] {
        if (fullRow)
            ListView_SetExtendedListViewStyleEx(fList, LVS_EX_FULLROWSELECT, fullRow);
        fQuiet = wasQuiet;
    });
    if (selected * 2 > rows) {
        // Mostly selected: everything, then the gaps off.
        SetRowState(fList, -1, LVIS_SELECTED, LVIS_SELECTED);
        uint32_t row = 0;
        for (const TRowRun& run : runs) {
            for (; row < run.First; ++row)
                SetRowState(fList, static_cast<int>(row), 0, LVIS_SELECTED);
            row = run.First + run.Count;
        }
        for (; row < rows; ++row)
            SetRowState(fList, static_cast<int>(row), 0, LVIS_SELECTED);
    } else {
        if (shownBefore > cBulkSelection) {
            SetRowState(fList, -1, 0, LVIS_SELECTED);
        } else if (shownBefore > 0) {
            // Clearing all rows at once touches every row of a long list; the few shown selected go one by one.
            // Each search for the next one walks the rows after it: none is made after the last.
            std::vector<int> shown;
            for (int row = -1; shown.size() < shownBefore;) {
                row = ListView_GetNextItem(fList, row, LVNI_SELECTED);
                if (row < 0)
                    break;
                shown.push_back(row);
            }
            for (const int row : shown)
                SetRowState(fList, row, 0, LVIS_SELECTED);
        }
        for (const TRowRun& run : runs)
            for (uint32_t row = run.First; row < run.First + run.Count; ++row)
                SetRowState(fList, static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    }
}

void TVirtualStringTree::ApplyFocus()
{
    if (!fList)
        return;
    fApplying = true;
    TScopeGuard done([this] { fApplying = false; });
    const uint32_t row = fModel.RowOf(fModel.FocusedNode());
    if (row == TVirtualTreeModel::cNoRow) {
        const int focused = ListView_GetNextItem(fList, -1, LVNI_FOCUSED);
        if (focused >= 0)
            SetRowState(fList, focused, 0, LVIS_FOCUSED);
        return;
    }
    SetRowState(fList, static_cast<int>(row), LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_SetSelectionMark(fList, static_cast<int>(row));
}

// ----- Notifications from the control -----

void TVirtualStringTree::TakeItemChanged(const NMLISTVIEW& pChange)
{
    if (fApplying || !(pChange.uChanged & LVIF_STATE))
        return;
    // The model may refuse (a locked selection) or add (always one selected): then the control follows it. Nodes
    // without a row (collapsed, hidden) may be selected too, so the counts of model and control are not compared.
    bool follows = true;
    {
        fTaking = true;
        TScopeGuard done([this] { fTaking = false; });
        const bool wasSelected = (pChange.uOldState & LVIS_SELECTED) != 0;
        const bool isSelected = (pChange.uNewState & LVIS_SELECTED) != 0;
        const uint32_t before = fModel.SelectedCount();
        if (pChange.iItem < 0) {
            isSelected ? fModel.SelectAll(true) : fModel.ClearSelection();
            uint32_t rows = 0;
            for (const TRowRun& run : fModel.SelectedRuns())
                rows += run.Count;
            follows = rows == static_cast<uint32_t>(ListView_GetSelectedCount(fList));
        } else if (const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(pChange.iItem))) {
            uint32_t expected = before;
            if (wasSelected != isSelected) {
                const bool modelHad = fModel.Selected(node);
                fModel.SetSelected(node, isSelected);
                expected = before - (modelHad ? 1 : 0) + (isSelected ? 1 : 0);
                follows = fModel.Selected(node) == isSelected;
            }
            if ((pChange.uNewState & LVIS_FOCUSED) && !(pChange.uOldState & LVIS_FOCUSED))
                fModel.SetFocusedNode(node);
            follows = follows && fModel.SelectedCount() == expected;
        }
    }
    if (!follows)
        ApplySelection();
}

std::optional<LRESULT> TVirtualStringTree::HandleNotify(const NMHDR& pHeader)
{
    if (pHeader.hwndFrom != fList)
        return std::nullopt;
    switch (pHeader.code) {
    case LVN_GETDISPINFOW: {
        auto& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(pHeader)).item;
        const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(item.iItem));
        if (!node) {
            // A row the control keeps while the tree is empty (ClearKeepingRowCount) shows nothing.
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
                item.pszText[0] = L'\0';
            if (item.mask & LVIF_IMAGE)
                item.iImage = -1;
            return 0;
        }
        const int column = ColumnOfListColumn(item.iSubItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const std::wstring text = fQuiet ? std::wstring() : GetText(node, column);
            const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(item.cchTextMax - 1));
            std::copy_n(text.data(), length, item.pszText);
            item.pszText[length] = L'\0';
        }
        if (item.mask & LVIF_IMAGE) {
            int index = -1;
            if (OnGetImageIndex && item.iSubItem == 0 && !fQuiet)
                OnGetImageIndex(node, fModel.Selected(node) ? TImageKind::ikSelected : TImageKind::ikNormal, column,
                                index);
            item.iImage = fImages ? index : -1;
        }
        // The overlay is a state bit of the callback mask; some versions ask for it with the image only.
        if ((item.mask & LVIF_IMAGE) || ((item.mask & LVIF_STATE) && (item.stateMask & LVIS_OVERLAYMASK))) {
            int overlay = -1;
            if (OnGetImageIndex && item.iSubItem == 0 && fImages && !fQuiet)
                OnGetImageIndex(node, TImageKind::ikOverlay, column, overlay);
            if (overlay > 0 && overlay < 16) {
                item.mask |= LVIF_STATE;
                item.stateMask |= LVIS_OVERLAYMASK;
                item.state = (item.state & ~LVIS_OVERLAYMASK) | INDEXTOOVERLAYMASK(overlay);
            }
        }
        if (item.mask & LVIF_INDENT) {
            const int unit = fImages ? Indent() : 1;
            item.iIndent = (GetTextOffset(node) - (fImages ? Indent() : 0)) / unit;
        }
        return 0;
    }
    case LVN_ODCACHEHINT:
        return 0;
    case LVN_ODFINDITEMW:
        // Typing is searched by the tree itself (WM_CHAR), so the control has nothing to find.
        return -1;
    case LVN_ITEMCHANGED:
        TakeItemChanged(reinterpret_cast<const NMLISTVIEW&>(pHeader));
        return 0;
    case LVN_ODSTATECHANGED: {
        const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(pHeader);
        if (!fApplying && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) {
            fTaking = true;
            TScopeGuard done([this] { fTaking = false; });
            fModel.SetRowRangeSelected(static_cast<uint32_t>(change.iFrom), static_cast<uint32_t>(change.iTo),
                                       (change.uNewState & LVIS_SELECTED) != 0);
        }
        return 0;
    }
    case NM_CUSTOMDRAW:
        return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(pHeader)));
    case LVN_BEGINLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        fEditNode = fModel.NodeAtRow(static_cast<uint32_t>(edit.item.iItem));
        bool allowed = fEditable && fEditNode;
        if (allowed && OnEditing)
            OnEditing(fEditNode, fEditColumn, allowed);
        return allowed ? FALSE : TRUE;
    }
    case LVN_ENDLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        const TVirtualNode node = std::exchange(fEditNode, {});
        if (edit.item.pszText && fModel.IsValid(node) && OnNewText)
            OnNewText(node, fEditColumn, edit.item.pszText);
        fEditColumn = 0;
        // The rows' texts are the tree's, never the control's.
        return FALSE;
    }
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
        fDragButton = pHeader.code == LVN_BEGINRDRAG ? MK_RBUTTON : MK_LBUTTON;
        StartDrag();
        return 0;
    case LVN_GETINFOTIPW: {
        auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(pHeader));
        const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(tip.iItem));
        std::wstring hint;
        if (node && OnGetHint)
            OnGetHint(node, ColumnOfListColumn(tip.iSubItem), hint);
        if (tip.pszText && tip.cchTextMax > 0) {
            const size_t length = std::min<size_t>(hint.size(), static_cast<size_t>(tip.cchTextMax - 1));
            std::copy_n(hint.data(), length, tip.pszText);
            tip.pszText[length] = L'\0';
        }
        return 0;
    }
    case LVN_ENDSCROLL:
        if (OnScroll)
            OnScroll();
        return 0;
    case LVN_COLUMNCLICK:
        // Header clicks are taken from the header itself (see the window procedure).
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace zub
