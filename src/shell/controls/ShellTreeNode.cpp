#include "shell/controls/ShellTreeNode.h"

#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "shell/controls/ShellTree.h"

#include <vector>

namespace zub {

namespace {

/// The collapsed nodes with children below pNode, parents first.
void CollectCollapsed(TZubShellTreeNode& pNode, std::vector<TZubShellTreeNode*>& pNodes)
{
    for (TZubShellTreeNode* child = pNode.FirstChild(); child; child = child->NextSibling()) {
        if (!child->Expanded() && child->HasChildren())
            pNodes.push_back(child);
        CollectCollapsed(*child, pNodes);
    }
}

} // namespace

TZubShellTreeNode::~TZubShellTreeNode()
{
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(reinterpret_cast<TWorkItemTag>(this));
}

TZubShellTree* TZubShellTreeNode::ShellTree() const noexcept
{
    return static_cast<TZubShellTree*>(TreeView());
}

TZubShellTreeNode* TZubShellTreeNode::GetNextChild(const TZubShellTreeNode* pValue) const
{
    return pValue && pValue->Parent() == this ? pValue->NextSibling() : nullptr;
}

void TZubShellTreeNode::SetItemIdLists(TItemIdListRef pRelative, TItemIdListRef pAbsolute)
{
    fRelativeItemIdList = std::move(pRelative);
    fAbsoluteItemIdList = std::move(pAbsolute);
}

std::wstring TZubShellTreeNode::FullPath() const
{
    return fAbsoluteItemIdList && !fAbsoluteItemIdList->IsInvalid() ? fAbsoluteItemIdList->Path() : std::wstring();
}

TZubShellFolder TZubShellTreeNode::SpecialFolder() const
{
    return fAbsoluteItemIdList && !fAbsoluteItemIdList->IsInvalid() ? fAbsoluteItemIdList->SpecialFolder()
                                                                    : TZubShellFolder::SF_INVALID;
}

void TZubShellTreeNode::SetTextColor(TColor pValue)
{
    fTextColor = pValue;
    if (TZubShellTree* tree = ShellTree())
        tree->Invalidate();
}

void TZubShellTreeNode::Refresh(bool pRecursive)
{
    if (TZubShellTree* tree = ShellTree())
        tree->RefreshNode(this, pRecursive, true);
}

void TZubShellTreeNode::Expand(bool pRecurse)
{
    TZubShellTree* tree = ShellTree();
    if (!tree)
        return;
    TWaitCursor wait;
    const std::weak_ptr<TZubShellTree*> alive = tree->fLifetime;
    // Pending messages may bring notifications that free this node or its descendants: each is looked up again.
    const auto expandAndPump = [&](TZubShellTreeNode& pNode, bool pMark) {
        if (pMark)
            pNode.SetHasChildren(true);
        pNode.SetExpanded(true);
        Application().ProcessMessages();
        return !alive.expired();
    };
    if (!expandAndPump(*this, true) || !tree->StillThere(this) || !pRecurse)
        return;
    for (int before = -1; before != tree->TotalCount();) {
        before = tree->TotalCount();
        std::vector<TZubShellTreeNode*> below;
        CollectCollapsed(*this, below);
        for (TZubShellTreeNode* node : below) {
            if (!tree->StillThere(node))
                continue;
            if (!expandAndPump(*node, false))
                return;
        }
        if (!tree->StillThere(this))
            return;
    }
}

TComPtr<IDropTarget> TZubShellTreeNode::GetDropTarget()
{
    TZubShellTree* tree = ShellTree();
    if (!tree || !fAbsoluteItemIdList || fAbsoluteItemIdList->IsInvalid())
        return {};
    tree->Browser().SetAbsoluteItemIdList(fAbsoluteItemIdList);
    return DropTargetOf(tree->Browser());
}

int TZubShellTreeNode::Compare(const TZubShellTreeNode& pNode) const
{
    return Compare(pNode.fAbsoluteItemIdList);
}

int TZubShellTreeNode::Compare(const TItemIdListRef& pAbsoluteItemIdList) const
{
    if (!fAbsoluteItemIdList || fAbsoluteItemIdList->IsInvalid())
        return 0;
    const HRESULT result = fAbsoluteItemIdList->CompareTo(pAbsoluteItemIdList);
    // A failure is a large negative code; an order fits in 16 bits.
    if (result < SHRT_MIN)
        return 0;
    return static_cast<short>(result & 0xFFFF);
}

bool TZubShellTreeNode::CanRename()
{
    TZubShellTree* tree = ShellTree();
    if (!tree || !fAbsoluteItemIdList || fAbsoluteItemIdList->IsInvalid())
        return false;
    tree->Browser().SetAbsoluteItemIdList(fAbsoluteItemIdList);
    return tree->Browser().CanRename();
}

bool TZubShellTreeNode::ChangeItemIdList(const TItemIdListRef& pNewItemIdList)
{
    if (!pNewItemIdList || pNewItemIdList->IsInvalid())
        return true;
    TZubShellTree* tree = ShellTree();
    fAbsoluteItemIdList = pNewItemIdList;
    fRelativeItemIdList = Parent() ? pNewItemIdList->GetLastPart() : pNewItemIdList;
    // The children name the old path: they are read again on the next expansion.
    if (Count() > 0) {
        SetExpanded(false);
        while (Count() > 0)
            LastChild()->Delete();
        SetHasChildren(IsFolder());
    }
    if (tree) {
        std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(&tree->Browser());
        browser->SetAbsoluteItemIdList(pNewItemIdList);
        if (!browser->FilterMatch()) {
            Delete();
            return false;
        }
    }
    if (!HasFlag(TZubShellItemFlag::sitCustomCaption))
        SetText(pNewItemIdList->DisplayName());
    return true;
}

// ----- Check state -----

void TZubShellTreeNode::SetCheckStateIndex(int pValue)
{
    fCheckState = pValue;
    // The tree view draws state image n for index n; image 0 of the list stands for no box and is never drawn.
    SetStateIndex(pValue > 0 ? pValue : 0);
}

TZubSelectionState TZubShellTreeNode::CheckState()
{
    if (fCheckState < 0) {
        TZubShellTree* tree = ShellTree();
        TZubShellLink* link = tree ? tree->ShellLink() : nullptr;
        if (!link || !fAbsoluteItemIdList || fAbsoluteItemIdList->IsInvalid())
            return TZubSelectionState::ssUnused;
        bool isSubItem = false;
        SetCheckStateIndex(static_cast<int>(link->SelectionList().IsPIDLSelected(fAbsoluteItemIdList, isSubItem)));
    }
    return static_cast<TZubSelectionState>(fCheckState);
}

void TZubShellTreeNode::SetCheckState(TZubSelectionState pValue)
{
    const int value = static_cast<int>(pValue);
    if (value == fCheckState)
        return;
    const int old = fCheckState;
    SetCheckStateIndex(value);
    if (old >= 0)
        if (TZubShellTree* tree = ShellTree())
            tree->DoCheckStateChanged(*this);
}

void TZubShellTreeNode::SetChecked(bool pValue)
{
    TZubShellTree* tree = ShellTree();
    TZubShellLink* link = tree ? tree->ShellLink() : nullptr;
    if (!link || !fAbsoluteItemIdList || fAbsoluteItemIdList->IsInvalid())
        return;
    const TZubSelectionState state = CheckState();
    if (state == TZubSelectionState::ssUnused || state == TZubSelectionState::ssDisabled)
        return;
    SetCheckState(TZubSelectionList::BoolToSelectionState(pValue));
    TZubSelectionList& selection = link->SelectionList();
    // One update for the node and its loaded descendants: the link's controls refresh once, when all is done.
    selection.BeginUpdate();
    const TScopeGuard endUpdate([&selection] { selection.EndUpdate(); });
    if (pValue)
        selection.AddPIDLToSelection(fAbsoluteItemIdList);
    else
        selection.RemovePIDLFromSelection(fAbsoluteItemIdList);
    tree->QueueCheckBoxWork(*this);
    tree->PropagateCheckStateUp(this);
    tree->PropagateCheckStateDown(*this, pValue);
}

} // namespace zub
