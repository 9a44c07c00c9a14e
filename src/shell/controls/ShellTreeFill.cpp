// The shell tree's contents: filling a folder on expansion, adding and updating nodes, finding a node by its list
// (adding what lies on the way), refreshing, and following the shell's change notifications.
#include "shell/controls/ShellTree.h"

#include "foundation/core/OsFlags.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/ShellErrors.h"
#include "shell/ShellViewWorkItems.h"

namespace zub {

namespace {

/// The same object: file-system objects by their paths, which costs no call of the shell; others as the shell says.
bool SameObject(const TItemIdListRef& pList, const TItemIdListRef& pOther)
{
    // An invalid list is never the same object as anything, not even as another invalid one.
    if (!pList || pList->IsInvalid() || !pOther || pOther->IsInvalid())
        return false;
    const std::wstring path = pList->Path();
    const std::wstring other = pOther->Path();
    // One path alone decides nothing: an object without a path may still be the same one, so the
    // shell compares the lists.
    if (!path.empty() && !other.empty())
        return SamePath(path, other);
    return pList->Equals(pOther);
}

bool IsOnTheWay(const TItemIdListRef& pList, const TItemIdListRef& pTarget)
{
    if (!pList || pList->IsInvalid())
        return false;
    // A list shorter than the target must be an ancestor of it; from the target's depth on it must
    // be the same object. For a target of depth 3, a node of depth 1 is tested as a parent and one
    // of depth 3 for equality. pTarget must be valid, which FindNode checks beforehand.
    return pList->Depth() < pTarget->Depth() ? pList->IsParentOf(pTarget) : SameObject(pList, pTarget);
}

/// Suppresses the system's critical-error boxes (no disc in the drive) for its scope.
class TNoErrorBoxes {
public:
    TNoErrorBoxes() noexcept : fPrevious(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~TNoErrorBoxes() { SetErrorMode(fPrevious); }
    TNoErrorBoxes(const TNoErrorBoxes&) = delete;
    TNoErrorBoxes& operator=(const TNoErrorBoxes&) = delete;

private:
    UINT fPrevious;
};

} // namespace

// ----- Filling -----

void TZubShellTree::Expanding(TTreeNode& pNode, bool& pAllowed)
{
    // The handler runs first and can refuse the expansion, in which case the folder isn't read at
    // all.
    if (OnExpandingNode)
        OnExpandingNode(pNode, pAllowed);
    if (pAllowed && !fLoading)
        FillNode(static_cast<TZubShellTreeNode&>(pNode));
}

void TZubShellTree::FillNode(TZubShellTreeNode& pNode)
{
    // Only a folder without children is read; one that has some counts as filled. To have a node
    // read again, its children must be removed first, as CollapseAndForget does.
    if (!pNode.IsFolder() || pNode.IsDummy() || pNode.Count() > 0 || !IsValidNode(&pNode))
        return;
    const int delay = ChangeDelay();
    TWaitCursor wait;
    BeginUpdate();
    // The guard runs on every way out, including the early return below, so that BeginUpdate is
    // always matched and a delay changed during filling is put back.
    TScopeGuard restore([this, delay] {
        EndUpdate();
        SetChangeDelay(delay);
    });
    std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(fCairnview.get());
    // The folder is opened here, before the loop, just to find out whether it can be. If not, the
    // node loses its expand button and stays empty.
    try {
        browser->SetFolderIdList(pNode.AbsoluteItemIdList());
        (void)browser->ShellFolder();
    } catch (const ECairnviewError&) {
        pNode.SetHasChildren(false);
        return;
    }
    for (;;) {
        const TEnumResult result = browser->Next(fShellChangeNotifier.get());
        if (result == TEnumResult::sbnAsync) {
            // The enumeration goes on in the background, so the children are not complete when
            // this returns. The flag records that; WalkDown and FindNode consult it before they
            // discard or add children.
            pNode.Flags().Include(TZubShellItemFlag::sitExpandIfHasChildren);
            break;
        }
        if (result == TEnumResult::sbnNoMoreItems) {
            // Sorted once at the end rather than after each child.
            Resort(&pNode);
            pNode.SetHasChildren(pNode.Count() > 0);
            break;
        }
        AddNode(pNode, *browser, {});
    }
    // A folder on a network share is added to the watched paths when it is filled, so that changes
    // in it are reported too.
    if (pNode.Parent()) {
        const std::wstring path = pNode.FullPath();
        if (IsUncPath(path))
            fShellChangeNotifier->AddPath(path);
    }
}

// Creates the node for the object the browser stands on. Returns null if the object is filtered
// out or OnAddFolder refuses it, so callers must not count on getting a node. Sorting is left to
// them.
TZubShellTreeNode* TZubShellTree::AddNode(TZubShellTreeNode& pParent, TCairnview& pBrowser, TZubShellItemFlags pFlags)
{
    const bool isFolder = pBrowser.IsFolder();
    if (ShowFiles() && IsWin7OrHigher()) {
        TZubShellTreeNode* selected = SelectedNode();
        // With the desktop selected, two system items are recognised by their display name and
        // left out. The first is left out only if it isn't a folder, the second in either case.
        if (selected && selected->SpecialFolder() == TZubShellFolder::SF_DESKTOP) {
            const std::wstring name = pBrowser.GetShellObjectName(true);
            const TShellTexts& texts = ShellTexts();
            // An empty system text names nothing.
            if (!texts.HiddenDesktopItem1.empty() && name == texts.HiddenDesktopItem1 && !isFolder)
                return nullptr;
            if (!texts.HiddenDesktopItem2.empty() && name == texts.HiddenDesktopItem2)
                return nullptr;
        }
    }
    // A sticky node was asked for by name, for example as a folder to select, so it is added even
    // if the show options would hide it.
    if (!pFlags.Contains(TZubShellItemFlag::sitSticky) && !pBrowser.ShowObjectAccordingShowOptions(fShowOptions))
        return nullptr;
    std::wstring text;
    if (ShowOption(TZubShellShowOption::soShowShellNames))
        text = pBrowser.GetShellObjectName(true);
    else {
        text = pBrowser.ObjectName();
        if (text.empty())
            text = pBrowser.GetShellObjectName(true);
    }
    TZubShellTreeNode& node = NewNode(&pParent);
    node.SetText(text);
    // Counts as seen: a node added while MergeChildren runs must not be swept away at its end,
    // where mark 0 means gone.
    node.SetRefreshMark(1);
    TZubShellItemFlags flags = pFlags;
    // A tree without files holds containers only, so each of its nodes is treated as a folder.
    if (!ShowFiles() || isFolder)
        flags.Include(TZubShellItemFlag::sitIsFolder);
    node.Flags() = flags;
    node.SetItemIdLists(pBrowser.ItemIdList(), pBrowser.AbsoluteItemIdList());
    // The handler is called when text, flags and lists are set, so it can read the node's path. If
    // it changes the caption, the flag keeps UpdateNode from putting the shell's name back.
    if (OnAddFolder) {
        bool canAdd = true;
        OnAddFolder(*this, node, node.FullPath(), canAdd);
        if (!canAdd) {
            node.Delete();
            return nullptr;
        }
        if (!SameText(node.GetText(), text))
            node.Flags().Include(TZubShellItemFlag::sitCustomCaption);
    }
    // The full update queues icon work and asks the shell for attributes. It is made only under an
    // expanded parent or a root; elsewhere a child gets its expand button from its kind alone,
    // which keeps filling fast.
    if (pParent.Expanded() || !pParent.Parent())
        UpdateNode(&node, true, pBrowser);
    else
        node.SetHasChildren(node.IsFolder());
    return &node;
}

void TZubShellTree::QueueIconWork(TZubShellTreeNode& pNode, TZubIconTypes pTypes)
{
    // The work item gets the node's address as a tag and a list of its own to work from. Without a
    // thread pool nothing is queued, and the node keeps the icon it has.
    if (TWorkerThreadPool* pool = GlobalThreadPool(); pool && IsValidNode(&pNode))
        pool->AddWorkItem(std::make_shared<TIconWorkItem>(
            pNode.AbsoluteItemIdList(), pTypes, static_cast<IIconViewer*>(this), reinterpret_cast<TWorkItemTag>(&pNode),
            reinterpret_cast<TWorkItemTag>(this)));
}

// Brings icon, expand button, text, attributes and check state up to date. pBrowser must already
// stand on the node's object, since name and attributes are taken from it and not from the node.
void TZubShellTree::UpdateNode(TZubShellTreeNode* pNode, bool pFull, TCairnview& pBrowser)
{
    if (!pNode)
        throw EInvalidArgument(L"Node must not be null");
    if (pNode->IsDummy() || fDestroying || !IsValidNode(pNode))
        return;
    const bool isFolder = pNode->IsFolder();
    // The placeholder shows at once, while the real icon is fetched by a worker. An index already
    // set is kept, so a refresh doesn't throw the icon back to the placeholder.
    if (pNode->ImageIndex() < 0) {
        const int placeholder =
            isFolder ? TZubSystemImageList::GetFolderIconNumber(false)
                     : TZubSystemImageList::GetIndexFromExtension(TPath::ExtractFileExt(pNode->FullPath()),
                                                                  TZubImageListSize::si_small, false);
        pNode->SetImageIndex(placeholder);
    }
    TZubIconTypes icons = IconTypeBit(TZubIconType::itNormal);
    if (pNode->Selected())
        icons |= IconTypeBit(TZubIconType::itSelected);
    QueueIconWork(*pNode, icons);
    // When files are shown, a folder is assumed to have contents without asking; FillNode corrects
    // this on expansion. Otherwise the shell is asked for subfolders.
    if (ShowFiles() && isFolder)
        pNode->SetHasChildren(true);
    else
        pNode->SetHasChildren(pBrowser.HasSubFolders() || pNode->SpecialFolder() == TZubShellFolder::SF_LINKS);
    if (pFull && pNode->Parent()) {
        // A caption set by the OnAddFolder handler is kept, and an empty name from the shell never
        // replaces a text.
        if (!pNode->HasFlag(TZubShellItemFlag::sitCustomCaption)) {
            const std::wstring name = pBrowser.GetShellObjectName(true);
            if (!name.empty() && name != pNode->GetText())
                pNode->SetText(name);
        }
        TZubShellTreeNode* parent = pNode->ParentNode();
        if (fShowOverlayIcons && parent && parent->SpecialFolder() != TZubShellFolder::SF_LINKS) {
            // Asking for attributes may touch a drive without a disc; the system's message box
            // would block the tree.
            TNoErrorBoxes noBoxes;
            QueueIconWork(*pNode, IconTypeBit(TZubIconType::itOverlay));
            const ULONG attributes =
                pBrowser.GetAttributes(SFGAO_GHOSTED | SFGAO_HIDDEN | SFGAO_COMPRESSED | SFGAO_ENCRYPTED);
            // Hidden and ghosted objects are drawn dimmed, which is done through the cut state.
            pNode->SetCut((attributes & (SFGAO_GHOSTED | SFGAO_HIDDEN)) != 0);
            if (attributes & SFGAO_COMPRESSED)
                pNode->Flags().Include(TZubShellItemFlag::sitCompressed);
            else
                pNode->Flags().Exclude(TZubShellItemFlag::sitCompressed);
            if (attributes & SFGAO_ENCRYPTED)
                pNode->Flags().Include(TZubShellItemFlag::sitEncrypted);
            else
                pNode->Flags().Exclude(TZubShellItemFlag::sitEncrypted);
        } else {
            pNode->SetOverlayIndex(0);
        }
    }
    UpdateCheckState(*pNode, pFull);
    if (OnUpdatedFolder)
        OnUpdatedFolder(*this, *pNode);
}

// ----- Finding -----

TZubShellTreeNode* TZubShellTree::FindChildNode(TZubShellTreeNode& pParent, const TItemIdListRef& pItemIdList) const
{
    for (TZubShellTreeNode* child = pParent.FirstChild(); child; child = child->NextSibling())
        if (!child->IsDummy() && SameObject(child->AbsoluteItemIdList(), pItemIdList))
            return child;
    return nullptr;
}

// Removes the children but keeps the expand button, so that FillNode reads them again on the next
// expansion. An expanded node has to be collapsed by the caller.
void TZubShellTree::CollapseAndForget(TZubShellTreeNode& pNode)
{
    while (pNode.Count() > 0)
        pNode.LastChild()->Delete();
    pNode.SetHasChildren(true);
}

// Follows the target's list from a root, one level at a time. Returns the target's node, or null
// with pDeepest set to the last node on the way: for C:\A\B with only C: and A loaded, that is A.
// FindNode uses it to add what is missing.
TZubShellTreeNode* TZubShellTree::WalkDown(TZubShellTreeNode& pRoot, const TItemIdListRef& pTarget,
                                           TFindNodeAction pAction, TZubShellTreeNode*& pDeepest)
{
    TZubShellTreeNode* node = &pRoot;
    pDeepest = node;
    if (SameObject(node->AbsoluteItemIdList(), pTarget))
        return node;
    const int depth = pTarget->Depth();
    while (node->AbsoluteItemIdList()->Depth() < depth) {
        if (!node->Expanded()) {
            // Only a selection opens folders on the way down. For other actions a collapsed node
            // loses its children, as they may be out of date; the walk then ends at it and it
            // becomes the deepest node.
            const bool expand = pAction == TFindNodeAction::fnaSelect ||
                                (node->HasFlag(TZubShellItemFlag::sitExpandIfHasChildren) && node->Count() > 0);
            if (expand) {
                node->SetHasChildren(true);
                node->SetExpanded(true);
            } else if (node->Count() > 0) {
                CollapseAndForget(*node);
            }
        }
        TZubShellTreeNode* next = nullptr;
        for (TZubShellTreeNode* child = node->FirstChild(); child; child = child->NextSibling())
            if (!child->IsDummy() && IsOnTheWay(child->AbsoluteItemIdList(), pTarget)) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        node = next;
        pDeepest = node;
        if (SameObject(node->AbsoluteItemIdList(), pTarget))
            return node;
    }
    return nullptr;
}

// Searches all roots for an object and applies the action to its node. A null result doesn't
// always mean failure: a deleted node is never returned, and fnaRefreshParent also gives null
// after refreshing the folder of an object that has no node.
TZubShellTreeNode* TZubShellTree::FindNode(const TItemIdListRef& pItemIdList, TFindNodeAction pAction)
{
    // Each nested request is for a shorter list; more of them than a list has items means the shell answers the
    // walk and the lookup of a child differently, and asking again would not end.
    if (!pItemIdList || pItemIdList->IsInvalid() || RootCount() == 0 || fFindDepth > cMaxFindDepth)
        return nullptr;
    ++fFindDepth;
    TScopeGuard nested([this] { --fFindDepth; });
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the argument may be a node's list the search frees
    const TItemIdListRef target = pItemIdList;
    // If the object is already selected, nothing is expanded, scrolled or announced again.
    if (pAction == TFindNodeAction::fnaSelect) {
        if (TZubShellTreeNode* selected = SelectedNode();
            IsValidNode(selected) && SameObject(selected->AbsoluteItemIdList(), target))
            return selected;
    }
    std::optional<TWaitCursor> wait;
    if (pAction == TFindNodeAction::fnaSelect)
        wait.emplace();
    for (int i = 0; i < RootCount(); ++i) {
        TZubShellTreeNode* root = RootNode(i);
        if (root->IsDummy() || !IsOnTheWay(root->AbsoluteItemIdList(), target))
            continue;
        TZubShellTreeNode* deepest = nullptr;
        TZubShellTreeNode* found = WalkDown(*root, target, pAction, deepest);
        if (!found) {
            // What isn't loaded needs no deletion.
            if (pAction == TFindNodeAction::fnaDelete)
                return nullptr;
            if (pAction == TFindNodeAction::fnaRefreshParent) {
                // The object is no node (a new file, a name not loaded): its folder's node is what changed.
                if (deepest && deepest->AbsoluteItemIdList()->Depth() + 1 == target->Depth()) {
                    ActOnFoundNode(*deepest, TFindNodeAction::fnaRefresh);
                    return nullptr;
                }
                continue;
            }
            const TFindNodeAction action = pAction;
            const bool adds = action == TFindNodeAction::fnaSelect || action == TFindNodeAction::fnaAdd ||
                              action == TFindNodeAction::fnaAddSticky;
            if (adds && deepest) {
                // The number of missing levels. With the target at depth 4 and the deepest node at
                // depth 1 it is 3, so the parent's list of depth 3 is searched for first, which in
                // turn may ask for depth 2.
                const int gap = target->Depth() - deepest->AbsoluteItemIdList()->Depth();
                TZubShellTreeNode* parent = deepest;
                if (gap > 1) {
                    // Parents on the way to a selection are only added, not selected, so that the
                    // selection changes once and not at each level.
                    const TFindNodeAction parentAction =
                        action == TFindNodeAction::fnaSelect ? TFindNodeAction::fnaAddSticky : action;
                    parent = FindNode(target->GetStartItemIdList(target->Depth() - 1), parentAction);
                    if (parent && action == TFindNodeAction::fnaSelect)
                        return FindNode(target, action);
                    // Adding goes on from the parent just found: asking again from the root would strip a
                    // collapsed parent of the child added on the way, without end.
                }
                // The node is attached only to its direct parent; after a nested search that ended
                // elsewhere nothing is added.
                if (parent && parent->AbsoluteItemIdList()->IsParentOf(target) &&
                    parent->AbsoluteItemIdList()->Depth() + 1 == target->Depth()) {
                    // Filling on the way may have brought the child in already; adding it again
                    // would show it twice.
                    if (TZubShellTreeNode* existing = FindChildNode(*parent, target)) {
                        found = existing;
                    } else {
                        // A collapsed folder that was never read gets no single child. FillNode
                        // skips a node with children, so the one added here would remain the only
                        // one shown after expansion.
                        const bool neverFilled = action == TFindNodeAction::fnaAdd && parent->Count() == 0 &&
                                                 parent->HasChildren() && !parent->Expanded() &&
                                                 !parent->HasFlag(TZubShellItemFlag::sitExpandIfHasChildren);
                        if (!neverFilled) {
                            fCairnview->SetAbsoluteItemIdList(ReparsedItemIdList(target));
                            TZubShellItemFlags flags;
                            // What was requested explicitly is marked sticky: it ignores the show
                            // options and survives a merge that doesn't find it. An object merely
                            // reported as new has to pass the filter.
                            if (action != TFindNodeAction::fnaAdd)
                                flags.Include(TZubShellItemFlag::sitSticky);
                            found = AddNode(*parent, *fCairnview, flags);
                            if (found)
                                Resort(parent);
                        }
                    }
                }
            }
            // The same object may also be reachable below another root.
            if (!found)
                continue;
        }
        ActOnFoundNode(*found, pAction);
        // A deleted node must not be handed out.
        return pAction == TFindNodeAction::fnaDelete ? nullptr : found;
    }
    return nullptr;
}

void TZubShellTree::ActOnFoundNode(TZubShellTreeNode& pNode, TFindNodeAction pAction)
{
    switch (pAction) {
    case TFindNodeAction::fnaSelect:
        SetChangeDelay(0);
        pNode.Select();
        pNode.MakeVisible();
        break;
    case TFindNodeAction::fnaRefresh:
        RefreshNode(&pNode, IsRootedAtFileSystemFolder() && pNode.Parent(), true);
        break;
    case TFindNodeAction::fnaRefreshRecursive:
        RefreshNode(&pNode, true, true);
        break;
    case TFindNodeAction::fnaRefreshParent:
        if (TZubShellTreeNode* parent = pNode.ParentNode())
            RefreshNode(parent, false, true);
        break;
    case TFindNodeAction::fnaDelete:
        // The selection moves on when its node is deleted, and that should take effect without
        // delay.
        if (pNode.Selected())
            SetChangeDelay(0);
        DeleteNode(pNode);
        break;
    default:
        break;
    }
}

// ----- Refreshing -----

void TZubShellTree::RefreshNode(TZubShellTreeNode* pNode, bool pRecursive, bool pFullRefresh)
{
    if (fLoading || !pNode || pNode->IsDummy() || !IsValidNode(pNode))
        return;
    std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(fCairnview.get());
    browser->SetAbsoluteItemIdList(pNode->AbsoluteItemIdList());
    if (!browser->CheckIfValid(false)) {
        DeleteNode(*pNode);
        return;
    }
    UpdateNode(pNode, pFullRefresh, *browser);
    // A collapsed node isn't read now. Its children are dropped and come back fresh on expansion.
    if (!pNode->Expanded()) {
        if (pNode->Count() > 0)
            CollapseAndForget(*pNode);
        return;
    }
    // Merging searches the children from the start for each object found: 1000 unchanged children
    // take about 500,000 comparisons. Above the limit the folder is emptied and filled anew
    // instead.
    if (pNode->Count() > cMergeLimit) {
        TZubShellTreeNode* selected = SelectedNode();
        // Kept as text, because the selected node may be among those freed. Afterwards the folder
        // is selected first and then the child with that text, if there is one.
        const std::wstring selectedText = selected ? selected->GetText() : std::wstring();
        BeginUpdate();
        TScopeGuard end([this] { EndUpdate(); });
        pNode->SetExpanded(false);
        CollapseAndForget(*pNode);
        pNode->SetExpanded(true);
        if (!selectedText.empty() && pNode->Count() > 0) {
            pNode->Select();
            SelectSubFolder(selectedText);
        }
        return;
    }
    MergeChildren(*pNode, pRecursive, pFullRefresh);
}

// Compares the folder with the nodes instead of rebuilding it, so that selection and expanded
// branches survive. Each child starts with mark 0 and gets 1 when it is met in the folder; what is
// left at 0 is removed.
void TZubShellTree::MergeChildren(TZubShellTreeNode& pNode, bool pRecursive, bool pFullRefresh)
{
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    for (TZubShellTreeNode* child = pNode.FirstChild(); child; child = child->NextSibling())
        child->SetRefreshMark(0);
    std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(fCairnview.get());
    bool added = false;
    try {
        browser->SetFolderIdList(pNode.AbsoluteItemIdList());
        while (browser->Next()) {
            // An object skipped here leaves its node at mark 0, so nodes that the show options now
            // hide disappear as well.
            if (!browser->ShowObjectAccordingShowOptions(fShowOptions))
                continue;
            if (TZubShellTreeNode* child = FindChildNode(pNode, browser->AbsoluteItemIdList())) {
                child->SetRefreshMark(1);
                // Found by the ordinary enumeration, the child needs no special protection any
                // more and will go when its object goes.
                child->Flags().Exclude(TZubShellItemFlag::sitSticky);
                if (ShowFiles() && child->IsFolder())
                    child->SetHasChildren(true);
                else
                    child->SetHasChildren(browser->HasSubFolders());
            } else if (!fEditing && AddNode(pNode, *browser, {})) {
                added = true;
            }
        }
    } catch (const ECairnviewError&) {
        // The folder went meanwhile: its children go below, the next refresh removes the node.
    }
    for (TZubShellTreeNode* child = pNode.LastChild(); child;) {
        // The neighbour is fetched before the node may be deleted; the loop over the subfolders
        // below does the same, since RefreshNode can delete the child too.
        TZubShellTreeNode* previous = child->PrevSibling();
        if (child->RefreshMark() == 0 && !child->HasFlag(TZubShellItemFlag::sitSticky))
            DeleteNode(*child);
        child = previous;
    }
    if (pRecursive)
        for (TZubShellTreeNode* child = pNode.FirstChild(); child;) {
            TZubShellTreeNode* next = child->NextSibling();
            RefreshNode(child, true, pFullRefresh);
            child = next;
        }
    if (pNode.Count() == 0)
        pNode.SetHasChildren(false);
    else if (added)
        Resort(&pNode);
}

void TZubShellTree::FullRefresh()
{
    if (fLoading || !Enabled() || !HandleAllocated())
        return;
    // The messages may destroy the tree, so nothing of it is used before this has been checked.
    std::weak_ptr<TZubShellTree*> alive = fLifetime;
    Application().ProcessMessages();
    if (alive.expired())
        return;
    TWaitCursor wait;
    // Reset before the refresh so that it tells afterwards whether icons changed in the meantime;
    // only then is the whole tree repainted.
    fIconChanged = false;
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    if (RootCount() == 0) {
        BuildRoots();
    } else {
        // Goes backwards, and checks the index again, because refreshing a root whose object is
        // gone removes it and shortens the list.
        for (int i = RootCount() - 1; i >= 0; --i)
            if (i < RootCount())
                RefreshNode(RootNode(i), true, true);
    }
    if (fIconChanged)
        Invalidate();
}

void TZubShellTree::SmartRefresh()
{
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected)
        return;
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    // A selected node without text is passed over in favour of its parent. The refresh is not a
    // full one, so names and attributes stay as they are.
    TZubShellTreeNode* node = selected->GetText().empty() && selected->Parent() ? selected->ParentNode() : selected;
    RefreshNode(node, true, false);
    if (!AutomaticRefresh()) {
        // The parents are collected before any is refreshed, as a refresh deletes nodes and would
        // break the walk over them. One refresh may also free another parent in the list, hence
        // the check before each.
        std::vector<TZubShellTreeNode*> cutParents;
        for (TZubShellTreeNode* each = FirstNode(); each; each = each->Next())
            if (each->Cut() && each->ParentNode())
                cutParents.push_back(each->ParentNode());
        for (TZubShellTreeNode* parent : cutParents)
            if (StillThere(parent))
                RefreshNode(parent, false, false);
    }
    if (fCheckBoxes && ShellLink())
        PropagateCheckStateUp(StillThere(node));
}

// ----- Notifications -----

void TZubShellTree::ShellChanged(TNotificationEvent pEvent, const TItemIdListRef& pFirst, const TItemIdListRef& pSecond)
{
    if (fLoading || fDestroying)
        return;
    ShellChangedOnce(pEvent, pFirst, pSecond);
    // Depth 0 is the desktop, the top of the shell's namespace. Its files lie in a real folder
    // that has a different list and may be shown as a node of its own, so the event is repeated
    // for that folder.
    if (pFirst && !pFirst->IsInvalid() && pFirst->Depth() == 0)
        if (const TItemIdListRef desktop = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOPDIRECTORY))
            ShellChangedOnce(pEvent, desktop, nullptr);
}

