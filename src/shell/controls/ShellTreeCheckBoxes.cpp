// The shell tree's tri-state check boxes: the states come from the shell link's selection, computed on the worker
// pool, and a tick changes the selection and the states above and below the node.
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/SelectionList.h"
#include "shell/controls/SelectionStateImageList.h"
#include "shell/controls/ShellTree.h"

#include <algorithm>
#include <vector>

namespace zub {

namespace {

/// The names of pFolder's subfolders that may be folder shortcuts, which the selection follows to their targets:
/// Windows honours a folder shortcut only on a read-only or system folder. One listing of the folder.
std::vector<std::wstring> PossibleFolderShortcuts(const std::wstring& pFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    const TFindHandle find(TZubSelectionList::FindFirstFile(TPath::IncludeTrailingPathDelimiter(pFolder) + L"*", data));
    if (!find)
        return names;
    constexpr DWORD cMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data.dwFileAttributes & cMarks) &&
            !TZubSelectionList::IsFolderToIgnore(data.cFileName))
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    return names;
}

} // namespace

void TZubShellTree::QueueCheckBoxWork(TZubShellTreeNode& pNode)
{
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!pool || !ShellLink() || !IsValidNode(&pNode))
        return;
    // A tick refreshes the states of a whole subtree several times over (the link, the parents, the children): a
    // query still on its way for the same selection gives the same answer, and one for an older selection is dropped.
    TZubSelectionList& selection = ShellLink()->SelectionList();
    std::weak_ptr<TCheckBoxWorkItem>& pending = fCheckBoxWork[&pNode];
    if (const std::shared_ptr<TCheckBoxWorkItem> earlier = pending.lock(); earlier && !earlier->TerminateRequested()) {
        if (earlier->Reads(selection.Snapshot()))
            return;
        earlier->Terminate();
    }
    auto item = std::make_shared<TCheckBoxWorkItem>(
        pNode.AbsoluteItemIdList(), selection, static_cast<ICheckBoxViewer*>(this),
        reinterpret_cast<TWorkItemTag>(&pNode), reinterpret_cast<TWorkItemTag>(this));
    pending = item;
    pool->AddWorkItem(std::move(item));
}

void TZubShellTree::CheckStateReady(TCheckBoxWorkItem& pItem)
{
    TZubShellTreeNode* node = StillThere(reinterpret_cast<TZubShellTreeNode*>(pItem.Tag()));
    if (!node)
        return;
    if (const auto pending = fCheckBoxWork.find(node);
        pending != fCheckBoxWork.end() && pending->second.lock().get() == &pItem)
        fCheckBoxWork.erase(pending);
    node->SetCheckState(pItem.CheckState());
}

void TZubShellTree::DoCheckStateChanged(TZubShellTreeNode& pNode)
{
    if (!OnCheckStateChanged)
        return;
    TZubSelectionState state = TZubSelectionState::ssUnused;
    if (fKnownSelectionState) {
        state = *fKnownSelectionState;
    } else if (ShellLink() && IsValidNode(&pNode)) {
        bool isSubItem = false;
        state = ShellLink()->SelectionList().IsPIDLSelected(pNode.AbsoluteItemIdList(), isSubItem);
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
    TZubSelectionList& selection = ShellLink()->SelectionList();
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
    if (!ShellLink())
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
            node->SetCheckStateIndex(static_cast<int>(ShellLink()->SelectionList().IsLocalPathSelected()
                                                          ? TZubSelectionState::ssGrayed
                                                          : TZubSelectionState::ssDisabled));
    }
}

void TZubShellTree::PropagateCheckStateDown(TZubShellTreeNode& pNode, bool pValue)
{
    if (!ShellLink() || pNode.Count() == 0 || !pNode.Expanded())
        return;
    TZubSelectionList& selection = ShellLink()->SelectionList();
    selection.BeginUpdate();
    struct TEnd {
        TZubSelectionList& fSelection;
        ~TEnd() { fSelection.EndUpdate(); }
    } end{selection};
    // Below a folder that the selection holds whole nothing is added, and below one with nothing selected nothing is
    // removed: asked once here rather than for each child, each question costing the disk. Only a child that may be
    // a folder shortcut, which leads elsewhere, is still handed to the selection.
    const std::wstring nodePath = pNode.FullPath();
    const TZubSelectionState nodeState =
        nodePath.empty() ? TZubSelectionState::ssUnused : selection.IsPathSelected(nodePath);
    const bool childrenUnchanged =
        nodeState == (pValue ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked);
    const std::vector<std::wstring> shortcuts = childrenUnchanged && selection.HandleShellLinks()
                                                    ? PossibleFolderShortcuts(nodePath)
                                                    : std::vector<std::wstring>();
    const auto mayBeShortcut = [&shortcuts](const std::wstring& pPath) {
        if (shortcuts.empty())
            return false;
        const std::wstring name = TPath::ExtractFileName(pPath);
        return std::ranges::any_of(shortcuts,
                                   [&name](const std::wstring& pName) { return OrdinalSameText(pName, name); });
    };
    for (TZubShellTreeNode* child = pNode.FirstChild(); child; child = child->NextSibling()) {
        // Objects known not to be tickable stay out of the selection. A state not asked for yet is not asked for
        // now, one query per row: the selection itself refuses an object that can't be selected, and the queries
        // that the change starts bring every state.
        const int state = child->CheckStateIndex();
        if (child->IsDummy() || state == static_cast<int>(TZubSelectionState::ssDisabled) ||
            state == static_cast<int>(TZubSelectionState::ssUnused))
            continue;
        std::wstring path;
        if (!childrenUnchanged || !shortcuts.empty())
            path = child->FullPath();
        if (childrenUnchanged && !mayBeShortcut(path))
            path.clear();
        if (!path.empty() && pValue)
            selection.AddPathToSelection(path);
        else if (!path.empty())
            selection.RemovePathFromSelection(path);
        const TZubSelectionState target = pValue ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked;
        // What the selection holds for a child it was not asked about is known: its parent's state.
        if (path.empty() && childrenUnchanged)
            fKnownSelectionState = target;
        child->SetCheckState(target);
        fKnownSelectionState.reset();
        PropagateCheckStateDown(*child, pValue);
    }
}

void TZubShellTree::RefreshCheckStates(TZubShellTreeNode* pNode)
{
    if (fLoading || !ShellLink())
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
    if (!fCheckBoxes || !ShellLink())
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
    if (pValue && !ShellLink() && !fLoading)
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
    if (!fCheckBoxes || !ShellLink() || !HandleAllocated())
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
