// The shell tree's tri-state check boxes: the states come from the shell link's selection, computed on the worker
// pool, and a tick changes the selection and the states above and below the node.
#include "foundation/threads/ThreadPool.h"
#include "platform/widgets/Application.h"
#include "shell/controls/SelectionStateImageList.h"
#include "shell/controls/ShellTree.h"

namespace zub {

void TZubShellTree::QueueCheckBoxWork(TZubShellTreeNode& pNode)
{
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!pool || !fShellLink || !IsValidNode(&pNode))
        return;
    pool->AddWorkItem(std::make_shared<TCheckBoxWorkItem>(
        pNode.AbsoluteItemIdList(), fShellLink->SelectionList(), static_cast<ICheckBoxViewer*>(this),
        reinterpret_cast<TWorkItemTag>(&pNode), reinterpret_cast<TWorkItemTag>(this)));
}

void TZubShellTree::CheckStateReady(TCheckBoxWorkItem& pItem)
{
    if (TZubShellTreeNode* node = StillThere(reinterpret_cast<TZubShellTreeNode*>(pItem.Tag())))
        node->SetCheckState(pItem.CheckState());
}

void TZubShellTree::DoCheckStateChanged(TZubShellTreeNode& pNode)
{
    if (!OnCheckStateChanged)
        return;
    TZubSelectionState state = TZubSelectionState::ssUnused;
    if (fShellLink && IsValidNode(&pNode)) {
        bool isSubItem = false;
        state = fShellLink->SelectionList().IsPIDLSelected(pNode.AbsoluteItemIdList(), isSubItem);
    }
    OnCheckStateChanged(*this, pNode.Index(), pNode.FullPath(), state);
}

void TZubShellTree::ToggleCheck(TZubShellTreeNode& pNode)
{
    TWaitCursor wait;
    pNode.SetChecked(!pNode.Checked());
}

void TZubShellTree::SetRootCheckState(TZubShellTreeNode& pRoot)
{
    TZubSelectionList& selection = fShellLink->SelectionList();
    const bool hasPath = fRootedAt != TZubShellFolder::SF_DESKTOP && !GetSpecialFolderPath(fRootedAt).empty();
    TZubSelectionState state;
    if (selection.IsLocalPathSelected())
        state = hasPath ? selection.IsPathSelected(pRoot.FullPath()) : TZubSelectionState::ssGrayed;
    else
        state = hasPath ? TZubSelectionState::ssUnChecked : TZubSelectionState::ssDisabled;
    pRoot.SetCheckStateIndex(static_cast<int>(state));
}

void TZubShellTree::PropagateCheckStateUp(TZubShellTreeNode* pNode)
{
    if (!fShellLink)
        return;
    const bool rootedAtFolder = IsRootedAtFileSystemFolder();
    for (TZubShellTreeNode* node = pNode; node; node = node->ParentNode()) {
        if (!node->Parent() && !rootedAtFolder) {
            if (node == FirstNode())
                SetRootCheckState(*node);
            return;
        }
        if (node->CheckStateIndex() != 0 || rootedAtFolder)
            RefreshCheckStates(node);
        else
            node->SetCheckStateIndex(static_cast<int>(fShellLink->SelectionList().IsLocalPathSelected()
                                                          ? TZubSelectionState::ssGrayed
                                                          : TZubSelectionState::ssDisabled));
    }
}

void TZubShellTree::PropagateCheckStateDown(TZubShellTreeNode& pNode, bool pValue)
{
    if (!fShellLink || pNode.Count() == 0 || !pNode.Expanded())
        return;
    TZubSelectionList& selection = fShellLink->SelectionList();
    selection.BeginUpdate();
    struct TEnd {
        TZubSelectionList& fSelection;
        ~TEnd() { fSelection.EndUpdate(); }
    } end{selection};
    for (TZubShellTreeNode* child = pNode.FirstChild(); child; child = child->NextSibling()) {
        // Objects that cannot be ticked stay out of the selection.
        const TZubSelectionState state = child->CheckState();
        if (child->IsDummy() || state == TZubSelectionState::ssDisabled || state == TZubSelectionState::ssUnused)
            continue;
        const std::wstring path = child->FullPath();
        if (pValue) {
            if (!path.empty())
                selection.AddPathToSelection(path);
            child->SetCheckState(TZubSelectionState::ssChecked);
        } else {
            if (!path.empty())
                selection.RemovePathFromSelection(path);
            child->SetCheckState(TZubSelectionState::ssUnChecked);
        }
        PropagateCheckStateDown(*child, pValue);
    }
}

void TZubShellTree::RefreshCheckStates(TZubShellTreeNode* pNode)
{
    if (fLoading || !fShellLink)
        return;
    if (!pNode) {
        for (int i = 0; i < RootCount(); ++i)
            RefreshCheckStates(RootNode(i));
        return;
    }
    if (pNode->IsDummy() || pNode->CheckStateIndex() == static_cast<int>(TZubSelectionState::ssDisabled))
        return;
    QueueCheckBoxWork(*pNode);
    for (TZubShellTreeNode* child = pNode->FirstChild(); child; child = child->NextSibling())
        RefreshCheckStates(child);
}

void TZubShellTree::UpdateCheckState(TZubShellTreeNode& pNode, bool pFull)
{
    if (!fCheckBoxes || !fShellLink)
        return;
    const bool rootedAtFolder = IsRootedAtFileSystemFolder();
    if (pNode.CheckStateIndex() <= 0) {
        QueueCheckBoxWork(pNode);
        if (TZubShellTreeNode* parent = pNode.ParentNode(); parent && parent->CheckStateIndex() >= 0)
            pNode.SetCheckStateIndex(parent->CheckStateIndex());
    } else if (&pNode != FirstNode() || rootedAtFolder) {
        const TZubSelectionState state = pNode.CheckState();
        if (pFull || state == TZubSelectionState::ssChecked || state == TZubSelectionState::ssUnChecked)
            RefreshCheckStates(&pNode);
    } else {
        SetRootCheckState(pNode);
    }
}

void TZubShellTree::SetCheckboxes(bool pValue)
{
    fCheckBoxes = pValue;
    if (pValue && !fShellLink && !fLoading)
        fCheckBoxes = false;
    ApplyStateImages();
    if (!fCheckBoxes)
        fStateImages.reset();
    if (!fCheckBoxes)
        for (TZubShellTreeNode* node = FirstNode(); node; node = node->Next())
            node->SetCheckStateIndex(-1);
    Refresh(TRefreshLevel::rfCheckboxes, nullptr);
}

bool TZubShellTree::StateImageClick(int pX, int pY)
{
    if (!fCheckBoxes || !fShellLink || !HandleAllocated())
        return false;
    TVHITTESTINFO hit{};
    hit.pt = {pX, pY};
    TreeView_HitTest(HandleIfAllocated(), &hit);
    if (!hit.hItem || !(hit.flags & TVHT_ONITEMSTATEICON))
        return false;
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = hit.hItem;
    TreeView_GetItem(HandleIfAllocated(), &item);
    if (auto* node = reinterpret_cast<TZubShellTreeNode*>(item.lParam))
        ToggleCheck(*node);
    return true;
}

} // namespace zub
