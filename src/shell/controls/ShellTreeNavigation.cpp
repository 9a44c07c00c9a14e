// The shell tree's selection: what a change of it does, the history, going up, the selected folder by path, special
// folder or list, and the requests of the shell link.
#include "foundation/files/PathChecks.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/ShellTree.h"

namespace zub {

// ----- Selection and navigation -----

void TZubShellTree::Changing(TTreeNode& pTreeNode, bool& pAllowed)
{
    auto& node = static_cast<TZubShellTreeNode&>(pTreeNode);
    try {
        if (ShowErrorMessages() && node.Parent() && IsValidNode(&node)) {
            fCairnview->SetAbsoluteItemIdList(node.AbsoluteItemIdList());
            if (!(ShowFiles() && !fCairnview->IsFolder()))
                pAllowed = fCairnview->BrowseObject();
        }
        if (pAllowed && node.SelectedIndex() <= 0 && !node.IsDummy()) {
            node.SetSelectedIndex(node.ImageIndex());
            QueueIconWork(node, IconTypeBit(TZubIconType::itSelected));
        }
    } catch (...) {
        pAllowed = false;
    }
}

void TZubShellTree::Change(TTreeNode& pTreeNode)
{
    if (fDestroying || fEditing)
        return;
    auto& node = static_cast<TZubShellTreeNode&>(pTreeNode);
    if (IsValidNode(&node) && node.AbsoluteItemIdList()->HasAttributes(SFGAO_LINK) &&
        TShellControlHelper::ShellExpandToCurrentFolder()) {
        const TItemIdListRef target = node.AbsoluteItemIdList()->LinkTarget();
        if (target && target != node.AbsoluteItemIdList() && FindNode(target, TFindNodeAction::fnaSelect))
            return;
    }
    if (const TNotifyEvent& change = TWidget::OnChange())
        change(*this);
    if (!fIsMoving && IsValidNode(&node))
        fHistory->Add(node.AbsoluteItemIdList());
    NotifyShellLink(&node);
    if (fExpandOnSelected) {
        if (TTreeNode* parent = node.Parent()) {
            for (int i = 0; i < parent->Count(); ++i)
                if (&parent->Item(i) != &node)
                    parent->Item(i).SetExpanded(false);
        } else {
            for (int i = 0; i < RootCount(); ++i)
                if (&Root(i) != &node)
                    Root(i).SetExpanded(false);
        }
        if (!(GetKeyState(VK_LBUTTON) & 0x8000))
            node.SetExpanded(true);
    }
    SetChangeDelay(0);
}

void TZubShellTree::NotifyShellLink(TZubShellTreeNode* pNode)
{
    if (!IsValidNode(pNode) || !ShellLink())
        return;
    ShellLink()->SetShowParentFolderItem(pNode->Parent() != nullptr);
    if (fLoading)
        return;
    if (pNode->IsFolder() || !ShowFiles())
        ShellLink()->PathChanged(this, pNode->AbsoluteItemIdList());
    else if (TZubShellTreeNode* parent = pNode->ParentNode())
        ShellLink()->FileChanged(this, parent->AbsoluteItemIdList(), pNode->RelativeItemIdList());
}

void TZubShellTree::MoveInHistory(int pDelta)
{
    fIsMoving = true;
    TScopeGuard done([this] { fIsMoving = false; });
    SetChangeDelay(0);
    if (pDelta <= 0)
        fHistory->MoveBack(-pDelta);
    else
        fHistory->MoveForward(pDelta);
    SetSelectedItemIdList(fHistory->CurrentItemIDList());
}

bool TZubShellTree::GoUp()
{
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected || !selected->Parent())
        return false;
    TZubShellTreeNode* parent = selected->ParentNode();
    parent->Select();
    NotifyShellLink(parent);
    return true;
}

bool TZubShellTree::SelectSubFolder(const std::wstring& pFolderName)
{
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected)
        return false;
    selected->SetExpanded(true);
    for (TZubShellTreeNode* child = selected->FirstChild(); child; child = child->NextSibling())
        if (SameText(child->GetText(), pFolderName)) {
            child->Select();
            return true;
        }
    return false;
}

std::wstring TZubShellTree::SelectedFolder() const
{
    if (fLoading)
        return fInitialSelection ? fInitialSelection->Path() : std::wstring();
    TZubShellTreeNode* selected = SelectedNode();
    if (!IsValidNode(selected))
        return {};
    std::wstring path = selected->FullPath();
    if (path.empty())
        path = GetSpecialFolderPath(selected->SpecialFolder());
    return path;
}

void TZubShellTree::SetSelectedFolder(const std::wstring& pValue)
{
    if (fLoading) {
        fInitialSelection = TZubItemIdList::Create(pValue);
        return;
    }
    if (pValue.empty()) {
        if (fRootedAt == TZubShellFolder::SF_DESKTOP)
            SetSpecialFolder(TZubShellFolder::SF_DRIVES);
        else if (TZubShellTreeNode* first = FirstNode())
            first->Select();
        return;
    }
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    const TItemIdListRef list = TZubItemIdList::Create(ExpandPathPlaceholders(pValue));
    if (!list || list->IsInvalid()) {
        if (ShowErrorMessages())
            ShowShellControlMessage(SystemErrorMessage(ERROR_PATH_NOT_FOUND) + L": " + pValue, true);
        return;
    }
    FindNode(list, TFindNodeAction::fnaSelect);
}

TZubShellFolder TZubShellTree::SpecialFolder() const
{
    if (fLoading)
        return fInitialSelection ? fInitialSelection->SpecialFolder() : TZubShellFolder::SF_INVALID;
    TZubShellTreeNode* selected = SelectedNode();
    return IsValidNode(selected) ? selected->SpecialFolder() : TZubShellFolder::SF_INVALID;
}

void TZubShellTree::SetSpecialFolder(TZubShellFolder pValue)
{
    if (pValue == TZubShellFolder::SF_FILESYSTEMFOLDER || pValue == TZubShellFolder::SF_UNKNOWN ||
        pValue == TZubShellFolder::SF_INVALID)
        return;
    const TItemIdListRef list = TZubItemIdList::CreateForSpecialFolder(pValue);
    if (fLoading)
        fInitialSelection = list;
    else
        FindNode(list, TFindNodeAction::fnaSelect);
}

TItemIdListRef TZubShellTree::SelectedItemIdList() const
{
    TZubShellTreeNode* selected = SelectedNode();
    return IsValidNode(selected) ? selected->AbsoluteItemIdList() : nullptr;
}

void TZubShellTree::NavigateToFolder(const TItemIdListRef& pPidl)
{
    if (Enabled())
        FindNode(pPidl, TFindNodeAction::fnaSelect);
}

void TZubShellTree::NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef&)
{
    if (Enabled())
        FindNode(pFolderPidl, TFindNodeAction::fnaSelect);
}

void TZubShellTree::Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList)
{
    if (fLoading || !HandleAllocated())
        return;
    switch (pRefreshLevel) {
    case TRefreshLevel::rfFull:
        FullRefresh();
        break;
    case TRefreshLevel::rfSmart:
        SmartRefresh();
        break;
    case TRefreshLevel::rfCheckboxes:
        if (!pItemIdList || (ShellLink() && ShellLink()->SelectionList().IsEmpty()))
            RefreshCheckStates(nullptr);
        break;
    }
}

} // namespace zub
