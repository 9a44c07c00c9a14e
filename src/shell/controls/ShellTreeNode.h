// One node of the shell tree: a shell object held by its item identifier lists, the flags taken from the shell, its
// own text colour, the refresh mark of the last enumeration of its parent and its tri-state check.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "platform/widgets/TreeView.h"
#include "platform/widgets/WidgetTypes.h"
#include "shell/ItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/controls/ShellViewCommands.h"

#include <oleidl.h>

#include <string>

namespace zub {

class TZubShellTree;

/// Main thread only. The tree owns its nodes; a node cancels its queued work when it goes.
class TZubShellTreeNode : public TTreeNode {
public:
    TZubShellTreeNode() = default;
    /// Cancels the work items still queued for this node, so that no late result reaches it.
    ~TZubShellTreeNode() override;

    TZubShellTree* ShellTree() const noexcept;
    /// Null for a root: the tree's invisible top node stands for no object.
    TZubShellTreeNode* Parent() const noexcept
    {
        TTreeNode* parent = TTreeNode::Parent();
        return parent && parent->Parent() ? static_cast<TZubShellTreeNode*>(parent) : nullptr;
    }
    TZubShellTreeNode* ParentNode() const noexcept { return Parent(); }
    TZubShellTreeNode* GetItem(int pIndex) const { return static_cast<TZubShellTreeNode*>(&Item(pIndex)); }
    TZubShellTreeNode* FirstChild() const { return static_cast<TZubShellTreeNode*>(GetFirstChild()); }
    TZubShellTreeNode* LastChild() const { return Count() > 0 ? GetItem(Count() - 1) : nullptr; }
    TZubShellTreeNode* NextSibling() const { return static_cast<TZubShellTreeNode*>(GetNextSibling()); }
    TZubShellTreeNode* PrevSibling() const { return static_cast<TZubShellTreeNode*>(GetPrevSibling()); }
    TZubShellTreeNode* Next() const { return static_cast<TZubShellTreeNode*>(GetNext()); }
    /// The sibling after pValue among this node's children; null after the last.
    TZubShellTreeNode* GetNextChild(const TZubShellTreeNode* pValue) const;

    const TItemIdListRef& AbsoluteItemIdList() const noexcept { return fAbsoluteItemIdList; }
    const TItemIdListRef& RelativeItemIdList() const noexcept { return fRelativeItemIdList; }
    void SetItemIdLists(TItemIdListRef pRelative, TItemIdListRef pAbsolute);
    /// The absolute list's path; '' without a list.
    std::wstring FullPath() const;
    TZubShellFolder SpecialFolder() const;

    TZubShellItemFlags& Flags() noexcept { return fFlags; }
    TZubShellItemFlags Flags() const noexcept { return fFlags; }
    bool HasFlag(TZubShellItemFlag pFlag) const noexcept { return fFlags.Contains(pFlag); }
    /// A root counts as a folder.
    bool IsFolder() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitIsFolder) || !Parent(); }
    bool IsCompressed() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitCompressed); }
    bool IsEncrypted() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitEncrypted); }
    bool IsDummy() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitDummy); }
    TColor TextColor() const noexcept { return fTextColor; }
    void SetTextColor(TColor pValue);
    /// 1: seen by the last enumeration of the parent (or just added); 0: not seen yet.
    std::intptr_t RefreshMark() const noexcept { return fTag; }
    void SetRefreshMark(std::intptr_t pValue) noexcept { fTag = pValue; }

    /// The tree's RefreshNode of this node, full.
    void Refresh(bool pRecursive);
    /// Marks the node as having children and expands it (filling it); with pRecurse everything below as well.
    void Expand(bool pRecurse);
    /// The shell's drop target of the object; null when it has none.
    TComPtr<IDropTarget> GetDropTarget();
    /// The shell's order of the two objects: the low 16 bits of its answer, read signed.
    int Compare(const TZubShellTreeNode& pNode) const;
    int Compare(const TItemIdListRef& pAbsoluteItemIdList) const;
    bool CanRename();
    /// Follows a rename or move that the shell reported: both lists change, the children are dropped (they name the
    /// old path); a node whose new path no longer passes the tree's filter is deleted. False when it was deleted.
    bool ChangeItemIdList(const TItemIdListRef& pNewItemIdList);

    /// The check state; computed from the shell link's selection on first reading, ssUnused without a link.
    TZubSelectionState CheckState();
    /// The first state assigned raises no event.
    void SetCheckState(TZubSelectionState pValue);
    /// The raw state: negative while not computed.
    int CheckStateIndex() const noexcept { return fCheckState; }
    void SetCheckStateIndex(int pValue);
    bool Checked() { return CheckState() == TZubSelectionState::ssChecked; }
    /// A user's tick: changes the shell link's selection, the state below and above.
    void SetChecked(bool pValue);

private:
    TItemIdListRef fRelativeItemIdList;
    TItemIdListRef fAbsoluteItemIdList;
    TColor fTextColor = cColorWindowText;
    std::intptr_t fTag = 0;
    TZubShellItemFlags fFlags;
    int fCheckState = -1;
};

} // namespace zub