void TZubShellTree::ShellChangedOnce(TNotificationEvent pEvent, const TItemIdListRef& pFirst,
                                     const TItemIdListRef& pSecond)
{
    using enum TNotificationEvent;
    switch (pEvent) {
    case neFileDelete:
    case neDriveRemove:
    case neFolderDelete:
        FindNode(pFirst, TFindNodeAction::fnaDelete);
        break;
    case neFolderUpdate:
    case neNetShare:
        FindNode(pFirst, TFindNodeAction::fnaRefresh);
        break;
    case neFileRename:
    case neFolderRename: {
        // Only looks the node up. If the object has no node, or its new list is unusable,
        // refreshing the old parent is what remains.
        TZubShellTreeNode* node = FindNode(pFirst, TFindNodeAction::fnaFind);
        if (!node || !pSecond || pSecond->IsInvalid()) {
            FindNode(pFirst, TFindNodeAction::fnaRefreshParent);
            break;
        }
        // Dropping the last item of both lists compares the parent folders. C:\A\x to C:\B\x has
        // equal depths but different parents and is a move; C:\A\x to C:\A\y is a rename in place.
        const bool moved =
            pFirst->Depth() != pSecond->Depth() ||
            !pFirst->GetStartItemIdList(pFirst->Depth() - 1)->Equals(pSecond->GetStartItemIdList(pSecond->Depth() - 1));
        if (moved) {
            // A node moved to another folder does not stay under its old parent: the new parent shows it.
            DeleteNode(*node);
            FindNode(pSecond, TFindNodeAction::fnaRefreshParent);
        } else {
            // The node is kept and just gets its new list, so it doesn't have to be removed and
            // added again.
            node->ChangeItemIdList(ReparsedItemIdList(pSecond));
        }
        break;
    }
    case neFolderCreate:
        // Null means that no node was added, perhaps because the parent was never read; the
        // selected folder is then refreshed instead.
        if (!FindNode(pFirst, TFindNodeAction::fnaAdd))
            RefreshNode(SelectedNode(), false, true);
        break;
    case neFileCreate:
        if (ShowFiles()) {
            if (!FindNode(pFirst, TFindNodeAction::fnaAdd))
                RefreshNode(SelectedNode(), false, true);
        } else {
            // A tree without files has no node for the new file, but its folder may need updating.
            FindNode(pFirst, TFindNodeAction::fnaRefreshParent);
        }
        break;
    default:
        FindNode(pFirst, TFindNodeAction::fnaRefreshParent);
        break;
    }
}

} // namespace zub
