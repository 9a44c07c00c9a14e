#include "app/results/VirtualStringTreeEx.h"

#include "foundation/core/ColorHelper.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"

#include <algorithm>

namespace zub {

namespace {

/// Whether the last drag that entered a list came with the right button down; main thread only. At the drop the
/// button is up already, so the entering state tells.
bool gRightButtonDrag = false;

} // namespace

TVirtualStringTreeEx::TVirtualStringTreeEx()
{
    SetHeaderOptions(HeaderOptions() | THeaderOption::hoDblClickResize | THeaderOption::hoHotTrack);
    SetShowColumnPopupMenu(true);
    SetRightClickSelect(true);
    SetUseExplorerTheme(true);
    SetDefaultNodeHeight(cDefaultNodeHeight);
    Model().SetAlwaysSelectNode(true);
    Model().OnChecked = [this](TVirtualNode pNode) { TakeCheck(pNode); };
    Model().OnChange = [this](TVirtualNode pNode) { TakeChange(pNode); };
    Model().OnUpdating = [this](TUpdateState pState) { TakeUpdating(pState); };
    TVirtualStringTree::OnHeaderClick = [this](const THeaderHitInfo& pInfo) { TakeHeaderClick(pInfo); };
    TVirtualStringTree::OnDragOver = [this](TDragOverInfo& pInfo) { TakeDragOver(pInfo); };
    TVirtualStringTree::OnDragDrop = [this](TDragOverInfo& pInfo) { TakeDragDrop(pInfo); };
}

uint32_t TVirtualStringTreeEx::UnCheckedCount() const
{
    const TVirtualTreeModel& model = Model();
    uint32_t count = 0;
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        count += model.CheckState(node) == TCheckState::csUncheckedNormal ? 1 : 0;
    return count;
}

bool TVirtualStringTreeEx::HasNonExpandedItems() const
{
    const TVirtualTreeModel& model = Model();
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        if (model.HasChildren(node) && !model.Expanded(node))
            return true;
    return false;
}

void TVirtualStringTreeEx::ExpandTo(TVirtualNode pNode)
{
    TVirtualTreeModel& model = Model();
    if (!pNode || !model.IsValid(pNode) || model.TotalCount() == 0)
        return;
    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    for (TVirtualNode parent = model.GetParent(pNode); parent; parent = model.GetParent(parent))
        model.SetExpanded(parent, true);
}

void TVirtualStringTreeEx::SelectNodeSecure(TVirtualNode pNode)
{
    TVirtualTreeModel& model = Model();
    if (!model.IsValid(pNode))
        return;
    model.BeginUpdate();
    {
        TScopeGuard end([&model] { model.EndUpdate(); });
        model.SetSelected(pNode, true);
        model.SetFocusedNode(pNode);
    }
    ScrollIntoView(pNode, false);
}

void TVirtualStringTreeEx::SortTree(TVirtualNode pNode, bool)
{
    // The model initialises nothing lazily, so every node takes part in the sort either way.
    if (SortColumn() == cNoColumn)
        return;
    if (!pNode && Model().IsUpdating() && fAutoSort)
        return;
    if (OnBeforeSort)
        OnBeforeSort(SortColumn());
    TScopeGuard after([this] {
        if (OnAfterSort)
            OnAfterSort();
    });
    if (pNode)
        Model().Sort(pNode, SortColumn(), SortDirection());
    else
        TVirtualStringTree::SortTree();
}

void TVirtualStringTreeEx::InvertSelection()
{
    TVirtualTreeModel& model = Model();
    if (model.SelectionLocked() || !model.MultiSelect())
        return;
    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    model.InvertSelection(false);
}

void TVirtualStringTreeEx::FullExpand(TVirtualNode pNode)
{
    TVirtualTreeModel& model = Model();
    IZubProgressControl* progress = fProgressDialog;
    if (progress) {
        progress->SetMax(fProgressMax > 0 ? fProgressMax : static_cast<int>(model.TotalCount()));
        progress->Show();
    }
    TScopeGuard close([progress] {
        if (progress)
            progress->Close();
    });
    if (model.TotalCount() == 0)
        return;
    if (pNode && !model.IsValid(pNode))
        return;
    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    const TVirtualNode stop = pNode ? model.GetNextNoChild(pNode) : TVirtualNode();
    for (TVirtualNode node = pNode ? pNode : model.GetFirst(); node && node != stop; node = model.GetNext(node)) {
        if (model.HasChildren(node) && !model.Expanded(node))
            model.SetExpanded(node, true);
        if (progress) {
            if (progress->IsCancelled())
                break;
            progress->StepIt();
        }
    }
}

void TVirtualStringTreeEx::ExpandOrCollapseSelected(bool pExpand)
{
    TVirtualTreeModel& model = Model();
    IZubProgressControl* progress = fProgressDialog;
    if (progress) {
        progress->SetMax(static_cast<int>(model.SelectedCount()));
        progress->Show();
    }
    TScopeGuard close([progress] {
        if (progress)
            progress->Close();
    });
    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    for (const TVirtualNode node : model.GetSelectedNodes()) {
        if (progress && progress->IsCancelled())
            break;
        model.SetExpanded(node, pExpand);
        if (progress)
            progress->StepIt();
    }
}

bool TVirtualStringTreeEx::KeyDown(WORD& pKey, TShiftState pShift)
{
    const bool arrow = pKey == VK_RIGHT || pKey == VK_LEFT;
    if (arrow && Model().SelectedCount() > 1 && !HasShift(pShift, TShift::Ctrl) && !HasShift(pShift, TShift::Alt) &&
        !HasShift(pShift, TShift::Shift)) {
        // The key event first, as for every key; one that the event took stops here.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): the event alone, without the tree's own arrow handling
        if (TWidget::KeyDown(pKey, pShift) || pKey == 0)
            return true;
        ExpandOrCollapseSelected(pKey == VK_RIGHT);
        return true;
    }
    return TVirtualStringTree::KeyDown(pKey, pShift);
}

// ----- Master check box -----

void TVirtualStringTreeEx::SetShowMasterCheckbox(bool pValue)
{
    TVirtualStringTree::SetShowMasterCheckbox(pValue);
    if (pValue)
        SetMasterCheckState(CommonCheckState());
}

TCheckState TVirtualStringTreeEx::CommonCheckState() const
{
    const TVirtualTreeModel& model = Model();
    const TVirtualNode first = model.GetFirst();
    if (!first)
        return TCheckState::csUncheckedNormal;
    const TCheckState state = model.CheckState(first);
    for (TVirtualNode node = model.GetNext(first); node; node = model.GetNext(node))
        if (model.CheckState(node) != state)
            return TCheckState::csMixedNormal;
    return state;
}

void TVirtualStringTreeEx::SetCheckStateForAll(TCheckState pState, bool pSelectedOnly)
{
    TWaitCursor wait;
    TVirtualTreeModel& model = Model();
    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        if (!pSelectedOnly || model.Selected(node))
            model.SetCheckState(node, pState);
}

void TVirtualStringTreeEx::TakeCheck(TVirtualNode pNode)
{
    if (ShowMasterCheckbox() && !Model().IsUpdating()) {
        TVirtualTreeModel& model = Model();
        if (!HasOption(HeaderOptions(), THeaderOption::hoShowImages))
            SetHeaderOptions(HeaderOptions() | THeaderOption::hoShowImages);
        const TCheckState state = model.CheckState(pNode);
        const TCheckState master = MasterCheckState();
        if (model.RootNodeCount() == 1 && model.TotalCount() == 1)
            SetMasterCheckState(state);
        else if ((master == TCheckState::csCheckedNormal && state != TCheckState::csCheckedNormal) ||
                 (master == TCheckState::csUncheckedNormal && state != TCheckState::csUncheckedNormal))
            SetMasterCheckState(TCheckState::csMixedNormal);
        else if (master == TCheckState::csMixedNormal)
            SetMasterCheckState(CommonCheckState());
    }
    if (OnChecked)
        OnChecked(pNode);
}

void TVirtualStringTreeEx::TakeUpdating(TUpdateState pState)
{
    if (pState == TUpdateState::usEnd && fAutoSort)
        SortTree();
    if (pState == TUpdateState::usEnd && ShowMasterCheckbox())
        SetMasterCheckState(CommonCheckState());
    if (OnUpdating)
        OnUpdating(pState);
}

void TVirtualStringTreeEx::TakeHeaderClick(const THeaderHitInfo& pInfo)
{
    if (ShowMasterCheckbox() && pInfo.OnCheckBox) {
        // A click on the master box ticks all when it was not ticked, else clears all.
        const TCheckState state = MasterCheckState() == TCheckState::csCheckedNormal ? TCheckState::csUncheckedNormal
                                                                                     : TCheckState::csCheckedNormal;
        SetMasterCheckState(state);
        SetCheckStateForAll(state);
    }
    if (OnHeaderClick)
        OnHeaderClick(pInfo);
}

// ----- Selection, sort tint, drag, window -----

void TVirtualStringTreeEx::TakeChange(TVirtualNode pNode)
{
    TVirtualTreeModel& model = Model();
    if (model.SelectedCount() == 1) {
        const TVirtualNode selected = model.GetFirstSelected();
        if (selected != model.FocusedNode())
            model.SetFocusedNode(selected);
    }
    if (OnChange)
        OnChange(pNode);
}

void TVirtualStringTreeEx::SetSortColumn(int pColumn)
{
    const int previous = TVirtualStringTree::SortColumn();
    if (pColumn == previous)
        return;
    {
        TWaitCursor wait;
        if (fColorizeSortColumn && previous >= 0)
            SetColumnColor(previous, true, Columns()[static_cast<size_t>(previous)].Color);
        TVirtualStringTree::SetSortColumn(pColumn);
    }
    const int column = TVirtualStringTree::SortColumn();
    if (fColorizeSortColumn && column >= 0) {
        const HWND list = HandleIfAllocated();
        const COLORREF background = list ? ListView_GetBkColor(list) : GetSysColor(COLOR_WINDOW);
        const COLORREF window = background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : background;
        SetColumnColor(column, false, TColorHelper::GetReducedColor(window));
    }
}

void TVirtualStringTreeEx::AutoFitColumns(int pColumn)
{
    TWaitCursor wait;
    TVirtualStringTree::AutoFitColumns(pColumn);
}

void TVirtualStringTreeEx::TakeDragOver(TDragOverInfo& pInfo)
{
    if (pInfo.Entering)
        gRightButtonDrag = (pInfo.KeyState & MK_RBUTTON) != 0;
    if (!gRightButtonDrag)
        pInfo.KeyState |= MK_LBUTTON;
    if (OnDragOver)
        OnDragOver(pInfo);
    fLastDropEffect = pInfo.Accept ? pInfo.Effect : 0;
}

void TVirtualStringTreeEx::TakeDragDrop(TDragOverInfo& pInfo)
{
    if (gRightButtonDrag)
        pInfo.Effect |= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    else
        pInfo.KeyState |= MK_LBUTTON;
    if (OnDragDrop)
        OnDragDrop(pInfo);
}

std::wstring TVirtualStringTreeEx::AccessibleNameOf(std::wstring_view pComponentName)
{
    std::wstring name(pComponentName);
    std::replace(name.begin(), name.end(), L'_', L' ');
    return TRegEx(L"([a-z])([A-Z])").Replace(name, L"$1 $2");
}

void TVirtualStringTreeEx::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_GETOBJECT:
        if (AccessibleName().empty() && !Name().empty())
            SetAccessibleName(AccessibleNameOf(Name()));
        break;
    case WM_NOTIFY: {
        // Before the header's column menu opens: it fits a column it shows again only when there are rows.
        const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (header.code == NM_RCLICK && header.hwndFrom == HeaderHandle())
            SetColumnMenuResizesToFit(HasOption(HeaderOptions(), THeaderOption::hoDblClickResize) &&
                                      Model().RootNodeCount() > 0);
        break;
    }
    default:
        break;
    }
    TVirtualStringTree::WndProc(pMessage);
    switch (pMessage.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // What scrolled into view is painted at once, not after the next burst of input.
        if (const HWND list = HandleIfAllocated())
            UpdateWindow(list);
        break;
    default:
        break;
    }
}

} // namespace zub
