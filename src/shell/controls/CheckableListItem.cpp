// The check state, item lists and column texts that every row of a shell list view has.
#include "foundation/threads/ThreadPool.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ListItems.h"

namespace zub {

TZubCheckableListItem::~TZubCheckableListItem()
{
    if (TZubBaseShellListView* view = ShellListView())
        view->ForgetRow(*this);
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(reinterpret_cast<TWorkItemTag>(this));
}

TZubBaseShellListView* TZubCheckableListItem::ShellListView() const noexcept
{
    return dynamic_cast<TZubBaseShellListView*>(ListView());
}

void TZubCheckableListItem::SetTextColor(TColor pColor)
{
    if (fTextColor == pColor)
        return;
    fTextColor = pColor;
    if (TZubBaseShellListView* view = ShellListView())
        view->Invalidate();
}

const TItemIdListRef& TZubCheckableListItem::AbsoluteItemIdList()
{
    EnsurePidls();
    return fAbsoluteItemIdList;
}

const TItemIdListRef& TZubCheckableListItem::RelativePIDL()
{
    EnsurePidls();
    return fRelativeItemIdList;
}

TZubSelectionState TZubCheckableListItem::StateImageState() const
{
    const int index = StateIndex();
    return index <= 0 ? TZubSelectionState::ssUnused : static_cast<TZubSelectionState>(index - 1);
}

void TZubCheckableListItem::SetStateImageState(TZubSelectionState pState)
{
    SetStateIndex(static_cast<int>(pState) + 1);
}

TZubSelectionState TZubCheckableListItem::GetCheckState()
{
    TZubBaseShellListView* view = ShellListView();
    if (view && view->ShellLink())
        return StateImageState();
    return TListItem::Checked() ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked;
}

void TZubCheckableListItem::SetCheckState(TZubSelectionState pValue)
{
    TZubBaseShellListView* view = ShellListView();
    // A linked row compares with its image: a row not yet initialised answers from the selection, and a state
    // that matched that answer would never reach the image it shows afterwards.
    const bool linked = view && view->ShellLink();
    if ((linked ? StateImageState() : GetCheckState()) == pValue && (!linked || StateIndex() > 0))
        return;
    bool report = true;
    if (linked) {
        // The first state a row gets is no change the user made.
        report = StateIndex() > 0;
        SetStateImageState(pValue);
    } else {
        if (view)
            view->SetNativeCheck(*this, pValue == TZubSelectionState::ssChecked);
        else
            TListItem::SetChecked(pValue == TZubSelectionState::ssChecked);
    }
    if (report && view && view->OnCheckStateChanged)
        view->OnCheckStateChanged(*view, Index(), Path(), pValue);
}

bool TZubCheckableListItem::GetChecked()
{
    const TZubSelectionState state = GetCheckState();
    return state == TZubSelectionState::ssChecked || state == TZubSelectionState::ssGrayed;
}

void TZubCheckableListItem::SetChecked(bool pValue)
{
    if (GetCheckState() == TZubSelectionState::ssDisabled)
        return;
    TZubBaseShellListView* view = ShellListView();
    TZubShellLink* link = view ? view->ShellLink() : nullptr;
    if (!link) {
        SetCheckState(pValue ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked);
        return;
    }
    const TItemIdListRef& list = AbsoluteItemIdList();
    if (!list)
        return;
    TZubSelectionList& selection = link->SelectionList();
    selection.BeginUpdate();
    try {
        if (pValue)
            selection.AddPIDLToSelection(list);
        else
            selection.RemovePIDLFromSelection(list);
    } catch (...) {
        selection.EndUpdate();
        throw;
    }
    selection.EndUpdate();
    if (view->DefersCheckStates())
        view->DeferCheckState(*this);
    else
        ReadCheckStateBack();
}

void TZubCheckableListItem::ReadCheckStateBack()
{
    TZubBaseShellListView* view = ShellListView();
    TZubShellLink* link = view ? view->ShellLink() : nullptr;
    const TItemIdListRef& list = AbsoluteItemIdList();
    if (!link || !list)
        return;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(std::make_shared<TCheckBoxWorkItem>(list, link->SelectionList(), view,
                                                              reinterpret_cast<TWorkItemTag>(this),
                                                              reinterpret_cast<TWorkItemTag>(view)));
}

void TZubCheckableListItem::ResetItem()
{
    SetImageIndex(-1);
    SubItems().clear();
    fSubItemsFilled = false;
    fInitialized = false;
}

void TZubCheckableListItem::SetSubItemFromColumn(TCairnviewColumns& pBrowser, int pShellNumber, int pSubIndex)
{
    std::wstring text = pBrowser.GetColumnText(pShellNumber, false);
    std::vector<std::wstring>& subItems = SubItems();
    if (pSubIndex != -1 && pSubIndex >= 0 && pSubIndex < static_cast<int>(subItems.size()))
        subItems[pSubIndex] = std::move(text);
    else
        subItems.push_back(std::move(text));
    Update();
}

std::wstring TZubCheckableListItem::GetSubItemText(int pIndex)
{
    TZubBaseShellListView* view = ShellListView();
    const std::vector<std::wstring>& subItems = GetSubItemList();
    int position = pIndex;
    if (view && pIndex + 1 < view->ShellColumns().Count())
        position = view->ShellColumns().Item(pIndex + 1).SubItemIndex();
    return position >= 0 && position < static_cast<int>(subItems.size()) ? subItems[position] : std::wstring();
}

} // namespace zub
