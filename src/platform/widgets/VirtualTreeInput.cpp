// Keyboard and mouse of the virtual tree: what the list view would do wrongly for a tree (expanders, check boxes,
// typing, the header), and redraw switched off while a key or click changes many rows' selection.
#include "platform/widgets/VirtualStringTree.h"

#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/PopupMenu.h"

namespace zub {

namespace {
/// Typed characters within this time continue one search.
constexpr DWORD cSearchTimeout = 1000;
/// Posted to the tree itself to read the columns once a header drag has ended.
constexpr UINT cReadColumnsMessage = WM_APP + 0x3F1;

int XOf(LPARAM pLParam)
{
    return static_cast<short>(LOWORD(pLParam));
}

int YOf(LPARAM pLParam)
{
    return static_cast<short>(HIWORD(pLParam));
}

bool KeyDownNow(int pKey)
{
    return (GetKeyState(pKey) & 0x8000) != 0;
}
} // namespace

void TVirtualStringTree::TakeHeaderPoint()
{
    // The header's notifications carry no position; the message that caused them does. (A subclassed header
    // would know it too, but every message of a header under a list view passes it, thousands a bulk change.)
    const DWORD position = GetMessagePos();
    fHeaderPoint = {XOf(static_cast<LPARAM>(position)), YOf(static_cast<LPARAM>(position))};
    ::ScreenToClient(HeaderHandle(), &fHeaderPoint);
}

LRESULT TVirtualStringTree::WindowProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    switch (pMessage) {
    case WM_CHAR:
        if (pWParam >= L' ' || pWParam == VK_BACK) {
            // The widget's key event first (OnKeyPress; a key set to 0 stops there), then the search.
            auto key = static_cast<wchar_t>(pWParam);
            if (!KeyPress(key) && (key >= L' ' || key == VK_BACK))
                IncrementalSearch(key);
            return 0;
        }
        break;
    case WM_KEYDOWN: {
        // A plain move drops the selection: the tree drops a large one itself, which is quicker than the control.
        const bool move = pWParam == VK_UP || pWParam == VK_DOWN || pWParam == VK_HOME || pWParam == VK_END ||
                          pWParam == VK_PRIOR || pWParam == VK_NEXT;
        if (move && !KeyDownNow(VK_SHIFT) && !KeyDownNow(VK_CONTROL) && fModel.SelectedCount() > cBulkSelection)
            fModel.ClearSelection();
        // The widget's handling calls KeyDown (the event, then the tree's keys) before the list view's.
        return BulkSelection(pMessage, pWParam, pLParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        ::SetFocus(fList);
        if (MouseDown(pMessage, pWParam, pLParam))
            return 0;
        return BulkSelection(pMessage, pWParam, pLParam);
    case WM_LBUTTONUP:
        return BulkSelection(pMessage, pWParam, pLParam);
    case WM_RBUTTONUP:
        if (!fRightClickSelect) {
            // The button-down was not given to the list view, so the menu request is made here.
            POINT screen{XOf(pLParam), YOf(pLParam)};
            ::ClientToScreen(fList, &screen);
            SendMessageW(fList, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(fList), MAKELPARAM(screen.x, screen.y));
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        ContextMenu(reinterpret_cast<HWND>(pWParam), pLParam);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        const LRESULT result = DefaultProc(pMessage, pWParam, pLParam);
        if (OnScroll)
            OnScroll();
        return result;
    }
    case WM_PAINT: {
        const LRESULT result = DefaultProc(pMessage, pWParam, pLParam);
        PaintEmptyText();
        return result;
    }
    case WM_SIZE:
        if (fModel.RowCount() == 0 && !fEmptyListMessage.empty())
            Invalidate();
        break;
    case cReadColumnsMessage:
        ReadColumns();
        return 0;
    case WM_SETFONT:
        for (auto& font : fFonts)
            font.Reset();
        break;
    case WM_THEMECHANGED:
        CloseThemes();
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(pLParam);
        if (header.hwndFrom != HeaderHandle())
            break;
        const auto& item = reinterpret_cast<const NMHEADERW&>(header);
        switch (header.code) {
        case HDN_ITEMCLICKW:
            TakeHeaderPoint();
            HeaderClicked(item.iItem, false);
            return 0;
        case NM_RCLICK: {
            TakeHeaderPoint();
            HDHITTESTINFO hit{};
            hit.pt = fHeaderPoint;
            SendMessageW(HeaderHandle(), HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            HeaderClicked(hit.iItem, true);
            return TRUE;
        }
        case HDN_BEGINTRACKW:
            if (!HasOption(fHeaderOptions, THeaderOption::hoColumnResize))
                return TRUE;
            break;
        case HDN_DIVIDERDBLCLICKW:
            // The list view's own fitting would ask every row for its text.
            if (HasOption(fHeaderOptions, THeaderOption::hoDblClickResize))
                AutoFitColumns(ColumnOfListColumn(item.iItem));
            return 0;
        case HDN_ITEMCHANGEDW:
            if (item.pitem && (item.pitem->mask & HDI_WIDTH)) {
                const LRESULT result = DefaultProc(pMessage, pWParam, pLParam);
                // A rebuild of the columns gives them the widths they had: nothing was resized.
                if (!fApplyingColumns) {
                    ReadColumns();
                    if (OnColumnResize)
                        OnColumnResize(ColumnOfListColumn(item.iItem));
                }
                return result;
            }
            break;
        case HDN_ENDDRAG:
            // The header changes its order only after this notification.
            PostMessageW(fList, cReadColumnsMessage, 0, 0);
            break;
        default:
            break;
        }
        break;
    }
    case WM_DESTROY:
        RevokeDragDrop(fList);
        break;
    case WM_NCDESTROY: {
        const LRESULT result = DefaultProc(pMessage, pWParam, pLParam);
        fList = nullptr;
        return result;
    }
    default:
        break;
    }
    return DefaultProc(pMessage, pWParam, pLParam);
}

LRESULT TVirtualStringTree::BulkSelection(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    // The control drops the old selection before it selects the new row: a model that keeps one node selected
    // would put the old row back in between, and both would stay. The rule applies once the control is done.
    const bool alwaysSelect = fModel.AlwaysSelectNode();
    if (alwaysSelect)
        fModel.SetAlwaysSelectNode(false);
    TScopeGuard always([this, alwaysSelect] {
        if (alwaysSelect)
            fModel.SetAlwaysSelectNode(true);
    });
    // A key or click may drop a large selection, or make one (Shift extends a range): either repaints every row it
    // touches unless redraw is off. The model learns the change through the control's notifications meanwhile.
    const bool bulk = fModel.SelectedCount() > cBulkSelection || KeyDownNow(VK_SHIFT);
    if (!bulk)
        return DefaultProc(pMessage, pWParam, pLParam);
    SendMessageW(fList, WM_SETREDRAW, FALSE, 0);
    const bool wasQuiet = std::exchange(fQuiet, true);
    TScopeGuard redraw([this, wasQuiet] {
        fQuiet = wasQuiet;
        SendMessageW(fList, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(fList, nullptr, TRUE);
    });
    return DefaultProc(pMessage, pWParam, pLParam);
}

bool TVirtualStringTree::MouseDown(UINT pMessage, WPARAM, LPARAM pLParam)
{
    const int x = XOf(pLParam);
    const int y = YOf(pLParam);
    const THitInfo hit = GetHitTestInfoAt(x, y);
    if (pMessage != WM_RBUTTONDOWN) {
        if (hit.HitPosition == THitPosition::hiOnItemButton) {
            fModel.ToggleNode(hit.HitNode);
            return true;
        }
        if (hit.HitPosition == THitPosition::hiOnItemCheckbox) {
            ToggleCheck(hit.HitNode);
            return true;
        }
        // A plain click beside the selection drops it; the tree drops a large one itself, quicker than the
        // control. A click into the selection keeps it, for a drag.
        const bool plain = !KeyDownNow(VK_SHIFT) && !KeyDownNow(VK_CONTROL);
        if (plain && fModel.SelectedCount() > cBulkSelection && !fModel.Selected(hit.HitNode))
            fModel.ClearSelection();
        return false;
    }
    if (!fRightClickSelect)
        return true;
    return false;
}

void TVirtualStringTree::ToggleCheck(TVirtualNode pNode)
{
    if (fModel.CheckType(pNode) == TCheckType::ctNone)
        return;
    fModel.SetCheckState(pNode, fModel.CheckState(pNode) == TCheckState::csCheckedNormal
                                    ? TCheckState::csUncheckedNormal
                                    : TCheckState::csCheckedNormal);
}

void TVirtualStringTree::ExpandOrCollapseSelection(bool pExpand)
{
    fModel.BeginUpdate();
    TScopeGuard end([this] { fModel.EndUpdate(); });
    for (const TVirtualNode node : fModel.GetSelectedNodes())
        fModel.SetExpanded(node, pExpand);
}

bool TVirtualStringTree::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (TWidget::KeyDown(pKey, pShift))
        return true;
    return TreeKey(pKey, pShift);
}

bool TVirtualStringTree::TreeKey(WORD pKey, TShiftState pShift)
{
    const WORD key = pKey;
    const bool shift = HasShift(pShift, TShift::Shift);
    const bool ctrl = HasShift(pShift, TShift::Ctrl);
    const bool alt = HasShift(pShift, TShift::Alt);
    const TVirtualNode focused = fModel.FocusedNode();
    switch (key) {
    case 'A':
        if (ctrl && !shift && !alt && fMultiSelect) {
            fModel.SelectAll(true);
            return true;
        }
        return false;
    case VK_SPACE:
        if (!ctrl && focused && fCheckSupport && fModel.CheckType(focused) != TCheckType::ctNone) {
            ToggleCheck(focused);
            return true;
        }
        return false;
    case VK_F2:
        if (fEditable && focused && !shift && !ctrl && !alt)
            return EditNode(focused);
        return false;
    case VK_ADD:
    case VK_SUBTRACT:
        if (focused && fModel.HasChildren(focused)) {
            fModel.SetExpanded(focused, key == VK_ADD);
            return true;
        }
        return false;
    case VK_RIGHT:
    case VK_LEFT: {
        if (ctrl || alt || shift || !focused)
            return false;
        if (fModel.SelectedCount() > 1) {
            ExpandOrCollapseSelection(key == VK_RIGHT);
            return true;
        }
        TVirtualNode target;
        if (key == VK_RIGHT) {
            if (fModel.HasChildren(focused) && !fModel.Expanded(focused)) {
                fModel.SetExpanded(focused, true);
                return true;
            }
            if (fModel.Expanded(focused))
                target = fModel.GetFirstChild(focused);
        } else {
            if (fModel.Expanded(focused)) {
                fModel.SetExpanded(focused, false);
                return true;
            }
            target = fModel.GetParent(focused);
        }
        if (!target)
            return false; // a flat list scrolls sideways, as the list view does
        fModel.ClearSelection();
        fModel.SetSelected(target, true);
        fModel.SetFocusedNode(target);
        ScrollIntoView(target);
        return true;
    }
    default:
        return false;
    }
}

void TVirtualStringTree::IncrementalSearch(wchar_t pChar)
{
    if (IsEditing())
        return;
    const DWORD now = GetTickCount();
    if (now - fLastSearchTick > cSearchTimeout)
        fSearchText.clear();
    fLastSearchTick = now;
    if (pChar == VK_BACK) {
        if (!fSearchText.empty())
            fSearchText.pop_back();
        if (fSearchText.empty())
            return;
    } else {
        fSearchText += pChar;
    }
    // A first character moves on from the focused node; a longer text may match the focused node itself.
    TVirtualNode start = fModel.FocusedNode() ? fModel.FocusedNode() : fModel.GetFirst();
    if (fSearchText.size() == 1 && start)
        start = fModel.GetNext(start) ? fModel.GetNext(start) : fModel.GetFirst();
    TVirtualNode node = start;
    while (node) {
        int result = 0;
        if (OnIncrementalSearch) {
            OnIncrementalSearch(node, fSearchText, result);
        } else {
            const std::wstring text = GetText(node, 0);
            const int length = static_cast<int>(std::min(text.size(), fSearchText.size()));
            result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, fSearchText.c_str(),
                                     static_cast<int>(fSearchText.size()), text.c_str(), length, nullptr, nullptr, 0) -
                     CSTR_EQUAL;
        }
        if (result == 0) {
            for (TVirtualNode parent = fModel.GetParent(node); parent; parent = fModel.GetParent(parent))
                fModel.SetExpanded(parent, true);
            fModel.BeginUpdate();
            fModel.ClearSelection();
            fModel.SetSelected(node, true);
            fModel.SetFocusedNode(node);
            fModel.EndUpdate();
            ScrollIntoView(node);
            return;
        }
        node = fModel.GetNext(node) ? fModel.GetNext(node) : fModel.GetFirst();
        if (node == start)
            break;
    }
}

void TVirtualStringTree::ContextMenu(HWND pSource, LPARAM pLParam)
{
    if (pSource == HeaderHandle())
        return; // the header's right click is handled as a header click
    // As the base tells it: a key sends -1 in both coordinates, which on 64 bits is not an LPARAM of -1.
    const bool byKey = XOf(pLParam) == -1 && YOf(pLParam) == -1;
    POINT client{-1, -1};
    POINT screen{XOf(pLParam), YOf(pLParam)};
    if (byKey) {
        // From the keyboard the menu opens at the focused row, or at the top left.
        RECT row = GetDisplayRect(fModel.FocusedNode() ? fModel.FocusedNode() : fModel.GetFirstSelected(), 0);
        screen = IsRectEmpty(&row) ? POINT{1, 1} : POINT{row.left, row.bottom};
        ::ClientToScreen(fList, &screen);
    } else {
        client = screen;
        ::ScreenToClient(fList, &client);
    }
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(client, handled);
    if (!handled && PopupMenu()) {
        PopupMenu()->SetPopupComponent(this);
        PopupMenu()->Popup(screen.x, screen.y);
    }
}

void TVirtualStringTree::HeaderClicked(int pListColumn, bool pRightButton)
{
    THeaderHitInfo info;
    info.Column = ColumnOfListColumn(pListColumn);
    info.RightButton = pRightButton;
    info.Position = fHeaderPoint;
    ::ClientToScreen(HeaderHandle(), &info.Position);
    const RECT check = MasterCheckRect();
    info.OnCheckBox = fShowMasterCheckbox && info.Column == 0 && !pRightButton && PtInRect(&check, fHeaderPoint);
    if (pRightButton && fShowColumnPopupMenu) {
        PopupColumnMenu(info.Position);
        return;
    }
    if (OnHeaderClick)
        OnHeaderClick(info);
}

} // namespace zub
